// The runtime's packs unpacked into the cache: a part is made whole or not
// at all, from archives that hold only files inside the part; a part that
// lost a file is made again; two makers at once and a maker killed at any
// step leave one whole part; stale folders are cleared; and the programs
// the player starts get the machine's own environment back.
#include "platform/RuntimeParts.h"

#include "RuntimeCache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zstd.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// One ustar entry: its header and its data padded to 512 bytes.
QByteArray entry(const QByteArray &name, const QByteArray &data, char type = '0', const QByteArray &link = {},
                 int mode = 0644)
{
    QByteArray h(512, '\0');
    auto put = [&h](int at, const QByteArray &v) { std::memcpy(h.data() + at, v.constData(), size_t(v.size())); };
    QByteArray base = name, prefix;
    if (name.size() > 100) {
        const int cut = name.lastIndexOf('/', 155);
        prefix = name.left(cut);
        base = name.mid(cut + 1);
    }
    put(0, base);
    put(100, QByteArray::number(mode, 8).rightJustified(7, '0'));
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(data.size(), 8).rightJustified(11, '0'));
    put(136, "00000000000");
    h[156] = type;
    put(157, link);
    put(257, QByteArray("ustar\0" "00", 8));
    put(345, prefix);
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h)
        sum += uchar(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    QByteArray padded = data;
    padded.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return h + padded;
}

QByteArray endOfArchive()
{
    return QByteArray(1024, '\0');
}

QByteArray compress(const QByteArray &tar)
{
    QByteArray out(int(ZSTD_compressBound(size_t(tar.size()))), '\0');
    ZSTD_CCtx *c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    const size_t n = ZSTD_compress2(c, out.data(), size_t(out.size()), tar.constData(), size_t(tar.size()));
    ZSTD_freeCCtx(c);
    out.resize(int(n));
    return out;
}

