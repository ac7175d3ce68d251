// The player that goes onto a disc: the "VeriDede.exe" built beside the
// designer and the modules the program carries have no debugging sections,
// and a project saved by a designer of a debug build gets the starter of
// its packs, without them too, as its "autorun.exe", which still plays.
#include "DiscPlayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The checks read ELF files by hand: the section table is walked in the file's bytes, and the
// names found are filtered for debugging sections. One test does this for files as they were
// built. The other copies the designer to a temporary folder, drives it there with a script of
// steps until it has saved a disc, checks the saved "autorun.exe" the same way and then runs it.
// Both of those runs go through one helper, which passes the hook and script in the environment
// and hands back the exit code and the output.
QString binDir() { return QStringLiteral(MENULOOM_TEST_BUILD_DIR); }

// An offset outside the bytes gives zero instead of a failure, and the header check in
// sectionNames turns those zeros into an empty list. The value is copied out because it may lie at
// an unaligned offset, and it is taken in the machine's own byte order.
template <typename T> T readAt(const QByteArray &bytes, qint64 offset)
{
    T value{};
    if (offset >= 0 && offset + qint64(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

// The section names of a 64-bit little-endian ELF file; empty when the file
// is no such file.
QStringList sectionNames(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = f.readAll();
    // The fifth byte must be 2 (64-bit) and the sixth 1 (little-endian), as the offsets below hold
    // for that layout alone. The literal is split because "E" would otherwise be read as a further
    // hex digit of "\x7f".
    if (!elf.startsWith("\x7f" "ELF\x02\x01"))
        return {};
    const auto shoff = readAt<quint64>(elf, 0x28);
    const auto shentsize = readAt<quint16>(elf, 0x3A);
    const auto shnum = readAt<quint16>(elf, 0x3C);
    const auto shstrndx = readAt<quint16>(elf, 0x3E);
    // A 64-bit section header takes 0x40 bytes. A file with no sections leaves here too, since no
    // index is below a count of zero.
    if (shentsize < 0x40 || shstrndx >= shnum)
        return {};
    // This is the file offset of the name table, held 0x18 bytes into that table's own header.
    // With headers from 1000, 64 bytes each, and index 5, it is read at 1000 + 320 + 24 = 1344.
    const qint64 strings = readAt<quint64>(elf, qint64(shoff + quint64(shstrndx) * shentsize + 0x18));
    QStringList names;
    for (quint16 i = 0; i < shnum; ++i) {
        const qint64 header = qint64(shoff + quint64(i) * shentsize);
        // A header starts with the offset of its name inside the name table, so the two are added.
        // One name outside the file drops the whole list, not just that entry.
        const qint64 at = strings + readAt<quint32>(elf, header);
        if (at < 0 || at >= elf.size())
            return {};
        // The length is bounded by the bytes left, so a last name without its terminating zero
        // stops at the end of the file.
        names << QString::fromLatin1(elf.constData() + at, int(qstrnlen(elf.constData() + at, uint(elf.size() - at))));
    }
    return names;
}

// An empty result also comes from a file that could not be parsed, so a caller that wants proof
// checks first that sectionNames found something.
QStringList debugSections(const QString &path)
{
    // The match is tied to the start of the name: ".debug_info", ".zdebug_info" and
    // ".gnu_debuglink" count, while ".symtab" does not.
    return sectionNames(path).filter(QRegularExpression(QStringLiteral("^\\.(z?debug_|gnu_debug)")));
}

// The copies are started as programs, so they need the execute permission of the original. An
// existing target makes it fail, as QFile::copy does not overwrite.
bool copyWithMode(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The exit code stays -1 for a run that crashed or was killed. `lines` holds standard output
// alone, while `all` adds standard error for failure messages.
struct ProgramRun {
    int exitCode = -1;
    QStringList lines;
    QString all;
};

ProgramRun runProgram(const QString &program, const QString &folder, const QString &hook, const QString &scriptVar,
               const QString &script, const QMap<QString, QString> &more = {})
{
    ProgramRun run;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Entries of `more` can replace the platform set above, but not the hook or the script, which
    // are inserted after them.
    for (auto it = more.begin(); it != more.end(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), hook);
    env.insert(scriptVar, script);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, {});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    run.all = out + QString::fromUtf8(p.readAllStandardError());
    run.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

TEST(PublishedPlayer, BuiltPlayerAndCarriedModulesHaveNoDebugSections)
{
    const QString player = QDir(binDir()).filePath(QStringLiteral("VeriDede.exe"));
    const QStringList sections = sectionNames(player);
    // Without this, a missing or unreadable player would pass the check for debugging sections,
    // having no names at all.
    ASSERT_FALSE(sections.isEmpty()) << player.toStdString();
    EXPECT_TRUE(sections.contains(QStringLiteral(".text")));
    EXPECT_EQ(debugSections(player), QStringList{});

    QDir modules(QDir(binDir()).filePath(QStringLiteral("../modules")));
    for (const QString &name : modules.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        const QString module = modules.filePath(name);
        ASSERT_FALSE(sectionNames(module).isEmpty()) << module.toStdString();
        EXPECT_EQ(debugSections(module), QStringList{}) << module.toStdString();
    }
}

TEST(PublishedPlayer, SaveNormalWritesThePlayerWithoutDebugSectionsAndItPlays)
{
    const QString built = QDir(binDir()).filePath(QStringLiteral("Menuloom.exe"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString designer = dir.filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(copyWithMode(built, designer));
    ASSERT_TRUE(copyWithMode(QDir(binDir()).filePath(QStringLiteral("VeriDede.exe")),
                             dir.filePath(QStringLiteral("VeriDede.exe"))));
    ASSERT_TRUE(discplayers::givePacks(dir.path()));
    const QString cd = dir.filePath(QStringLiteral("Disc"));
    ASSERT_TRUE(QDir().mkpath(cd));
    // The scripts and the player's cache live in a folder of their own, apart from the designer's
    // folder and the disc in it.
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    const QString steps = scripts.filePath(QStringLiteral("steps.txt"));
    ASSERT_TRUE(writeFile(steps, "wizard folder " + cd.toUtf8() +
                                     "\n"
                                     "wizard check CheckBox4\n"
                                     "wizard title Small Disc\n"
                                     "wizard finish\n"
                                     "command New2\n"
                                     "command Save2\n"));
    const ProgramRun made = runProgram(designer, dir.path(), QStringLiteral("designer"),
                                QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), steps);
    ASSERT_EQ(made.exitCode, 0) << made.all.toStdString();
    // The exit code alone would not show that the script got as far as the save.
    ASSERT_TRUE(made.lines.contains(QStringLiteral("done: Save2"))) << made.all.toStdString();

    const QString published = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    ASSERT_FALSE(sectionNames(published).isEmpty());
    EXPECT_EQ(debugSections(published), QStringList{});
    // The size says something only when the designer's build has debugging sections to lose;
    // otherwise the comparison is left out.
    if (!debugSections(built).isEmpty()) {
        EXPECT_LT(QFileInfo(published).size(), QFileInfo(built).size());
    }

    const QString play = scripts.filePath(QStringLiteral("play.txt"));
    ASSERT_TRUE(writeFile(play, "SplashPage=close\nclose\n"));
    const ProgramRun played =
        runProgram(published, cd, QStringLiteral("script"), QStringLiteral("MENULOOM_TEST_SCRIPT"), play,
                   discplayers::offscreenDiscVariables(scripts.filePath(QStringLiteral("cache"))));
    EXPECT_EQ(played.exitCode, 0) << played.all.toStdString();
    // The line for the main page shows that the player got its pages up, beyond merely starting
    // and exiting with 0.
    EXPECT_TRUE(played.lines.contains(QStringLiteral("shown: MainPage"))) << played.all.toStdString();
}

} // namespace
