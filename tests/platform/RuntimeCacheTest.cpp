// The runtime's packs unpacked into the cache: a pack is trusted for its
// bytes, never its name; a build's folder holds only what its own packs
// unpack to; nothing is read through a link that leads out of the disc; a
// part is made whole or not at all, from archives that hold only files
// inside the part; a part that lost a file or its bytes is made again; two
// makers at once and a maker killed at any step leave one whole part;
// stale folders are cleared; and the programs the player starts get the
// machine's own environment back.
#include "platform/RuntimeParts.h"

#include "PackSamples.h"
#include "RuntimeCache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

using namespace packsample;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray bytes(const QString &s)
{
    return QFile::encodeName(s);
}

// What a folder holds, names relative to it (hidden ones too).
QStringList contents(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &i : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        names << i.fileName();
    names.sort();
    return names;
}

QByteArray goodCoreFiles()
{
    return entry("lib/libone.so", QByteArray(3000, 'a')) + entry("player", "#!/bin/sh\n", '0', {}, 0755) +
           entry("empty", {}) + entry("fonts/default/face.ttf", "face");
}

QByteArray goodMedia()
{
    return pack(entry("lib/libmedia.so", QByteArray(5000, 'm')) + entry("plugins/multimedia/libplugin.so", "plugin"));
}

// A build of those packs.
Build goodBuild()
{
    return Build(goodCoreFiles(), goodMedia());
}

// A disc's folder with a build's packs and their list, and a cache to make
// the parts in.
struct Disc {
    QTemporaryDir dir;
    Build b;
    mlrc_packs list{};
    int fd = -1;

    explicit Disc(const Build &build, bool digests = true) : b(build)
    {
        for (const QByteArray &part : {QByteArray("core"), QByteArray("media")})
            writeFile(runtime() + '/' + QString::fromLatin1(b.name(part)), b.bytesOf(part));
        relist(b.list({"core", "media"}, digests));
    }
    ~Disc()
    {
        if (fd >= 0)
            ::close(fd);
    }
    QString disc() const { return dir.filePath(QStringLiteral("disc")); }
    QString runtime() const { return disc() + QStringLiteral("/AutoRunRuntime"); }
    QString pack(const char *part) const { return runtime() + '/' + QString::fromLatin1(b.name(part)); }
    QString cache() const { return dir.filePath(QStringLiteral("cache")); }
    QString build() const { return cache() + '/' + QString::fromLatin1(b.build); }
    QString part(const char *p = "core") const { return build() + '/' + QString::fromLatin1(p); }
    // Writes the list and reads it again as the starter does.
    bool relist(const QByteArray &text, QString *why = nullptr)
    {
        writeFile(runtime() + QStringLiteral("/packs.list"), text);
        return reread(why);
    }
    bool reread(QString *why = nullptr)
    {
        if (fd >= 0)
            ::close(fd);
        char text[MLRC_WHY_SIZE] = {};
        fd = mlrc_open_disc(bytes(disc()).constData(), text, sizeof text);
        int refused = 0;
        const bool ok = fd >= 0 && mlrc_read_list_on_disc(fd, "AutoRunRuntime", &list, &refused, text, sizeof text);
        if (why)
            *why = QString::fromLocal8Bit(text);
        return ok;
    }
    mlrc_part_request request(const char *p, const QByteArray &buildFolder) const
    {
        return {buildFolder.constData(), p, fd, "AutoRunRuntime", &list};
    }
    int make(const char *p = "core", QString *why = nullptr, int how = MLRC_QUICK) const
    {
        char text[MLRC_WHY_SIZE] = {};
        const QByteArray folder = bytes(build());
        const mlrc_part_request r = request(p, folder);
        const int result = mlrc_make_part(&r, how, text, sizeof text);
        if (why)
            *why = QString::fromLocal8Bit(text);
        return result;
    }
    bool ready(const char *p = "core", int how = MLRC_QUICK) const
    {
        const QByteArray folder = bytes(build());
        const mlrc_part_request r = request(p, folder);
        return mlrc_part_ready(&r, how);
    }
};

