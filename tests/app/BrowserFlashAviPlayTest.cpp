// The real player plays a project written by our writer that holds a
// browser, a Flash movie and an AVI clip: the browser shows its local page,
// the Flash movie's place shows the placeholder with its caption at the
// block's bounds, and the clip's frame is drawn.
#include "AviSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyAvi.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/ObjectClasses.h"
#include "TestBuild.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A 12 x 12 clip: a white corner pixel (its background) and blue elsewhere.
QByteArray blueClip()
{
    avisample::Clip c;
    c.width = 12;
    c.height = 12;
    QByteArray frame;
    // Rows from the bottom, 36 bytes each (no padding needed).
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            frame += (y == 11 && x == 0) ? QByteArray("\xFF\xFF\xFF", 3) : QByteArray("\xFF\x00\x00", 3);
    c.frames = {frame};
    return avisample::build(c);
}

TEST(BrowserFlashAviPlay, ThePlayerShowsThePageTheMovieStandInAndTheClip)
{
    registerObjectClasses();
    QTemporaryDir cd;
    ASSERT_TRUE(cd.isValid());
    writeFile(cd.filePath(QStringLiteral("html/index.htm")),
              "<html><body style='margin:0;background:#ff0000'><p>Menu page</p></body></html>");
    writeFile(cd.filePath(QStringLiteral("clips/spin.avi")), blueClip());

    SampleProject project;
    project.header.Caption = QStringLiteral("Media");
    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                       QStringLiteral("Media"), 400, 300);
    main.color = Colors::clWhite;
    auto *browser = new TMPHtml;
    browser->setObjectName(QStringLiteral("Browser1"));
    browser->SetFiles(QStringLiteral("\\html\\index.htm"));
    browser->SetStyle(QStringLiteral("File"));
    browser->setGeometry(0, 0, 200, 150);
    main.addObject(browser);
    auto *flash = new TMPFlash;
    flash->setObjectName(QStringLiteral("Flash1"));
    flash->SetMovie(QStringLiteral("\\intro.swf"));
    flash->setGeometry(220, 10, 120, 100);
    main.addObject(flash);
    auto *avi = new TMAvi;
    avi->setObjectName(QStringLiteral("Avi1"));
    avi->SetFiles(QStringLiteral("\\clips\\spin.avi"));
    avi->setGeometry(20, 200, 150, 150);
    main.addObject(avi);
    QString error;
    ASSERT_TRUE(project.write(cd.path(), &error)) << error.toStdString();

    const QString player = cd.filePath(QStringLiteral("autorun.exe"));
    ASSERT_TRUE(QFile::copy(builtProgram(), player));
    QFile::setPermissions(player, QFile::permissions(builtProgram()));
    const QString shot = cd.filePath(QStringLiteral("shot.png"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd.path());
    p.start(player, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("object: Browser1 TMHtml 0 0 200 150")))
        << "the live browser: " << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("object: Flash1 TMPFlash 220 10 120 100 Please install Flash.\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("object: Avi1 TMAvi 20 200 12 12")));

    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Keep a copy in the build folder to look at.
    image.save(QStringLiteral(MENULOOM_BIN_DIR "/browser-flash-avi.png"));
    EXPECT_EQ(image.pixelColor(100, 100), QColor(255, 0, 0)) << "the browser shows its page";
    EXPECT_EQ(image.pixelColor(280, 90), QColor(Qt::white)) << "the Flash stand-in is white";
    EXPECT_EQ(image.pixelColor(26, 206), QColor(0, 0, 255)) << "the clip's frame is drawn";
}

} // namespace