QByteArray goodArchive()
{
    return entry("lib/libone.so", QByteArray(3000, 'a')) + entry("player", "#!/bin/sh\n", '0', {}, 0755) +
           entry("empty", {}) + entry("fonts/default/face.ttf", "face") + endOfArchive();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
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

const char kPack[] = "core-0123456789abcdef.pack";

struct Cache {
    QTemporaryDir dir;
    QString pack() const { return dir.filePath(QString::fromLatin1(kPack)); }
    QString build() const { return dir.filePath(QStringLiteral("cache/0011223344556677")); }
    QString part() const { return build() + QStringLiteral("/core"); }
    bool ensure(QString *why = nullptr) const
    {
        char text[MLRC_WHY_SIZE] = {};
        const bool ok = mlrc_ensure_part(bytes(build()).constData(), "core", bytes(pack()).constData(), text, sizeof text);
        if (why)
            *why = QString::fromLocal8Bit(text);
        return ok;
    }
};

TEST(RuntimeCache, AWholePackIsUnpackedWithItsModesAndAStampWrittenLast)
{
    Cache c;
    ASSERT_TRUE(writeFile(c.pack(), compress(goodArchive())));
    QString why;
    ASSERT_TRUE(c.ensure(&why)) << why.toStdString();
    EXPECT_EQ(readFile(c.part() + QStringLiteral("/lib/libone.so")), QByteArray(3000, 'a'));
    EXPECT_EQ(readFile(c.part() + QStringLiteral("/fonts/default/face.ttf")), QByteArray("face"));
    EXPECT_TRUE(QFileInfo(c.part() + QStringLiteral("/empty")).isFile());
    EXPECT_TRUE(QFileInfo(c.part() + QStringLiteral("/player")).isExecutable());
    EXPECT_FALSE(QFileInfo(c.part() + QStringLiteral("/lib/libone.so")).isExecutable());
    EXPECT_TRUE(mlrc_part_is_whole(bytes(c.part()).constData(), kPack));
    EXPECT_FALSE(mlrc_part_is_whole(bytes(c.part()).constData(), "core-ffffffffffffffff.pack"));
    // Only the part beside the build's use stamp: no temporary folder.
    EXPECT_EQ(contents(c.build()), QStringList{QStringLiteral("core")});
}

// Each archive is refused as a whole: nothing is put in place, nothing is
// written outside the cache, and no temporary folder stays.
TEST(RuntimeCache, HostileOrDamagedArchivesAreRefusedAndLeaveNothing)
{
    const QByteArray good = goodArchive();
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
        {"climbing name", compress(entry("../escaped", "x") + endOfArchive()), "outside"},
        {"climbing inside", compress(entry("lib/../../escaped", "x") + endOfArchive()), "outside"},
        {"absolute name", compress(entry("/tmp/escaped", "x") + endOfArchive()), "outside"},
        {"dot name", compress(entry("./lib/a", "x") + endOfArchive()), "outside"},
        {"climbing folder", compress(entry("../up", {}, '5') + endOfArchive()), "outside"},
        {"symbolic link", compress(entry("lib/link", {}, '2', "/etc/passwd") + endOfArchive()), "link"},
        {"hard link", compress(entry("lib/link", {}, '1', "player") + endOfArchive()), "link"},
        {"device", compress(entry("lib/dev", {}, '3') + endOfArchive()), "special"},
        {"the stamp's own name", compress(entry(MLRC_STAMP, "menuloom-part 1\n") + endOfArchive()), "outside"},
        {"a file twice", compress(entry("lib/a", "x") + entry("lib/a", "y") + endOfArchive()), "cannot be written"},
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
        Cache c;
        ASSERT_TRUE(writeFile(c.pack(), t.pack));
        QString why;
        EXPECT_FALSE(c.ensure(&why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(t.reason))) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.part()));
        EXPECT_TRUE(contents(c.build()).isEmpty()) << contents(c.build()).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.dir.filePath(QStringLiteral("escaped"))));
        EXPECT_FALSE(QFileInfo::exists(c.dir.filePath(QStringLiteral("cache/escaped"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped")));
    }
}

TEST(RuntimeCache, APartThatLostAFileOrPartOfOneIsMadeAgain)
{
    for (const char *damage : {"removed", "shortened", "stamp cut", "empty place holder"}) {
        SCOPED_TRACE(damage);
        Cache c;
        ASSERT_TRUE(writeFile(c.pack(), compress(goodArchive())));
        ASSERT_TRUE(c.ensure());
        const QString lib = c.part() + QStringLiteral("/lib/libone.so");
        if (std::strcmp(damage, "empty place holder") == 0) {
            // As the starter leaves a part not made yet: its lib folder alone.
            ASSERT_TRUE(QDir(c.part()).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(c.part() + QStringLiteral("/lib")));
        } else if (std::strcmp(damage, "removed") == 0) {
            ASSERT_TRUE(QFile::remove(lib));
        } else if (std::strcmp(damage, "shortened") == 0) {
            ASSERT_TRUE(QFile::resize(lib, 100));
        } else {
            const QString stamp = c.part() + QStringLiteral("/" MLRC_STAMP);
            const QByteArray text = readFile(stamp);
            ASSERT_TRUE(writeFile(stamp, text.left(text.indexOf("end"))));
        }
        EXPECT_FALSE(mlrc_part_is_whole(bytes(c.part()).constData(), kPack));
        QString why;
        ASSERT_TRUE(c.ensure(&why)) << why.toStdString();
        EXPECT_EQ(readFile(lib), QByteArray(3000, 'a'));
        EXPECT_TRUE(mlrc_part_is_whole(bytes(c.part()).constData(), kPack));
        EXPECT_EQ(contents(c.build()), QStringList{QStringLiteral("core")});
    }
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
        Cache c;
        ASSERT_TRUE(writeFile(c.pack(), compress(goodArchive())));
        mlrc_set_step_hook(countStep);
        g_steps = 0;
        g_killAt = -1;
        ASSERT_TRUE(c.ensure());
        mlrc_set_step_hook(nullptr);
        steps = g_steps;
    }
    ASSERT_GE(steps, 5);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        Cache c;
        ASSERT_TRUE(writeFile(c.pack(), compress(goodArchive())));
        const int status = inChild([&] {
            mlrc_set_step_hook(countStep);
            g_steps = 0;
            g_killAt = k;
            c.ensure();
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const bool placed = mlrc_part_is_whole(bytes(c.part()).constData(), kPack);
        // Killed before the rename: the part is not there at all.
        EXPECT_EQ(placed, k == steps) << contents(c.build()).join(QLatin1Char(' ')).toStdString();
        if (!placed) {
            EXPECT_FALSE(QFileInfo::exists(c.part()));
        }
        // The killed maker's temporary folder is cleared as its lock is free.
        mlrc_clear_stale(bytes(c.dir.filePath(QStringLiteral("cache"))).constData(), "0011223344556677", 30,
                         ::time(nullptr));
        QString why;
        ASSERT_TRUE(c.ensure(&why)) << why.toStdString();
        EXPECT_EQ(contents(c.build()), QStringList{QStringLiteral("core")});
    }
}

TEST(RuntimeCache, MakersAtOnceLeaveOneWholePart)
{
    Cache c;
    QByteArray big;
    for (int i = 0; i < 200; ++i)
        big += entry("lib/file" + QByteArray::number(i), QByteArray(20000 + i, char('a' + i % 26)));
    ASSERT_TRUE(writeFile(c.pack(), compress(big + endOfArchive())));
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(c.ensure() ? 0 : 1);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(mlrc_part_is_whole(bytes(c.part()).constData(), kPack));
    EXPECT_EQ(contents(c.build()), QStringList{QStringLiteral("core")});
    EXPECT_EQ(readFile(c.part() + QStringLiteral("/lib/file199")), QByteArray(20199, char('a' + 199 % 26)));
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
    const struct {
        const char *text;
        bool ok;
    } cases[] = {
        {"menuloom-packs 1\nbuild 0011223344556677\ncore core-0123456789abcdef.pack\n", true},
        {"menuloom-packs 1\nbuild 0011223344556677\ncore core-0123456789abcdef.pack\nmedia media-0123456789abcdef.pack\n"
         "web web-0123456789abcdef.pack\nlater line for later lists\n",
         true},
        {"menuloom-packs 2\nbuild 0011223344556677\ncore core-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\ncore core-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\nbuild 0011223344556677\n", false},
        {"menuloom-packs 1\nbuild 0011223344556677\ncore ../core-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\nbuild 0011223344556677\ncore media-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\nbuild 00112233445566\ncore core-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\nbuild ../../../../tmp\ncore core-0123456789abcdef.pack\n", false},
        {"menuloom-packs 1\nbuild 0011223344556677\ncore core-0123456789ABCDEF.pack\n", false},
        {"", false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("packs.list"));
    for (const auto &t : cases) {
        SCOPED_TRACE(t.text);
        ASSERT_TRUE(writeFile(path, t.text));
        mlrc_packs packs;
        char why[MLRC_WHY_SIZE] = {};
        EXPECT_EQ(bool(mlrc_read_packs_list(bytes(path).constData(), &packs, why, sizeof why)), t.ok) << why;
        if (t.ok) {
            EXPECT_STREQ(packs.build, "0011223344556677");
            EXPECT_STREQ(mlrc_pack_of(&packs, "core"), "core-0123456789abcdef.pack");
        }
    }
    mlrc_packs packs;
    char why[MLRC_WHY_SIZE] = {};
    EXPECT_FALSE(mlrc_read_packs_list(bytes(dir.filePath(QStringLiteral("none"))).constData(), &packs, why, sizeof why));
    EXPECT_TRUE(QString::fromLocal8Bit(why).contains(QStringLiteral("cannot be read")));
}

// The player's own use: the media part comes from the disc's packs into
// the runtime folder the starter named, once; a part the disc does not
// carry is told. In a test program of its own, as the first answer is kept
// for the program's life (and this one's other tests load the media
// module on the machine's libraries).
TEST(RuntimeCache, ThePlayerPreparesAPartOnceFromTheDiscsPacks)
{
    if (!qEnvironmentVariableIsSet("MENULOOM_TEST_PREPARE_ALONE")) {
        QProcess alone;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MENULOOM_TEST_PREPARE_ALONE"), QStringLiteral("1"));
        alone.setProcessEnvironment(env);
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RuntimeCache.ThePlayerPreparesAPartOnceFromTheDiscsPacks")});
        ASSERT_TRUE(alone.waitForFinished(60000));
        const QString out = QString::fromUtf8(alone.readAll());
        EXPECT_EQ(alone.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
        return;
    }
    QTemporaryDir dir;
    const QString packs = dir.filePath(QStringLiteral("disc/AutoRunRuntime"));
    const QString runtime = dir.filePath(QStringLiteral("cache/0011223344556677"));
    ASSERT_TRUE(writeFile(packs + QStringLiteral("/media-00000000000000aa.pack"),
                          compress(entry("plugins/multimedia/libplugin.so", "plugin") + endOfArchive())));
    ASSERT_TRUE(writeFile(packs + QStringLiteral("/packs.list"),
                          "menuloom-packs 1\nbuild 0011223344556677\ncore core-0123456789abcdef.pack\n"
                          "media media-00000000000000aa.pack\n"));
    qputenv("MENULOOM_RUNTIME", bytes(runtime));
    qputenv("MENULOOM_RUNTIME_PACKS", bytes(packs));
    QString why;
    EXPECT_TRUE(prepareRuntimePart(RuntimePart::Media, &why)) << why.toStdString();
    EXPECT_EQ(readFile(runtime + QStringLiteral("/media/plugins/multimedia/libplugin.so")), QByteArray("plugin"));
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(runtime + QStringLiteral("/media/plugins")));
    // Later calls give the first answer without reading the disc again.
    ASSERT_TRUE(QDir(packs).removeRecursively());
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
