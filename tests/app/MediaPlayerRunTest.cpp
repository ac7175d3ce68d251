// The player run as a process on a project written by our writer whose
// main page holds a media player and a button whose "Play" action names
// it: the script clicks the button and the media seam says what reached
// the backend.
#include "objects/MyMediaPlayer.h"
#include "sample/SampleProject.h"

#include "../platform/MediaSamples.h"
#include "TestBuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A CD root `cd` with the test build as its "autorun.exe" and a main page
// holding `player` as the media player "Film" and Button1, whose click
// action `action` names `target`.
void writeMediaMenu(const QString &cd, TMMediaPlayer *player, const QString &caption, const QString &action,
                    const QString &target)
{
    SampleProject project;
    SamplePage &main = project.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                       QStringLiteral("Media menu"), 400, 300);
    player->setObjectName(QStringLiteral("MediaPlayer1"));
    player->common.CommentName = QStringLiteral("Film");
    player->setGeometry(10, 10, 200, 150);
    main.addObject(player);
    TMButton *button = SampleProject::button(QStringLiteral("Button1"), caption, QRect(250, 20, 100, 25));
    button->common.ClickAction = action;
    button->common.Files = target;
    main.addObject(button);
    QString error;
    ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
    const QString exe = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    ASSERT_TRUE(QFile::copy(builtProgram(), exe));
    QFile::setPermissions(exe, QFile::permissions(builtProgram()));
}

TEST(MediaPlayerRun, PlayActionOfAButtonReachesTheBackend)
{
    QTemporaryDir cd;
    ASSERT_TRUE(cd.isValid());
    ASSERT_TRUE(samples::writeFile(cd.filePath(QStringLiteral("tone.wav")), samples::waveTone(3000)));

    auto *player = new TMMediaPlayer;
    player->SetFiles(QStringLiteral("\\tone.wav"));
    writeMediaMenu(cd.path(), player, QStringLiteral("Play"), QStringLiteral("Play"), QStringLiteral("Film"));
    if (HasFatalFailure())
        return;
    const QString exe = cd.filePath(QStringLiteral("autorun.exe"));
    QTemporaryDir scriptDir;
    const QString script = scriptDir.filePath(QStringLiteral("script.txt"));
    ASSERT_TRUE(samples::writeFile(script, "click Button1\n"));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
    env.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), script);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd.path());
    p.start(exe, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The click is the last step: once the play has been seen the run has
    // shown what it should, and the program is ended.
    QString output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains(QLatin1String("media: play")) && waited.elapsed() < 30000 &&
           p.state() == QProcess::Running) {
        p.waitForReadyRead(500);
        output += QString::fromUtf8(p.readAllStandardOutput());
    }
    p.kill();
    p.waitForFinished();
    output += QString::fromUtf8(p.readAllStandardOutput());
    QString trace;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("media: ")) || line.startsWith(QLatin1String("shown: ")) ||
            line.startsWith(QLatin1String("script: ")))
            trace += line + QLatin1Char('\n');
    // Read: opened, not started (VeriDede is off). The click: the player
    // stopped and played from the start.
    EXPECT_EQ(trace.toStdString(), "media: open tone.wav ok\n"
                                   "shown: MainPage\n"
                                   "media: stop tone.wav\n"
                                   "media: play tone.wav\n")
        << output.toStdString() << p.readAllStandardError().toStdString();
}

// What cannot be played is named in an error box: a movie of a codec
// nobody knows in a player that starts by itself, which the backend gives up
// on, and a "Play Sound" of a letter under a sound's name, refused at once.
TEST(MediaPlayerRun, FilesThatCannotBePlayedAreNamedInErrorBoxes)
{
    QTemporaryDir cd;
    ASSERT_TRUE(cd.isValid());
    const QString movie = cd.filePath(QStringLiteral("unknown.avi"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25"),
                  QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
        << "ffmpeg (scripts/packages.sh lists it): " << ffmpeg.readAllStandardError().toStdString();
    ASSERT_TRUE(samples::renameCodec(movie, "FMP4", "QQQQ"));
    ASSERT_TRUE(samples::writeFile(cd.filePath(QStringLiteral("letter.wav")), "Dear reader, this is no sound."));

    auto *player = new TMMediaPlayer;
    player->SetFiles(QStringLiteral("\\unknown.avi"));
    player->SetVeriDede(true);
    writeMediaMenu(cd.path(), player, QStringLiteral("Hear"), QStringLiteral("Play Sound"),
                   QStringLiteral("\\letter.wav"));
    if (HasFatalFailure())
        return;
    const QString exe = cd.filePath(QStringLiteral("autorun.exe"));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
    env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), cd.filePath(QStringLiteral("shot.png")));
    env.insert(QStringLiteral("MENULOOM_TEST_CLICK"), QStringLiteral("Button1"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd.path());
    p.start(exe, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    const QString prefix = QStringLiteral("box: ERROR: The file \"%1\" cannot be played.\n");
    EXPECT_EQ(out.count(prefix.arg(QDir::toNativeSeparators(movie))), 1) << out.toStdString();
    EXPECT_EQ(out.count(prefix.arg(QDir::toNativeSeparators(cd.filePath(QStringLiteral("letter.wav")))) +
                        QStringLiteral("It is no sound or video file that can be played on this computer.\n")),
              1)
        << out.toStdString();
}

} // namespace
