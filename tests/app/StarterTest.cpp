// The disc's starter ("autorun.exe"): it makes the core part of the
// runtime in the user's cache and starts the player from there, which
// shows the disc's menu; a start killed at any step of making the cache
// leaves a disc that plays at the next start; where nothing can be
// written it says why; and a starter counts as the player where a disc's
// "autorun.exe" is judged.
#include "AviSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "storage/CdRootProject.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPacks = QStringLiteral(MENULOOM_TEST_BUILD_DIR "/AutoRunPacks");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A CD root with a one-page menu, laid out as saving lays it with the
// core pack only: the starter as "autorun.exe", the pack and its list.
void layDisc(const QString &cd, bool media = false)
{
    registerObjectClasses();
    ASSERT_TRUE(QDir().mkpath(cd));
    SampleProject project;
    project.header.Caption = QStringLiteral("Starter Disc");
    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                       QStringLiteral("Starter Disc"), 300, 200);
    main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Hello"), QRect(10, 10, 100, 20)));
    if (media) {
        // A film of one colour in a media player: the page needs the media
        // part.
        avisample::Clip clip;
        clip.width = 16;
        clip.height = 16;
        clip.microseconds = 100000;
        for (int i = 0; i < 20; ++i)
            clip.frames << QByteArray(16 * 16 * 3, char(200));
        ASSERT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("film.avi")), avisample::build(clip)));
        auto *player = new TMMediaPlayer;
        player->setObjectName(QStringLiteral("MediaPlayer1"));
        player->common.CommentName = QStringLiteral("Film");
        player->SetFiles(QStringLiteral("\\film.avi"));
        player->setGeometry(QRect(10, 40, 160, 140));
        main.addObject(player);
    }
    QString error;
    ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
    QFile list(QDir(kPacks).filePath(QStringLiteral("packs.list")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "build the menuloom_runtime target";
    const QString runtime = QDir(cd).filePath(QStringLiteral("AutoRunRuntime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QByteArray text;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const bool part = line.startsWith("core ") || (media && line.startsWith("media "));
        if (line.startsWith("menuloom-packs") || line.startsWith("build") || part)
            text += line + '\n';
        if (part) {
            const QString name = QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
            ASSERT_TRUE(QFile::copy(QDir(kPacks).filePath(name), QDir(runtime).filePath(name)));
        }
    }
    ASSERT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("AutoRunRuntime/packs.list")), text));
    const QString exe = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    ASSERT_TRUE(QFile::copy(QDir(kPacks).filePath(QStringLiteral("starter")), exe));
    QFile::setPermissions(exe, QFile::permissions(QDir(kPacks).filePath(QStringLiteral("starter"))));
}

struct Start {
    bool crashed = false;
    int code = -1;
    QString out, err;
};

// "autorun.exe" of `cd` with `home` as the home, until the player's first
// paint ends it.
Start start(const QString &cd, const QString &home, const QMap<QString, QString> &more = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name.startsWith(QStringLiteral("MENULOOM_")) || name == QStringLiteral("XDG_CACHE_HOME"))
            env.remove(name);
    env.insert(QStringLiteral("HOME"), home);
    // The runtime carries the X platform alone: the offscreen one comes
    // from this machine's Qt, the same as the runtime's.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                                                  QStringLiteral("/platforms"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("painted"));
    env.insert(QStringLiteral("MENULOOM_TEST_STARTER_NO_BOX"), QStringLiteral("1"));
    for (auto it = more.begin(); it != more.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd);
    p.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), {});
    Start s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    s.crashed = p.exitStatus() == QProcess::CrashExit;
    s.code = p.exitCode();
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

QStringList leftovers(const QString &home)
{
    QStringList found;
    QDirIterator it(QDir(home).filePath(QStringLiteral(".cache/menuloom/runtime")),
                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.contains(QStringLiteral(".tmp-")) || name.contains(QStringLiteral(".gone-")))
            found << name;
    }
    return found;
}