TEST(RuntimeCache, TheDigestIsSha256WithAndWithoutTheProcessorsInstructions)
{
    QByteArray data(70000, '\0');
    for (char &c : data)
        c = char(QRandomGenerator::global()->generate());
    for (int use : {0, 1}) {
        mlrc_sha256_use_instructions(use);
        for (qsizetype n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 4097, 70000}) {
            SCOPED_TRACE(n);
            char hex[MLRC_HEX_DIGEST];
            mlrc_sha256_hex(data.constData(), size_t(n), hex);
            EXPECT_EQ(QByteArray(hex), sha256(data.left(n)));
            // Fed in uneven pieces.
            mlrc_sha256 s;
            mlrc_sha256_init(&s);
            for (qsizetype at = 0; at < n; at += 37)
                mlrc_sha256_update(&s, data.constData() + at, size_t(qMin<qsizetype>(37, n - at)));
            mlrc_sha256_final_hex(&s, hex);
            EXPECT_EQ(QByteArray(hex), sha256(data.left(n)));
        }
    }
    mlrc_sha256_use_instructions(1);
}

TEST(RuntimeCache, AWholePackIsUnpackedWithItsModesAndAStampWrittenLast)
{
    Disc d(goodBuild());
    QString why;
    ASSERT_EQ(d.make("core", &why), MLRC_READY) << why.toStdString();
    EXPECT_EQ(readFile(d.part() + QStringLiteral("/lib/libone.so")), QByteArray(3000, 'a'));
    EXPECT_EQ(readFile(d.part() + QStringLiteral("/fonts/default/face.ttf")), QByteArray("face"));
    EXPECT_TRUE(QFileInfo(d.part() + QStringLiteral("/empty")).isFile());
    EXPECT_TRUE(QFileInfo(d.part() + QStringLiteral("/player")).isExecutable());
    EXPECT_FALSE(QFileInfo(d.part() + QStringLiteral("/lib/libone.so")).isExecutable());
    EXPECT_TRUE(d.ready("core", MLRC_QUICK));
    EXPECT_TRUE(d.ready("core", MLRC_FULL));
    // The stamp names the pack by its whole digest and each file by its own.
    const QByteArray stamp = readFile(d.part() + QStringLiteral("/" MLRC_STAMP));
    EXPECT_TRUE(stamp.startsWith("menuloom-part 2\npack " + d.b.name("core") + "\nsha256 " + sha256(d.b.core) +
                                 "\nbuild " + d.b.build + '\n'))
        << stamp.toStdString();
    EXPECT_TRUE(stamp.contains(" " + sha256(QByteArray(3000, 'a')) + " lib/libone.so\n")) << stamp.toStdString();
    EXPECT_TRUE(stamp.endsWith("end\n"));
    // Only the part in the build's folder: no temporary folder.
    EXPECT_EQ(contents(d.build()), QStringList{QStringLiteral("core")});
    // The media part, from the digest the core gives it.
    ASSERT_EQ(d.make("media", &why), MLRC_READY) << why.toStdString();
    EXPECT_EQ(readFile(d.part("media") + QStringLiteral("/plugins/multimedia/libplugin.so")), QByteArray("plugin"));
}

