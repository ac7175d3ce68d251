// The program starts without the multimedia libraries: they are not among
// the libraries it needs, no small menu maps them while it comes up, and
// the first sound loads them from the media module the program carries.
#include "../player/LoaderSample.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

TEST(LazyMedia, TheProgramNeedsNoMultimediaLibraryToStart)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), builtProgram()});
    if (!readelf.waitForStarted())
        GTEST_SKIP() << "readelf is not installed";
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("Multimedia"))) << needed.toStdString();
}

// A short WAVE file: 8-bit mono PCM at 8 kHz.
QByteArray waveFile()
{
    QByteArray samples(800, char(0x80));
    auto le32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    auto le16 = [](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    return "RIFF" + le32(quint32(36 + samples.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
           le32(8000) + le16(1) + le16(8) + "data" + le32(quint32(samples.size())) + samples;
}

// The player on a one-label menu: the label's click plays a sound file, or
// its press plays a built-in sound. The script asks whether the multimedia
// library is mapped once the main page is up, then clicks, then asks again.
TEST(LazyMedia, TheFirstSoundLoadsTheMultimediaLibrariesAndNotBefore)
{
    const struct {
        const char *what;
        const char *clickAction;
        const char *soundDown;
        const char *heard; // a line the player prints for the sound, or ""
    } cases[] = {
        {"a sound file", "Play Sound", "None", "sound: playing chime.wav\n"},
        {"a built-in sound", "", "Sound1", ""},
    };
    for (const auto &c : cases) {
        QTemporaryDir cd;
        ASSERT_TRUE(cd.isValid());
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main"), 300, 200);
        TMLabel *label = LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Listen"));
        label->common.ClickAction = QString::fromLatin1(c.clickAction);
        label->common.Files = QStringLiteral("\\chime.wav");
        label->common.SoundDownType = QString::fromLatin1(c.soundDown);
        main.addObject(label);
        QString error;
        ASSERT_TRUE(sample.write(cd.path(), &error)) << error.toStdString();
        QFile wav(cd.filePath(QStringLiteral("chime.wav")));
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        wav.write(waveFile());
        wav.close();
        const QString program = cd.filePath(QStringLiteral("autorun.exe"));
        ASSERT_TRUE(QFile::copy(builtProgram(), program));
        QFile::setPermissions(program, QFile::permissions(builtProgram()));
        QFile script(cd.filePath(QStringLiteral("script.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("mapped libQt6Multimedia\nclick Label1\nmapped libQt6Multimedia\nclose\n");
        script.close();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
        env.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), script.fileName());
        env.remove(QStringLiteral("QT_MEDIA_BACKEND"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cd.path());
        p.start(program, {});
        const bool finished = p.waitForFinished(60000);
        if (!finished) {
            p.kill();
            p.waitForFinished();
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const std::string shown = c.what + std::string(":\n") + out.toStdString() + err.toStdString();
        ASSERT_TRUE(finished) << shown;
        EXPECT_EQ(p.exitCode(), 0) << shown;
        const qsizetype before = out.indexOf(QStringLiteral("mapped libQt6Multimedia: no\n"));
        const qsizetype after = out.indexOf(QStringLiteral("mapped libQt6Multimedia: yes\n"));
        EXPECT_GE(before, 0) << shown;
        EXPECT_GT(after, before) << shown;
        if (*c.heard) {
            const qsizetype heard = out.indexOf(QLatin1String(c.heard));
            EXPECT_GT(heard, before) << shown;
            EXPECT_LT(heard, after) << shown;
        }
        EXPECT_FALSE(err.contains(QStringLiteral("cannot be loaded"))) << shown;
    }
}

} // namespace
