// The disc's starter ("autorun.exe"): it makes the core part of the
// runtime in the user's cache and starts the player from there, which
// shows the disc's menu; a start killed at any step of making the cache
// leaves a disc that plays at the next start; where nothing can be
// written it says why; and a starter counts as the player where a disc's
// "autorun.exe" is judged. Runtimes made by someone else or damaged (packs
// that are not what their names say, lists that claim a build, links out
// of the disc, cached parts that lost their bytes, homes where nothing may
// run) never run what was planted and say why in the starter's box; under
// another name it writes nothing; and the player runs as its child.
#include "AviSamples.h"
#include "DiscPlayers.h"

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
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "../platform/PackSamples.h"

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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
    QStringList parts{QStringLiteral("core")};
    if (media)
        parts << QStringLiteral("media");
    ASSERT_TRUE(discplayers::layStarterAndPacks(cd, parts, &error)) << error.toStdString();
}

struct Start {
    bool crashed = false;
    int code = -1;
    QString out, err;
};

// The environment of a user's start with `home` as the home: none of the
// MENULOOM_ variables this test runs with, and the cache in the home.
QProcessEnvironment userEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name.startsWith(QStringLiteral("MENULOOM_")) || name == QStringLiteral("XDG_CACHE_HOME"))
            env.remove(name);
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

// The same on the offscreen platform, the starter showing no box of its
// own (what it says stays on its error output). The runtime carries the X platform alone: the offscreen
// one comes from this machine's Qt, the same as the runtime's.
QProcessEnvironment offscreenEnvironment(const QString &home)
{
    QProcessEnvironment env = userEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                                                  QStringLiteral("/platforms"));
    env.insert(QStringLiteral("MENULOOM_TEST_STARTER_NO_BOX"), QStringLiteral("1"));
    return env;
}

// The program `exe` with `home` as the home, until the player's first
// paint ends it; `around` is a program the start goes through (its
// arguments, then the program's path).
Start startProgram(const QString &exe, const QString &home, const QMap<QString, QString> &more = {},
                   const QStringList &around = {})
{
    QProcessEnvironment env = offscreenEnvironment(home);
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("painted"));
    for (auto it = more.begin(); it != more.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QFileInfo(exe).path());
    if (around.isEmpty())
        p.start(exe, {});
    else
        p.start(around.first(), around.mid(1) + QStringList{exe});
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

// "autorun.exe" of `cd`.
Start start(const QString &cd, const QString &home, const QMap<QString, QString> &more = {},
            const QStringList &around = {})
{
    return startProgram(QDir(cd).filePath(QStringLiteral("autorun.exe")), home, more, around);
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

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString cacheOf(const QString &home)
{
    return QDir(home).filePath(QStringLiteral(".cache/menuloom/runtime"));
}

// The value of a line of the build's packs.list ("build", "core",
// "sha256 media"...).
QByteArray builtList(const QByteArray &key)
{
    for (const QByteArray &line : readFile(QDir(kPacks).filePath(QStringLiteral("packs.list"))).split('\n'))
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1);
    return {};
}

// The disc of layDisc whose core pack has one byte changed: the starter
// refuses it and says in its box that the disc is damaged.
void layDamagedDisc(const QString &cd)
{
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    const QString pack = QDir(cd).filePath(QStringLiteral("AutoRunRuntime/") + QString::fromLatin1(builtList("core")));
    QByteArray bytes = readFile(pack);
    bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 1);
    ASSERT_TRUE(writeFile(pack, bytes));
}

// The user's own folder of the cache under the temporary folder `tmp`.
QString ownTemporary(const QString &tmp)
{
    return QDir(tmp).filePath(QStringLiteral("menuloom-%1").arg(::getuid()));
}

// What the planted player does when it runs: it leaves a mark in the home.
const QByteArray kPlantedPlayer = "#!/bin/sh\necho planted >\"$HOME/planted\"\necho planted\n";