TEST(Starter, StartsThePlayerFromItsCacheAndAStartKilledAtAnyStepLeavesADiscThatPlays)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);

    // A whole first start tells its steps.
    const Start first = start(cd, home, {{QStringLiteral("MENULOOM_TEST_STARTER_STEP"), QStringLiteral("0")}});
    ASSERT_FALSE(first.crashed) << first.err.toStdString();
    ASSERT_TRUE(first.out.contains(QStringLiteral("painted"))) << first.out.toStdString() << first.err.toStdString();
    const int steps = int(first.err.count(QRegularExpression(QStringLiteral("starter step: \\d+"))));
    ASSERT_GE(steps, 5) << first.err.toStdString();
    // The second start unpacks nothing.
    const Start second = start(cd, home, {{QStringLiteral("MENULOOM_TEST_STARTER_STEP"), QStringLiteral("0")}});
    EXPECT_TRUE(second.out.contains(QStringLiteral("painted"))) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains(QStringLiteral("starter step"))) << second.err.toStdString();

    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        const Start killed = start(cd, home, {{QStringLiteral("MENULOOM_TEST_STARTER_STEP"), QString::number(k)}});
        EXPECT_TRUE(killed.crashed) << killed.err.toStdString();
        EXPECT_FALSE(killed.out.contains(QStringLiteral("painted")));
        const Start next = start(cd, home);
        EXPECT_FALSE(next.crashed);
        EXPECT_TRUE(next.out.contains(QStringLiteral("painted"))) << next.err.toStdString();
        // What the killed start left half-made is gone.
        EXPECT_TRUE(leftovers(home).isEmpty()) << leftovers(home).join(QLatin1Char(' ')).toStdString();
    }
}

// The player makes the media part the first time a page needs it, with the
// starter's code: killed at each step of that, the next start plays.
TEST(Starter, APlayerKilledAtAnyStepOfMakingAPartLeavesADiscThatPlays)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    ASSERT_NO_FATAL_FAILURE(layDisc(cd, true));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // The page is shown before the media part is made: each start waits
    // for the media libraries to be loaded, then closes.
    const QString script = dir.filePath(QStringLiteral("wait-for-media.txt"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mapped libQt6Multimedia\nclose\n");
    }
    const QString played = QStringLiteral("mapped libQt6Multimedia: yes");
    auto withStep = [&](const QString &step) {
        return QMap<QString, QString>{{QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script")},
                                      {QStringLiteral("MENULOOM_TEST_SCRIPT"), script},
                                      {QStringLiteral("MENULOOM_TEST_PART_STEP"), step}};
    };
    const QMap<QString, QString> counting = withStep(QStringLiteral("0"));
    const Start first = start(cd, home, counting);
    ASSERT_TRUE(first.out.contains(played)) << first.out.toStdString() << first.err.toStdString();
    const int steps = int(first.err.count(QRegularExpression(QStringLiteral("part step: \\d+"))));
    ASSERT_GE(steps, 5) << first.err.toStdString();
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        const Start killed = start(cd, home, withStep(QString::number(k)));
        EXPECT_TRUE(killed.crashed) << killed.err.toStdString();
        const Start next = start(cd, home, counting);
        EXPECT_TRUE(next.out.contains(played)) << next.out.toStdString() << next.err.toStdString();
        // Made again unless the killed start had put it in place.
        EXPECT_EQ(next.err.contains(QStringLiteral("part step: 1 ")), k < steps) << next.err.toStdString();
        EXPECT_TRUE(leftovers(home).isEmpty()) << leftovers(home).join(QLatin1Char(' ')).toStdString();
    }
}

TEST(Starter, WhereNothingCanBeWrittenItSaysWhy)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    // Not even root makes folders under /proc.
    const Start s = start(cd, QStringLiteral("/proc/no-home"), {{QStringLiteral("TMPDIR"), QStringLiteral("/proc/no-tmp")}});
    EXPECT_FALSE(s.crashed);
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("The menu cannot be shown: the player's files cannot be unpacked")))
        << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("/proc/no-home/.cache/menuloom/runtime"))) << s.err.toStdString();
}

TEST(Starter, ADamagedListOfPacksIsTold)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    ASSERT_TRUE(writeFile(QDir(cd).filePath(QStringLiteral("AutoRunRuntime/packs.list")),
                          "menuloom-packs 1\nbuild ../../etc\ncore core-0000000000000000.pack\n"));
    const Start s = start(cd, dir.filePath(QStringLiteral("home")));
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("is damaged. Publish the project again."))) << s.err.toStdString();
}

TEST(Starter, IsTakenForThePlayerWhereADiscsProgramIsJudged)
{
    const QString starter = QDir(kPacks).filePath(QStringLiteral("starter"));
    const QString player = QStringLiteral(MENULOOM_TEST_BUILD_DIR "/VeriDede.exe");
    ASSERT_TRUE(QFileInfo(starter).isFile());
    EXPECT_TRUE(damagedExecutableReason(starter, player).isEmpty());
    // Another program still is not.
    EXPECT_FALSE(damagedExecutableReason(QStringLiteral("/bin/true"), player).isEmpty());
}

} // namespace