// Each archive is refused as a whole: nothing is put in place, nothing is
// written outside the cache, and no temporary folder stays.
TEST(RuntimeCache, HostileOrDamagedArchivesAreRefusedAndLeaveNothing)
{
    const QByteArray good = goodCoreFiles() + endOfArchive();
    QByteArray badSum = entry("lib/a", "x") + endOfArchive();
    badSum[0] = 'b';
    QByteArray corrupt = compress(good);
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    QByteArray badChecksumOnly = compress(good);
    // The frame's checksum (its last four bytes) differs.
    badChecksumOnly[badChecksumOnly.size() - 1] = char(badChecksumOnly[badChecksumOnly.size() - 1] ^ 1);
    const struct {
        const char *what;
        QByteArray pack;
        const char *reason;
    } cases[] = {
        {"climbing name", pack(entry("../escaped", "x")), "outside"},
        {"climbing inside", pack(entry("lib/../../escaped", "x")), "outside"},
        {"absolute name", pack(entry("/tmp/escaped", "x")), "outside"},
        {"dot name", pack(entry("./lib/a", "x")), "outside"},
        {"climbing folder", pack(entry("../up", {}, '5')), "outside"},
        {"symbolic link", pack(entry("lib/link", {}, '2', "/etc/passwd")), "link"},
        {"hard link", pack(entry("lib/link", {}, '1', "player")), "link"},
        {"device", pack(entry("lib/dev", {}, '3')), "special"},
        {"the stamp's own name", pack(entry(MLRC_STAMP, "menuloom-part 2\n")), "outside"},
        {"a file twice", pack(entry("lib/a", "x") + entry("lib/a", "y")), "twice"},
        {"header checksum", compress(badSum), "checksum"},
        {"no ustar header", compress(QByteArray(512, 'z') + endOfArchive()), "damaged"},
        {"archive cut off", compress(good.left(good.size() - 1024 - 512)), "cut off"},
        {"archive cut in a file", compress(good.left(700)), "cut off"},
        {"pack cut off", compress(good).left(compress(good).size() / 2), "cut off"},
        {"pack corrupt", corrupt, "damaged"},
        {"frame checksum", badChecksumOnly, "damaged"},
        {"empty pack", QByteArray(), "cut off"},
        {"not a pack", QByteArray("plain text, no zstd frame"), "damaged"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        // The build's own media pack, named by its digest as the core
        // names it: only its archive is wrong.
        Disc d(Build(goodCoreFiles(), t.pack));
        ASSERT_EQ(d.make("core"), MLRC_READY);
        QString why;
        EXPECT_EQ(d.make("media", &why), MLRC_DISC_REFUSED);
        EXPECT_TRUE(why.contains(QString::fromLatin1(t.reason))) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(d.part("media")));
        EXPECT_EQ(contents(d.build()), QStringList{QStringLiteral("core")});
        EXPECT_FALSE(QFileInfo::exists(d.dir.filePath(QStringLiteral("escaped"))));
        EXPECT_FALSE(QFileInfo::exists(d.cache() + QStringLiteral("/escaped")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped")));
    }
}

// A pack whose bytes are not those its name (and the list's digest) were
// made from, a list that names a build with packs of its own, and a part
// that is not the build's are refused, and nothing of them stays in the
// cache (not even the folder of the build the list named); the disc's
// genuine packs then make the parts in the same cache.
TEST(RuntimeCache, APackIsTrustedForItsBytesNeverItsName)
{
    const Build other(entry("player", "#!/bin/sh\necho planted\n", '0', {}, 0755), goodMedia());
    const struct {
        const char *what;
        const char *part; // the part refused
        std::function<void(Disc &)> damage;
        const char *reason;
    } cases[] = {
        {"another build's core under the name", "core",
         [&](Disc &d) { writeFile(d.pack("core"), other.core); }, "does not hold the bytes its name"},
        {"a byte changed", "core",
         [](Disc &d) {
             QByteArray p = d.b.core;
             p[p.size() / 2] = char(p[p.size() / 2] ^ 1);
             writeFile(d.pack("core"), p);
         },
         "does not hold the bytes its name"},
        {"another core under the name, a list without digests", "core",
         [&](Disc &d) {
             writeFile(d.pack("core"), other.core);
             d.relist(d.b.list({"core", "media"}, false));
         },
         "does not hold the bytes its name"},
        {"a list that names the build with a core of its own", "core",
         [&](Disc &d) {
             writeFile(d.runtime() + '/' + QString::fromLatin1(other.name("core")), other.core);
             QByteArray list = other.list({"core", "media"});
             list.replace(other.build, d.b.build);
             d.relist(list);
         },
         "not of the build"},
        {"a media pack of another build", "media",
         [&](Disc &d) {
             const Build third(goodCoreFiles(), pack(entry("lib/libmedia.so", "planted")));
             writeFile(d.runtime() + '/' + QString::fromLatin1(third.name("media")), third.media);
             QByteArray list = d.b.list({"core"});
             list.replace("sha256 core", "media " + third.name("media") + "\nsha256 core");
             d.relist(list + "sha256 media " + sha256(third.media) + '\n');
         },
         "not of the player's build"},
        {"a list whose digest of the media pack is not the build's", "media",
         [](Disc &d) {
             QByteArray list = d.b.list({"core", "media"});
             list.replace(sha256(d.b.media), sha256(d.b.media).left(16) + QByteArray(48, '0'));
             d.relist(list);
         },
         "not of the player's build"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        Disc d(goodBuild());
        const bool media = std::strcmp(t.part, "media") == 0;
        if (media) {
            ASSERT_EQ(d.make("core"), MLRC_READY);
        }
        t.damage(d);
        QString why;
        EXPECT_EQ(d.make(t.part, &why), MLRC_DISC_REFUSED);
        EXPECT_TRUE(why.contains(QString::fromLatin1(t.reason))) << why.toStdString();
        // Nothing of it reached the cache.
        if (media) {
            EXPECT_EQ(contents(d.build()), QStringList{QStringLiteral("core")});
        } else {
            EXPECT_FALSE(QFileInfo::exists(d.build())) << contents(d.build()).join(' ').toStdString();
        }
        // The genuine disc then makes its parts.
        writeFile(d.pack("core"), d.b.core);
        ASSERT_TRUE(d.relist(d.b.list({"core", "media"})));
        EXPECT_EQ(d.make("core", &why), MLRC_READY) << why.toStdString();
        EXPECT_EQ(d.make("media", &why), MLRC_READY) << why.toStdString();
    }
}

TEST(RuntimeCache, AListWithoutDigestsHoldsEachPackToItsName)
{
    Disc d(goodBuild(), false);
    EXPECT_FALSE(mlrc_digest_of(&d.list, "core"));
    QString why;
    ASSERT_EQ(d.make("core", &why), MLRC_READY) << why.toStdString();
    ASSERT_EQ(d.make("media", &why), MLRC_READY) << why.toStdString();
    // The part made from it is the same as from a list with the digests.
    ASSERT_TRUE(d.relist(d.b.list({"core", "media"})));
    EXPECT_TRUE(d.ready("core"));
    EXPECT_TRUE(d.ready("media"));
}

// Nothing of the runtime is read through a link that leads out of the
// disc: the list, a pack and the runtime folder itself.
TEST(RuntimeCache, LinksAreFollowedOnlyWhereTheyStayOnTheDisc)
{
    enum Read { List, Pack };
    const struct {
        const char *what;
        Read refused;
        std::function<void(Disc &)> link;
    } cases[] = {
        {"the list to a copy outside", List,
         [](Disc &d) {
             const QString copy = d.dir.filePath(QStringLiteral("outside/packs.list"));
             writeFile(copy, readFile(d.runtime() + QStringLiteral("/packs.list")));
             QFile::remove(d.runtime() + QStringLiteral("/packs.list"));
             QFile::link(copy, d.runtime() + QStringLiteral("/packs.list"));
         }},
        {"the runtime folder to a copy outside", List,
         [](Disc &d) {
             const QString copy = d.dir.filePath(QStringLiteral("outside/AutoRunRuntime"));
             QDir().mkpath(QFileInfo(copy).path());
             QDir().rename(d.runtime(), copy);
             QFile::link(copy, d.runtime());
         }},
        {"a pack to a copy outside", Pack,
         [](Disc &d) {
             const QString copy = d.dir.filePath(QStringLiteral("outside/core.pack"));
             writeFile(copy, d.b.core);
             QFile::remove(d.pack("core"));
             QFile::link(copy, d.pack("core"));
         }},
        {"a pack to the password file", Pack,
         [](Disc &d) {
             QFile::remove(d.pack("core"));
             QFile::link(QStringLiteral("/etc/passwd"), d.pack("core"));
         }},
        {"a pack that is a pipe", Pack,
         [](Disc &d) {
             QFile::remove(d.pack("core"));
             ::mkfifo(bytes(d.pack("core")).constData(), 0644);
         }},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        Disc d(goodBuild());
        t.link(d);
        QString why;
        const bool listed = d.reread(&why);
        EXPECT_EQ(listed, t.refused != List) << why.toStdString();
        if (listed) {
            EXPECT_EQ(d.make("core", &why), MLRC_DISC_REFUSED);
        }
        EXPECT_TRUE(why.contains(QStringLiteral("link that leads out of the disc")) ||
                    why.contains(QStringLiteral("is not a file")))
            << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(d.build()));
    }
    // A link that stays on the disc is followed.
    Disc d(goodBuild());
    const QString moved = d.disc() + QStringLiteral("/elsewhere/core.pack");
    writeFile(moved, d.b.core);
    QFile::remove(d.pack("core"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere/core.pack"), d.pack("core")));
    QString why;
    EXPECT_EQ(d.make("core", &why), MLRC_READY) << why.toStdString();
}

TEST(RuntimeCache, APartThatLostAFileOrItsBytesIsMadeAgain)
{
    enum Seen { Quick, Full };
    const struct {
        const char *damage;
        Seen seen; // the check that finds it
    } cases[] = {
        {"removed", Quick},
        {"shortened", Quick},
        {"stamp cut", Quick},
        {"empty place holder", Quick},
        {"changed at the same size", Quick},
        {"changed at the same size, its time kept", Full},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        Disc d(goodBuild());
        ASSERT_EQ(d.make("core"), MLRC_READY);
        const QString lib = d.part() + QStringLiteral("/lib/libone.so");
        const QString stamp = d.part() + QStringLiteral("/" MLRC_STAMP);
        const QString damage = QString::fromLatin1(c.damage);
        if (damage == QLatin1String("empty place holder")) {
            // As the starter leaves a part not made yet: its lib folder alone.
            ASSERT_TRUE(QDir(d.part()).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(d.part() + QStringLiteral("/lib")));
        } else if (damage == QLatin1String("removed")) {
            ASSERT_TRUE(QFile::remove(lib));
        } else if (damage == QLatin1String("shortened")) {
            ASSERT_TRUE(QFile::resize(lib, 100));
        } else if (damage == QLatin1String("stamp cut")) {
            const QByteArray text = readFile(stamp);
            ASSERT_TRUE(writeFile(stamp, text.left(text.indexOf("end"))));
        } else {
            QByteArray changed(3000, 'a');
            changed[1500] = 'b';
            ASSERT_TRUE(writeFile(lib, changed));
            if (damage.endsWith(QLatin1String("time kept"))) {
                // As a disk error leaves it: the stamp's time is the file's.
                struct stat st {};
                ASSERT_EQ(::stat(bytes(lib).constData(), &st), 0);
                QByteArray text = readFile(stamp);
                const qsizetype line = text.indexOf("file 3000 ");
                const qsizetype end = text.indexOf(' ', line + 10);
                text.replace(line + 10, end - line - 10,
                             QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' +
                                 QByteArray::number(qlonglong(st.st_ctim.tv_nsec)).rightJustified(9, '0'));
                ASSERT_TRUE(writeFile(stamp, text));
            }
        }
        // A file changed with its time kept is found by its digest alone.
        EXPECT_EQ(d.ready("core", MLRC_QUICK), c.seen == Full);
        EXPECT_FALSE(d.ready("core", MLRC_FULL));
        QString why;
        ASSERT_EQ(d.make("core", &why, c.seen == Full ? MLRC_FULL : MLRC_QUICK), MLRC_READY) << why.toStdString();
        EXPECT_EQ(readFile(lib), QByteArray(3000, 'a'));
        EXPECT_TRUE(d.ready("core", MLRC_FULL));
        EXPECT_EQ(contents(d.build()), QStringList{QStringLiteral("core")});
    }
}

// A file whose time changed but whose bytes did not (a program that only
// read it and put its times back) still serves, and the stamp takes its
// new time, so that the next check is a quick one again.
TEST(RuntimeCache, AFileWhoseTimeAloneChangedServesAndIsStampedAgain)
{
    Disc d(goodBuild());
    ASSERT_EQ(d.make("core"), MLRC_READY);
    const QString lib = d.part() + QStringLiteral("/lib/libone.so");
    const QString stamp = d.part() + QStringLiteral("/" MLRC_STAMP);
    const QByteArray before = readFile(stamp);
    ASSERT_EQ(::chmod(bytes(lib).constData(), 0600), 0);
    ASSERT_EQ(::chmod(bytes(lib).constData(), 0644), 0);
    EXPECT_TRUE(d.ready("core", MLRC_QUICK));
    const QByteArray after = readFile(stamp);
    EXPECT_NE(after, before);
    struct stat st {};
    ASSERT_EQ(::stat(bytes(lib).constData(), &st), 0);
    const QByteArray time = QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' +
                            QByteArray::number(qlonglong(st.st_ctim.tv_nsec)).rightJustified(9, '0');
    EXPECT_TRUE(after.contains("file 3000 " + time + ' ' + sha256(QByteArray(3000, 'a')) + " lib/libone.so\n"))
        << after.toStdString();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(d.ready("core", MLRC_FULL));
}

// Runs `body` in a child process and returns its wait status.
template<typename Body>
int inChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

int g_steps = 0;
int g_killAt = 0;
void countStep(const char *)
{
    if (++g_steps == g_killAt)
        ::raise(SIGKILL);
}

TEST(RuntimeCache, AMakerKilledAtEachStepLeavesNoHalfPartAndTheNextMakesIt)
{
    int steps = 0;
    {
        Disc d(goodBuild());
        mlrc_set_step_hook(countStep);
        g_steps = 0;
        g_killAt = -1;
        ASSERT_EQ(d.make(), MLRC_READY);
        mlrc_set_step_hook(nullptr);
        steps = g_steps;
    }
    ASSERT_GE(steps, 6);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        Disc d(goodBuild());
        const int status = inChild([&] {
            mlrc_set_step_hook(countStep);
            g_steps = 0;
            g_killAt = k;
            d.make();
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const bool placed = d.ready();
        // Killed before the rename: the part is not there at all.
        EXPECT_EQ(placed, k == steps) << contents(d.build()).join(QLatin1Char(' ')).toStdString();
        if (!placed) {
            EXPECT_FALSE(QFileInfo::exists(d.part()));
        }
        // The killed maker's temporary folder is cleared as its lock is free.
        mlrc_clear_stale(bytes(d.cache()).constData(), d.b.build.constData(), 30, ::time(nullptr));
        QString why;
        ASSERT_EQ(d.make("core", &why), MLRC_READY) << why.toStdString();
        EXPECT_EQ(contents(d.build()), QStringList{QStringLiteral("core")});
    }
}

TEST(RuntimeCache, MakersAtOnceLeaveOneWholePart)
{
    QByteArray big;
    for (int i = 0; i < 200; ++i)
        big += entry("lib/file" + QByteArray::number(i), QByteArray(20000 + i, char('a' + i % 26)));
    Disc d(Build(big, goodMedia()));
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(d.make() == MLRC_READY ? 0 : 1);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(d.ready("core", MLRC_FULL));
    EXPECT_EQ(contents(d.build()), QStringList{QStringLiteral("core")});
    EXPECT_EQ(readFile(d.part() + QStringLiteral("/lib/file199")), QByteArray(20199, char('a' + 199 % 26)));
}

void setAge(const QString &path, int days)
{
    const time_t t = ::time(nullptr) - time_t(days) * 24 * 3600;
    const utimbuf times{t, t};
    ::utime(bytes(path).constData(), &times);
}

TEST(RuntimeCache, StaleFoldersAreClearedAndLiveOnesKept)
{
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("runtime"));
    auto folder = [&cache](const QString &name) {
        const QString path = cache + QLatin1Char('/') + name;
        QDir().mkpath(path + QStringLiteral("/core"));
        return path;
    };
    const QString current = folder(QStringLiteral("aaaaaaaaaaaaaaaa"));
    setAge(current, 90);
    const QString recent = folder(QStringLiteral("bbbbbbbbbbbbbbbb"));
    mlrc_touch_used(bytes(recent).constData());
    setAge(recent + QStringLiteral("/.used"), 29);
    const QString old = folder(QStringLiteral("cccccccccccccccc"));
    mlrc_touch_used(bytes(old).constData());
    setAge(old + QStringLiteral("/.used"), 31);
    // Used today though the folder itself is old.
    const QString usedToday = folder(QStringLiteral("dddddddddddddddd"));
    setAge(usedToday, 90);
    mlrc_touch_used(bytes(usedToday).constData());
    const QString notOurs = folder(QStringLiteral("not-a-build"));
    setAge(notOurs, 90);
    // In the current build: a temporary folder whose maker ended, one whose
    // maker still works (holds its lock), and a leftover of a removal.
    const QString dead = current + QStringLiteral("/.media.tmp-AAAAAA");
    ASSERT_TRUE(writeFile(dead + QStringLiteral("/.lock"), {}));
    const QString alive = current + QStringLiteral("/.web.tmp-BBBBBB");
    ASSERT_TRUE(writeFile(alive + QStringLiteral("/.lock"), {}));
    const int held = ::open(bytes(alive + QStringLiteral("/.lock")).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const QString gone = current + QStringLiteral("/.core.gone-CCCCCC");
    ASSERT_TRUE(writeFile(gone + QStringLiteral("/lib/x"), "x"));

    mlrc_clear_stale(bytes(cache).constData(), "aaaaaaaaaaaaaaaa", 30, ::time(nullptr));
    ::close(held);
    EXPECT_TRUE(QFileInfo::exists(current + QStringLiteral("/core")));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(usedToday));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(alive));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(contents(cache), (QStringList{QStringLiteral("aaaaaaaaaaaaaaaa"), QStringLiteral("bbbbbbbbbbbbbbbb"),
                                            QStringLiteral("dddddddddddddddd"), QStringLiteral("not-a-build")}));
}

TEST(RuntimeCache, PacksListsAreCheckedLineByLine)
{
    const QByteArray head = "menuloom-packs 1\nbuild 0011223344556677\n";
    const QByteArray core = "core core-0123456789abcdef.pack\n";
    const QByteArray digest = "sha256 core 0123456789abcdef" + QByteArray(48, '7') + '\n';
    const struct {
        QByteArray text;
        bool ok;
    } cases[] = {
        {head + core, true},
        {head + core + "media media-0123456789abcdef.pack\nweb web-0123456789abcdef.pack\nlater line for later lists\n",
         true},
        {head + core + digest, true},
        {head + core + "later line\n" + digest, true},
        {"menuloom-packs 2\nbuild 0011223344556677\n" + core, false},
        {"menuloom-packs 1\n" + core, false},
        {head, false},
        {head + "core ../core-0123456789abcdef.pack\n", false},
        {head + "core media-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\nbuild 00112233445566\n" + core, false},
        {"menuloom-packs 1\nbuild ../../../../tmp\n" + core, false},
        {head + "core core-0123456789ABCDEF.pack\n", false},
        {head + core + core, false},
        {head + core + "sha256 core ffffffffffffffff" + QByteArray(48, '7') + '\n', false},
        {head + core + digest + digest, false},
        {head + core + "sha256 media 0123456789abcdef" + QByteArray(48, '7') + '\n', false},
        {head + core + "sha256 core 0123456789abcdef" + QByteArray(47, '7') + '\n', false},
        {head + core + "sha256 core 0123456789abcdef" + QByteArray(48, 'A') + '\n', false},
        {head + core + "sha256 core\n", false},
        {head + core + QByteArray("x\0y\n", 4), false},
        {head + core + QByteArray(5000, 'x'), false},
        {"", false},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.text.left(300).toStdString());
        mlrc_packs packs;
        char why[MLRC_WHY_SIZE] = {};
        EXPECT_EQ(bool(mlrc_parse_packs_list(t.text.constData(), size_t(t.text.size()), &packs, why, sizeof why)),
                  t.ok)
            << why;
        if (t.ok) {
            EXPECT_STREQ(packs.build, "0011223344556677");
            EXPECT_STREQ(mlrc_pack_of(&packs, "core"), "core-0123456789abcdef.pack");
            if (t.text.contains("sha256")) {
                EXPECT_EQ(QByteArray(mlrc_digest_of(&packs, "core")), digest.mid(12, 64));
            } else {
                EXPECT_EQ(mlrc_digest_of(&packs, "core"), nullptr);
            }
        } else {
            EXPECT_STRNE(why, "");
        }
    }
    // A list that is not there.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("AutoRunRuntime")));
    char why[MLRC_WHY_SIZE] = {};
    const int disc = mlrc_open_disc(bytes(dir.path()).constData(), why, sizeof why);
    mlrc_packs packs;
    int refused = 0;
    EXPECT_FALSE(mlrc_read_list_on_disc(disc, "AutoRunRuntime", &packs, &refused, why, sizeof why));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(QString::fromLocal8Bit(why).contains(QStringLiteral("cannot be read"))) << why;
    ::close(disc);
}

// The places of the cache are looked at without writing anything; the one
// under the temporary folder serves only when its folder is the user's own.
TEST(RuntimeCache, TheCachesPlacesAreLookedAtWithoutWriting)
{
    QTemporaryDir dir;
    const QByteArray home = bytes(dir.filePath(QStringLiteral("home")));
    const QByteArray tmp = bytes(dir.filePath(QStringLiteral("tmp")));
    QDir().mkpath(QString::fromLocal8Bit(tmp));
    const QByteArray keptHome = qgetenv("HOME"), keptTmp = qgetenv("TMPDIR"), keptXdg = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", home);
    qputenv("TMPDIR", tmp);
    qunsetenv("XDG_CACHE_HOME");
    mlrc_place places[4];
    const int count = mlrc_cache_places(places, 4);
    qputenv("HOME", keptHome);
    keptTmp.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", keptTmp);
    if (!keptXdg.isEmpty())
        qputenv("XDG_CACHE_HOME", keptXdg);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(QByteArray(places[0].folder), home + "/.cache/menuloom/runtime");
    const QByteArray own = tmp + "/menuloom-" + QByteArray::number(::getuid());
    EXPECT_EQ(QByteArray(places[1].folder), own + "/runtime");
    EXPECT_TRUE(mlrc_place_runs_programs(&places[0]));
    EXPECT_FALSE(mlrc_place_is_own(&places[1]));
    EXPECT_TRUE(contents(QString::fromLocal8Bit(tmp)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(home)));
    char why[MLRC_WHY_SIZE] = {};
    ASSERT_TRUE(mlrc_make_place(&places[1], why, sizeof why)) << why;
    EXPECT_TRUE(mlrc_place_is_own(&places[1]));
    struct stat st {};
    ASSERT_EQ(::stat(own.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Another user's folder of that name is not taken.
    ASSERT_EQ(::chown(own.constData(), 65534, 65534), ::getuid() == 0 ? 0 : -1);
    if (::getuid() == 0) {
        EXPECT_FALSE(mlrc_place_is_own(&places[1]));
        EXPECT_FALSE(mlrc_make_place(&places[1], why, sizeof why));
    }
}

// The player's own use: the media part comes from the disc's packs into
// the runtime folder the starter named, once, checked against the digest
// the core part gives it; a part the disc does not carry is told. In a
// test program of its own, as the first answer is kept for the program's
// life (and this one's other tests load the media module on the
// machine's libraries).
TEST(RuntimeCache, ThePlayerPreparesAPartOnceFromTheDiscsPacks)
{
    const QByteArray alone = qgetenv("MENULOOM_TEST_PREPARE_ALONE");
    if (alone.isEmpty()) {
        for (const char *which : {"genuine", "replaced"}) {
            SCOPED_TRACE(which);
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MENULOOM_TEST_PREPARE_ALONE"), QString::fromLatin1(which));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=RuntimeCache.ThePlayerPreparesAPartOnceFromTheDiscsPacks")});
            ASSERT_TRUE(child.waitForFinished(60000));
            const QString out = QString::fromUtf8(child.readAll());
            EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
        }
        return;
    }
    Disc d(goodBuild());
    ASSERT_EQ(d.make("core"), MLRC_READY);
    if (alone == "replaced")
        writeFile(d.pack("media"), pack(entry("lib/libmedia.so", "planted")));
    qputenv("MENULOOM_RUNTIME", bytes(d.build()));
    qputenv("MENULOOM_RUNTIME_PACKS", bytes(d.runtime()));
    QString why;
    if (alone == "replaced") {
        EXPECT_FALSE(prepareRuntimePart(RuntimePart::Media, &why));
        EXPECT_TRUE(why.startsWith(QStringLiteral("the disc is damaged"))) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(d.part("media")));
        return;
    }
    EXPECT_TRUE(prepareRuntimePart(RuntimePart::Media, &why)) << why.toStdString();
    EXPECT_EQ(readFile(d.part("media") + QStringLiteral("/plugins/multimedia/libplugin.so")), QByteArray("plugin"));
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(d.part("media") + QStringLiteral("/plugins")));
    // Later calls give the first answer without reading the disc again.
    ASSERT_TRUE(QDir(d.runtime()).removeRecursively());
    EXPECT_TRUE(prepareRuntimePart(RuntimePart::Media, &why));
    EXPECT_FALSE(prepareRuntimePart(RuntimePart::Web, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("cannot be read"))) << why.toStdString();
    qunsetenv("MENULOOM_RUNTIME");
    qunsetenv("MENULOOM_RUNTIME_PACKS");
}