// A runtime of a build of its own, as someone else could make it: a core
// pack whose player is a program of its own, named by its digest and of
// the build its list names, so that only the disc's place of it or the
// build it claims tell it from the disc's.
struct Planted {
    QByteArray pack, name, build, list;
    Planted()
    {
        const QByteArray digests = "sha256 media " + builtList("sha256 media") + "\nsha256 web " +
                                   builtList("sha256 web") + '\n';
        pack = packsample::pack(packsample::entry("build-packs.sha256", "menuloom-build 1\n" + digests) +
                                packsample::entry("player", kPlantedPlayer, '0', {}, 0755));
        const QByteArray digest = packsample::sha256(pack);
        name = "core-" + digest.left(16) + ".pack";
        build = packsample::sha256("sha256 core " + digest + '\n' + digests).left(16);
        list = "menuloom-packs 1\nbuild " + build + "\ncore " + name + "\nsha256 core " + digest + '\n';
    }
    // Lays it into a runtime folder.
    void lay(const QString &runtime, const QByteArray &listText) const
    {
        QDir().mkpath(runtime);
        writeFile(QDir(runtime).filePath(QString::fromLatin1(name)), pack);
        writeFile(QDir(runtime).filePath(QStringLiteral("packs.list")), listText);
    }
};

// Whether a planted player lies anywhere below `folder`.
bool holdsPlanted(const QString &folder)
{
    QDirIterator it(folder, {QStringLiteral("player")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (readFile(it.next()) == kPlantedPlayer)
            return true;
    return false;
}

void replaceFile(const QString &path, const std::function<void()> &with)
{
    QFile::remove(path);
    with();
}

// Runtimes that someone else made or that were damaged: the planted player
// never runs and never reaches the cache, the box (its text on the error
// output) says why, and a genuine disc then plays in the same home.
TEST(Starter, HostileOrDamagedRuntimesAreRefusedAndAGenuineDiscThenPlays)
{
    const Planted planted;
    const QByteArray core = builtList("core");
    const struct {
        const char *what;
        std::function<void(const QString &runtime, const QString &outside)> damage;
        const char *said;
    } cases[] = {
        {"the core pack replaced under its name by another with a player of its own",
         [&](const QString &runtime, const QString &) {
             writeFile(QDir(runtime).filePath(QString::fromLatin1(core)), planted.pack);
         },
         "does not hold the bytes its name was made from"},
        {"the core pack with a byte changed",
         [&](const QString &runtime, const QString &) {
             const QString path = QDir(runtime).filePath(QString::fromLatin1(core));
             QByteArray bytes = readFile(path);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
             writeFile(path, bytes);
         },
         "does not hold the bytes its name was made from"},
        {"a list that names the build with a core pack of its own",
         [&](const QString &runtime, const QString &) {
             QByteArray list = planted.list;
             list.replace(planted.build, builtList("build"));
             planted.lay(runtime, list);
         },
         "is not of the build that packs.list names"},
        {"the list a link to a runtime outside the disc",
         [&](const QString &runtime, const QString &outside) {
             planted.lay(outside, planted.list);
             planted.lay(runtime, planted.list);
             replaceFile(QDir(runtime).filePath(QStringLiteral("packs.list")), [&] {
                 QFile::link(QDir(outside).filePath(QStringLiteral("packs.list")),
                             QDir(runtime).filePath(QStringLiteral("packs.list")));
             });
         },
         "\"AutoRunRuntime/packs.list\" is a link that leads out of the disc"},
        {"a pack a link to one outside the disc",
         [&](const QString &runtime, const QString &outside) {
             planted.lay(outside, planted.list);
             writeFile(QDir(runtime).filePath(QStringLiteral("packs.list")), planted.list);
             QFile::link(QDir(outside).filePath(QString::fromLatin1(planted.name)),
                         QDir(runtime).filePath(QString::fromLatin1(planted.name)));
         },
         "is a link that leads out of the disc"},
        {"the runtime folder a link to one outside the disc",
         [&](const QString &runtime, const QString &outside) {
             planted.lay(outside, planted.list);
             QDir(runtime).removeRecursively();
             QFile::link(outside, runtime);
         },
         "\"AutoRunRuntime/packs.list\" is a link that leads out of the disc"},
        {"the core pack a link to the password file",
         [&](const QString &runtime, const QString &) {
             replaceFile(QDir(runtime).filePath(QString::fromLatin1(core)), [&] {
                 QFile::link(QStringLiteral("/etc/passwd"), QDir(runtime).filePath(QString::fromLatin1(core)));
             });
         },
         "is a link that leads out of the disc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString cd = dir.filePath(QStringLiteral("disc"));
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(home);
        QDir().mkpath(tmp);
        const QMap<QString, QString> env{{QStringLiteral("TMPDIR"), tmp}};
        ASSERT_NO_FATAL_FAILURE(layDisc(cd));
        c.damage(QDir(cd).filePath(QStringLiteral("AutoRunRuntime")), dir.filePath(QStringLiteral("outside")));
        const Start s = start(cd, home, env);
        EXPECT_FALSE(s.crashed);
        EXPECT_EQ(s.code, 1);
        EXPECT_FALSE(s.out.contains(QStringLiteral("painted")));
        EXPECT_TRUE(s.err.contains(QStringLiteral("The menu cannot be shown: the disc is damaged (")))
            << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromLatin1(c.said))) << s.err.toStdString();
        EXPECT_FALSE(s.out.contains(QStringLiteral("planted")));
        EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(QStringLiteral("planted"))));
        EXPECT_FALSE(holdsPlanted(home) || holdsPlanted(tmp));
        // Nothing was unpacked for it.
        EXPECT_TRUE(QDir(cacheOf(home)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // A genuine disc plays in the same home.
        const QString genuine = dir.filePath(QStringLiteral("genuine"));
        ASSERT_NO_FATAL_FAILURE(layDisc(genuine));
        const Start next = start(genuine, home, env);
        EXPECT_TRUE(next.out.contains(QStringLiteral("painted"))) << next.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ownTemporary(tmp)));
    }
}

