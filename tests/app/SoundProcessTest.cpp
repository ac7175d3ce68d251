// "Play Sound" through the real media backend of the machine, in the built
// player: on a machine set up with the project's package list the backend
// can be made and plays a WAVE file, and without a sound device the
// program stays alive all the same. Without the backend's plugins the
// sound is left out rather than taking the program down.
#include "../player/LoaderSample.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A short WAVE file: 8-bit mono PCM at 8 kHz, a quarter second of a tone.
QByteArray waveFile()
{
    QByteArray samples;
    for (int i = 0; i < 2000; ++i)
        samples += char((i / 8) % 2 ? 0xA0 : 0x60);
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

struct Played {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

class SoundProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cd.isValid());
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main"), 300, 200);
        TMLabel *label = LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Listen"));
        label->common.ClickAction = QStringLiteral("Play Sound");
        label->common.Files = QStringLiteral("\\chime.wav");
        main.addObject(label);
        QString error;
        ASSERT_TRUE(sample.write(cd.path(), &error)) << error.toStdString();
        QFile wav(cd.filePath(QStringLiteral("chime.wav")));
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        wav.write(waveFile());
        wav.close();
        ASSERT_TRUE(QFile::copy(builtProgram(), cd.filePath(QStringLiteral("autorun.exe"))));
        QFile::setPermissions(cd.filePath(QStringLiteral("autorun.exe")), QFile::permissions(builtProgram()));
        QFile script(scriptDir.filePath(QStringLiteral("script.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("click Label1\nclose\n");
    }

    Played play(const QProcessEnvironment &extra)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
        env.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), scriptDir.filePath(QStringLiteral("script.txt")));
        env.remove(QStringLiteral("QT_MEDIA_BACKEND"));
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cd.path());
        p.start(cd.filePath(QStringLiteral("autorun.exe")), {});
        Played played;
        played.finished = p.waitForFinished(60000);
        if (!played.finished) {
            p.kill();
            p.waitForFinished();
        }
        played.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        played.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return played;
    }

    QTemporaryDir cd;
    QTemporaryDir scriptDir;
};

TEST_F(SoundProcess, PlaySoundPlaysAWaveFileThroughTheRealBackendAndTheProgramStaysAlive)
{
    const Played run = play(QProcessEnvironment());
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Played, not left out: the backend's plugins are on this machine.
    EXPECT_TRUE(run.output.contains(QStringLiteral("sound: playing chime.wav\n"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("exit: 0\n"))) << run.output.toStdString();
}

// GStreamer that finds none of its plugins stands for a machine without
// them: the sound is left out, without a box, and the menu goes on. The
// backend is looked at off the main thread as the media module loads: the
// script waits for that before the page closes.
TEST_F(SoundProcess, WithoutTheBackendsPluginsTheSoundIsLeftOut)
{
    QFile script(scriptDir.filePath(QStringLiteral("script.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("click Label1\nmapped libQt6Multimedia\nclose\n");
    script.close();
    QTemporaryDir none;
    QProcessEnvironment env;
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), none.path());
    env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), none.path());
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), none.filePath(QStringLiteral("registry.bin")));
    const Played run = play(env);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("mapped libQt6Multimedia: yes\n"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("box: "))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("exit: 0\n"))) << run.output.toStdString();
}

} // namespace