TEST(RuntimeCache, ProgramsThePlayerStartsGetTheMachinesOwnEnvironment)
{
    qputenv("FONTCONFIG_FILE", "/etc/fonts/users-own.conf");
    qunsetenv("GST_PLUGIN_SYSTEM_PATH_1_0");
    qputenv("MENULOOM_STARTED_AS", "/media/disc/autorun.exe");
    setRuntimeVariable("FONTCONFIG_FILE", "/cache/core/fonts/fonts.conf");
    setRuntimeVariable("GST_PLUGIN_SYSTEM_PATH_1_0", "/cache/media/gstreamer");
    setRuntimeVariable("FONTCONFIG_FILE", "/cache/core/fonts/other.conf");
    EXPECT_EQ(qgetenv("FONTCONFIG_FILE"), QByteArray("/cache/core/fonts/other.conf"));
    const QProcessEnvironment env = machineEnvironment();
    EXPECT_EQ(env.value(QStringLiteral("FONTCONFIG_FILE")), QStringLiteral("/etc/fonts/users-own.conf"));
    EXPECT_FALSE(env.contains(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0")));
    EXPECT_FALSE(env.contains(QStringLiteral("MENULOOM_STARTED_AS")));
    EXPECT_EQ(startedAsProgram(), QStringLiteral("/media/disc/autorun.exe"));
    qunsetenv("MENULOOM_STARTED_AS");
    EXPECT_EQ(startedAsProgram(), QStringLiteral("/proc/self/exe"));
    qunsetenv("FONTCONFIG_FILE");
    qunsetenv("GST_PLUGIN_SYSTEM_PATH_1_0");
}

} // namespace