// The stamp's line of a file of a cached part, with the file's time now,
// as a disk error leaves it: the bytes changed, the time not.
void keepTime(const QString &part, const QString &file)
{
    const QString stamp = QDir(part).filePath(QStringLiteral(".menuloom-part"));
    QByteArray text = readFile(stamp);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(part).filePath(file)).constData(), &st), 0);
    const QByteArray time = QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' +
                            QByteArray::number(qlonglong(st.st_ctim.tv_nsec)).rightJustified(9, '0');
    const qsizetype end = text.indexOf(' ' + QFile::encodeName(file) + '\n');
    ASSERT_GT(end, 0);
    const qsizetype lineStart = text.lastIndexOf('\n', end) + 1;
    QList<QByteArray> words = text.mid(lineStart, end - lineStart).split(' ');
    ASSERT_EQ(words.size(), 4); // "file", the size, the time, the digest
    words[2] = time;
    text.replace(lineStart, end - lineStart, words.join(' '));
    ASSERT_TRUE(writeFile(stamp, text));
}

// A cached part whose library lost its bytes (another program wrote it, or
// the disk) is made again, before the player runs or when the player could
// not start from it; a player that stops before its window from a whole
// part is said in a box, and the part is not made again.
TEST(Starter, ACachedPartThatLostItsBytesIsMadeAgainAndAPlayerThatCannotStartIsSaid)
{
    const QString library = QStringLiteral("lib/libQt6Core.so.6");
    const struct {
        const char *what;
        bool timeKept;    // the stamp keeps the library's new time
        bool noDisplay;   // the player has no display to show its window on
        const char *said; // on the error output, or nothing
        bool plays;
    } cases[] = {
        {"a library changed at the same size by another program", false, false, nullptr, true},
        {"a library damaged at the same size, its time kept", true, false,
         "are damaged (the libraries it needs could not be loaded (status 127)): they are unpacked again", true},
        {"a whole part and a player that stops before its window", false, true,
         "The menu cannot be shown: the player ended before it showed its window (it was stopped by signal 6", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString cd = dir.filePath(QStringLiteral("disc"));
        const QString home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        ASSERT_NO_FATAL_FAILURE(layDisc(cd));
        const Start first = start(cd, home);
        ASSERT_TRUE(first.out.contains(QStringLiteral("painted"))) << first.err.toStdString();
        const QString part = QDir(cacheOf(home)).filePath(QString::fromLatin1(builtList("build")) + "/core");
        const QString lib = QDir(part).filePath(library);
        const QByteArray genuine = readFile(lib);
        ASSERT_TRUE(genuine.startsWith("\x7f" "ELF"));
        QMap<QString, QString> env;
        if (c.noDisplay) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        } else {
            QByteArray damaged = genuine;
            damaged.replace(0, 4, QByteArray(4, '\0'));
            ASSERT_TRUE(writeFile(lib, damaged));
            if (c.timeKept) {
                ASSERT_NO_FATAL_FAILURE(keepTime(part, library));
            }
        }
        const Start s = start(cd, home, env);
        EXPECT_EQ(s.out.contains(QStringLiteral("painted")), c.plays) << s.err.toStdString();
        if (c.said) {
            EXPECT_TRUE(s.err.contains(QString::fromLatin1(c.said))) << s.err.toStdString();
        }
        if (!c.plays) {
            EXPECT_EQ(s.code, 1);
            EXPECT_FALSE(s.err.contains(QStringLiteral("unpacked again"))) << s.err.toStdString();
        }
        EXPECT_EQ(readFile(lib), genuine);
        // The disc then plays in the same home.
        const Start next = start(cd, home);
        EXPECT_TRUE(next.out.contains(QStringLiteral("painted"))) << next.err.toStdString();
    }
}

