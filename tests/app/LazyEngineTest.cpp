// The program starts without the web engine: its libraries are not among the
// libraries of the program, which carries the engine's views inside itself
// and loads them on the first live browser or Flash movie.
#include "../player/LoaderSample.h"
#include "SwfSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyFlash.h"
#include "objects/ObjectClasses.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks from two sides that the web engine stays out of the program until it is wanted. The first
// test reads the dynamic section of the built executable with readelf and looks for library names
// in it, without running the program. The second runs a copy of the program once per table row,
// each time on a freshly written project, and lets a script ask the running process whether the
// engine's core library is mapped. The answer comes back on standard output, where it is compared
// with the row's expected value.
TEST(LazyEngine, TheProgramNeedsNoEngineLibraryToStart)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(MENULOOM_BIN_DIR "/Menuloom.exe")});
    if (!readelf.waitForStarted())
        GTEST_SKIP() << "readelf is not installed";
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    // Guards the two checks below: if readelf failed and printed nothing, they would find no
    // engine library and pass without having tested anything.
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("WebEngine"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Quick"))) << needed.toStdString();
}

// The engine's libraries are mapped only when a page holds a browser or a
// Flash movie that plays: a menu without one, and a Flash movie that cannot
// play (its file is missing), leave them unloaded.
TEST(LazyEngine, OnlyAFlashMovieThatPlaysLoadsTheEngine)
{
    registerObjectClasses();
    const struct {
        const char *what;
        const char *movie; // empty: no Flash object
        bool loaded;
    } cases[] = {
        {"no Flash object", "", false},
        {"a missing movie", "\\missing.swf", false},
        {"a movie", "\\intro.swf", true},
    };
    // A failed ASSERT leaves the whole test, so the rows after it do not run; a failed EXPECT lets
    // them go on.
    for (const auto &c : cases) {
        QTemporaryDir cd;
        ASSERT_TRUE(cd.isValid());
        // A new cache directory for each row, so that nothing an earlier run cached can influence
        // this one.
        QTemporaryDir cache;
        ASSERT_TRUE(cache.isValid());
        SampleProject project;
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                           QStringLiteral("Flash"), 300, 200);
        main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Menu")));
        if (*c.movie) {
            auto *flash = new TMPFlash;
            flash->setObjectName(QStringLiteral("Flash1"));
            flash->SetMovie(QString::fromLatin1(c.movie));
            flash->setGeometry(100, 20, 120, 100);
            main.addObject(flash);
        }
        QString error;
        ASSERT_TRUE(project.write(cd.path(), &error)) << error.toStdString();
        // Written for every row, so "a missing movie" differs from "a movie" only in the name the
        // Flash object asks for.
        QFile movie(cd.filePath(QStringLiteral("intro.swf")));
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        movie.write(swfsample::redWithGreen());
        movie.close();
        const QString program = cd.filePath(QStringLiteral("autorun.exe"));
        ASSERT_TRUE(QFile::copy(builtProgram(), program));
        QFile::setPermissions(program, QFile::permissions(builtProgram()));
        QFile script(cd.filePath(QStringLiteral("script.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("mapped libQt6WebEngineCore\nclose\n");
        // Closing flushes the buffered text to disk, which must happen before the player starts
        // and reads it.
        script.close();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
        env.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), script.fileName());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cd.path());
        p.start(program, {});
        const bool finished = p.waitForFinished(60000);
        if (!finished) {
            // A run that hangs is ended and reaped here, before its output is read, so that the
            // ASSERT below can show how far it got.
            p.kill();
            p.waitForFinished();
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const std::string shown = c.what + std::string(":\n") + out.toStdString() + p.readAllStandardError().toStdString();
        ASSERT_TRUE(finished) << shown;
        EXPECT_EQ(p.exitCode(), 0) << shown;
        // The line is matched through its answer and line end, so a missing answer fails the row
        // just as a wrong one does.
        EXPECT_TRUE(out.contains(c.loaded ? QStringLiteral("mapped libQt6WebEngineCore: yes\n")
                                          : QStringLiteral("mapped libQt6WebEngineCore: no\n")))
            << shown;
    }
}

} // namespace