// The starter in a mount namespace of its own, with `noexec` tmpfs mounted
// on each of `folders` (whose paths follow the program's), or an empty
// list where that cannot be done here.
QStringList withNoexec(const QStringList &folders)
{
    QString script;
    for (int i = 0; i < folders.size(); ++i)
        script += QStringLiteral("mount -t tmpfs -o noexec,mode=0755 tmpfs \"$%1\" && ").arg(i + 1);
    QStringList around{QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--"),
                       QStringLiteral("sh"), QStringLiteral("-c")};
    // The program comes last: "$0".
    QProcess probe;
    probe.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--mount"), QStringLiteral("--"),
                                                       QStringLiteral("sh"), QStringLiteral("-c"),
                                                       script + QStringLiteral("true"), QStringLiteral("sh")} +
                                               folders);
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {};
    // The folders go before the program: sh takes them as "$1"..., and the
    // program, appended last by startProgram, as the last argument.
    QString run = script + QStringLiteral("exec \"$%1\"").arg(folders.size() + 1);
    return around + QStringList{run, QStringLiteral("sh")} + folders;
}

// A home on a file system where no program may run hands the cache over
// to the temporary folder; where that may run none either, a box says why.
TEST(Starter, AHomeWhereNothingMayRunHandsTheCacheToTheTemporaryFolder)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(home);
    QDir().mkpath(tmp);
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    const QStringList noexecHome = withNoexec({home});
    if (noexecHome.isEmpty())
        GTEST_SKIP() << "a tmpfs cannot be mounted noexec in a mount namespace of this test's own (needs root)";
    const QMap<QString, QString> env{{QStringLiteral("TMPDIR"), tmp}};
    const Start s = start(cd, home, env, noexecHome);
    EXPECT_TRUE(s.out.contains(QStringLiteral("painted"))) << s.err.toStdString();
    const QString own = QDir(tmp).filePath(QStringLiteral("menuloom-%1/runtime/%2/core/player")
                                               .arg(::getuid())
                                               .arg(QString::fromLatin1(builtList("build"))));
    EXPECT_TRUE(QFileInfo(own).isExecutable()) << own.toStdString();

    // Nowhere to run from: said, with each place's reason.
    const QString tmp2 = dir.filePath(QStringLiteral("tmp2"));
    QDir().mkpath(tmp2);
    const Start none = start(cd, home, {{QStringLiteral("TMPDIR"), tmp2}}, withNoexec({home, tmp2}));
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("The menu cannot be shown: the player's files cannot be unpacked on "
                                                 "this computer (programs may not be run from \"%1/.cache/menuloom/runtime\"")
                                      .arg(home)))
        << none.err.toStdString();
    EXPECT_TRUE(none.err.contains(QStringLiteral("programs may not be run from \"%1/menuloom-").arg(tmp2)))
        << none.err.toStdString();

    // Without the mount the home serves, and the temporary folder is not
    // made.
    const QString tmp3 = dir.filePath(QStringLiteral("tmp3"));
    QDir().mkpath(tmp3);
    const Start plain = start(cd, home, {{QStringLiteral("TMPDIR"), tmp3}});
    EXPECT_TRUE(plain.out.contains(QStringLiteral("painted"))) << plain.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ownTemporary(tmp3)));
}

// The temporary folder serves only where the home cannot be written.
TEST(Starter, TheTemporaryFolderIsMadeOnlyWhereTheHomeCannotBeWritten)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    const Start s = start(cd, home, {{QStringLiteral("TMPDIR"), tmp}});
    EXPECT_TRUE(s.out.contains(QStringLiteral("painted"))) << s.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ownTemporary(tmp)));
    // Not even root makes folders under /proc.
    const Start elsewhere = start(cd, QStringLiteral("/proc/no-home"), {{QStringLiteral("TMPDIR"), tmp}});
    EXPECT_TRUE(elsewhere.out.contains(QStringLiteral("painted"))) << elsewhere.err.toStdString();
    EXPECT_TRUE(QFileInfo(ownTemporary(tmp) + QStringLiteral("/runtime/") + QString::fromLatin1(builtList("build")) +
                          QStringLiteral("/core/player"))
                    .isExecutable());
}

// Judged by the last component of its name, without regard to case, as
// the player judges its own: under any other name it ends at once, with
// nothing written (no cache folder, no temporary folder).
TEST(Starter, UnderAnotherNameItEndsHavingWrittenNothing)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    const QString starter = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    const struct {
        const char *name;
        bool link; // a link of that name to a starter of another name
        bool plays;
    } cases[] = {
        {"autorun (2).exe", false, false},
        {"autorun.exe.bak", false, false},
        {"autorun", false, false},
        {"Menuloom.exe", false, false},
        {"autorun.exe", true, false},
        {"AutoRun.EXE", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = dir.filePath(QStringLiteral("home-%1").arg(QString::fromLatin1(c.name)));
        const QString tmp = dir.filePath(QStringLiteral("tmp-%1").arg(QString::fromLatin1(c.name)));
        QDir().mkpath(home);
        QDir().mkpath(tmp);
        const QString folder = dir.filePath(QStringLiteral("named-%1").arg(QString::fromLatin1(c.name)));
        ASSERT_NO_FATAL_FAILURE(layDisc(folder));
        const QString exe = QDir(folder).filePath(QString::fromLatin1(c.name));
        QFile::remove(QDir(folder).filePath(QStringLiteral("autorun.exe")));
        if (c.link) {
            const QString other = QDir(folder).filePath(QStringLiteral("autorun (2).exe"));
            ASSERT_TRUE(QFile::copy(starter, other));
            QFile::setPermissions(other, QFile::permissions(starter));
            ASSERT_TRUE(QFile::link(other, exe));
        } else {
            ASSERT_TRUE(QFile::copy(starter, exe));
            QFile::setPermissions(exe, QFile::permissions(starter));
        }
        const Start s = startProgram(exe, home, {{QStringLiteral("TMPDIR"), tmp}});
        EXPECT_FALSE(s.crashed);
        if (c.plays) {
            EXPECT_TRUE(s.out.contains(QStringLiteral("painted"))) << s.err.toStdString();
            continue;
        }
        EXPECT_EQ(s.code, 0);
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        EXPECT_TRUE(s.err.isEmpty()) << s.err.toStdString();
        EXPECT_TRUE(QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

// Whether the process holds a socket: the starter holds its end of the
// player's until the player tells it that its first window is shown (it
// is started holding nothing of this test's process, see below).
bool holdsSocket(qint64 pid)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(QDir(fds).filePath(fd)).symLinkTarget().contains(QStringLiteral("socket:")))
            return true;
    return false;
}

// The process a started disc is: the starter ("autorun.exe") waits as the
// parent of the player, which runs from the cache with the variables that
// tell it where it was started from and tells the starter when its first
// window is shown; a signal that ends the starter ends the player, a
// starter killed takes the player with it, and a player that crashes
// after its first window ends the starter the same way, with no word of
// its own.
TEST(Starter, ThePlayerRunsAsTheStartersChildAndEndsWithIt)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    const struct {
        int signal;
        bool toPlayer;
    } cases[] = {{SIGTERM, false}, {SIGKILL, false}, {SIGSEGV, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.signal);
        QProcess p;
        p.setProcessEnvironment(offscreenEnvironment(home));
        // The starter takes over no file of this process (the sockets that
        // earlier tests' libraries left open and may close meanwhile).
        p.setChildProcessModifier([] {
            for (int fd = 3; fd < 4096; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        });
        p.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), {});
        ASSERT_TRUE(p.waitForStarted());
        const qint64 starter = p.processId();
        // The player: the starter's child, once its first window is shown.
        qint64 player = 0;
        for (int i = 0; i < 600 && (!player || holdsSocket(starter)); ++i) {
            QThread::msleep(100);
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
                const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
                if (fields.size() > 1 && fields[1].toLongLong() == starter)
                    player = pid.toLongLong();
            }
        }
        ASSERT_NE(player, 0);
        EXPECT_FALSE(holdsSocket(starter));
        const QString proc = QStringLiteral("/proc/%1").arg(player);
        EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(starter)).symLinkTarget(),
                  QDir(cd).filePath(QStringLiteral("autorun.exe")));
        const QString build = QDir(cacheOf(home)).filePath(QString::fromLatin1(builtList("build")));
        EXPECT_EQ(QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget(), build + QStringLiteral("/core/player"));
        const QList<QByteArray> environ = readFile(proc + QStringLiteral("/environ")).split('\0');
        EXPECT_TRUE(environ.contains("MENULOOM_STARTED_AS=" + QFile::encodeName(QDir(cd).filePath("autorun.exe"))));
        EXPECT_TRUE(environ.contains("MENULOOM_RUNTIME=" + QFile::encodeName(build)));
        EXPECT_TRUE(environ.contains("MENULOOM_RUNTIME_PACKS=" + QFile::encodeName(QDir(cd).filePath("AutoRunRuntime"))));
        EXPECT_EQ(readFile(proc + QStringLiteral("/cmdline")).split('\0').value(0),
                  QFile::encodeName(QDir(cd).filePath(QStringLiteral("autorun.exe"))));
        ::kill(pid_t(c.toPlayer ? player : starter), c.signal);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(p.exitCode(), c.signal);
        EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("The menu cannot be shown")));
        // The player goes with it.
        bool gone = false;
        for (int i = 0; i < 300 && !gone; ++i) {
            gone = !QFileInfo::exists(proc) || readFile(proc + QStringLiteral("/stat")).contains(") Z ");
            if (!gone)
                QThread::msleep(100);
        }
        EXPECT_TRUE(gone);
    }
}

// A player that says in its own box why it shows no menu (a disc without
// a project) came up: its end is passed on as it is.
TEST(Starter, APlayersOwnBoxIsNotTakenForAFailureToStart)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    ASSERT_NO_FATAL_FAILURE(layDisc(cd));
    ASSERT_TRUE(QDir(QDir(cd).filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
    const Start s = start(cd, home);
    EXPECT_FALSE(s.crashed);
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.out.contains(QStringLiteral("there is no folder \"AutoRunSrc\""))) << s.out.toStdString();
    EXPECT_FALSE(s.err.contains(QStringLiteral("ended before it showed its window"))) << s.err.toStdString();
}

// The box of a disc on a display reached over the network sends the
// server the cookie of the user's authority file that names that server,
// never one that names another host: a cookie is its host's secret. The
// server here is a listener that takes the connection's first request and
// then hangs up, after which the starter ends with what it said on its
// error output.
TEST(Starter, ABoxOnANetworkDisplaySendsTheCookieOfThatServerAlone)
{
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    ASSERT_NO_FATAL_FAILURE(layDamagedDisc(cd));

    QTcpServer server;
    int number = -1;
    for (int n = 150; n < 250 && number < 0; ++n)
        if (server.listen(QHostAddress::LocalHost, quint16(6000 + n)))
            number = n;
    ASSERT_GE(number, 0) << "no free port for a display";

    // An entry of the authority file: family, address, display number,
    // the cookie's name and the cookie.
    const auto entry = [](quint16 family, const QByteArray &address, const QByteArray &display, const QByteArray &cookie) {
        QByteArray e;
        const auto field = [&e](const QByteArray &f) {
            e.append(char(f.size() >> 8)).append(char(f.size() & 0xff)).append(f);
        };
        e.append(char(family >> 8)).append(char(family & 0xff));
        field(address);
        field(display);
        field(QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
        field(cookie);
        return e;
    };
    const QByteArray display = QByteArray::number(number);
    const QByteArray otherCookie(16, 'A'), ownCookie(16, 'B');
    const QString authority = dir.filePath(QStringLiteral("Xauthority"));
    ASSERT_TRUE(writeFile(authority, entry(0, QByteArray("\x0a\x09\x08\x07", 4), display, otherCookie) +
                                         entry(0, QByteArray("\x7f\x00\x00\x01", 4), display, ownCookie)));

    QProcessEnvironment env = userEnvironment(home);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral("127.0.0.1:") + QString::number(number));
    env.insert(QStringLiteral("XAUTHORITY"), authority);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), {});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(server.waitForNewConnection(60000)) << "the starter never asked for its box";
    QTcpSocket *client = server.nextPendingConnection();
    QByteArray setup;
    for (int i = 0; i < 100 && setup.size() < 12 + 20 + 16; ++i)
        if (client->waitForReadyRead(200))
            setup += client->readAll();
    client->close();
    ASSERT_GE(setup.size(), 12 + 20 + 16) << setup.toHex().toStdString();
    EXPECT_EQ(setup.mid(12, 18), QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
    EXPECT_EQ(setup.mid(32, 16), ownCookie) << setup.toHex().toStdString();
    EXPECT_FALSE(setup.contains(otherCookie));
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("the disc is damaged")));
}

// The box that says why a damaged disc's menu cannot be shown, on the X
// server: a window titled "Error" with the message's lines and an OK
// button that closes it, after which the starter ends.
TEST(Starter, WindowSystemShowsTheBoxThatSaysTheDiscIsDamaged)
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_X11") || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("disc"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    ASSERT_NO_FATAL_FAILURE(layDamagedDisc(cd));
    QProcess p;
    p.setProcessEnvironment(userEnvironment(home));
    p.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), {});
    ASSERT_TRUE(p.waitForStarted());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    QList<Window> boxes;
    for (int i = 0; i < 300 && boxes.isEmpty(); ++i) {
        QThread::msleep(100);
        boxes = serverwindows::allViewableTitled(display, QStringLiteral("Error"));
    }
    ASSERT_EQ(boxes.size(), 1);
    // Drawn once it is exposed.
    int dark = 0;
    const QImage shot = serverwindows::drawnBox(display, boxes[0], 200, &dark);
    const QString shots = QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/starter");
    QDir().mkpath(shots);
    shot.save(QDir(shots).filePath(QStringLiteral("damaged-disc-box.png")));
    // The message's lines: a few hundred pixels of text.
    EXPECT_GT(dark, 200);
    EXPECT_EQ(p.state(), QProcess::Running);
    ASSERT_TRUE(serverwindows::click(display, boxes[0], QPoint(shot.width() / 2, shot.height() - 30)));
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString said = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("the disc is damaged"))) << said.toStdString();
    XCloseDisplay(display);
}

} // namespace
