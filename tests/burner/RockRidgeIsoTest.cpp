// The Rock Ridge entries of a saved image as independent readers see them:
// programs keep their execute bits, other files and folders get the modes
// a desktop needs, long and extension-less names come back whole.
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

// An empty string means that the program is not on the PATH. SetUp relies on this to skip the
// tests instead of failing them.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Both output channels come back as one text, so a reader's error message shows up in the failure
// text of the test that called it. The call blocks for up to 60 seconds; the exit code is stored
// only when the caller passes a place for it.
QString run(const QString &program, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool(program), args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The mask drops the file type and leaves the permission bits, so a regular file of mode 0644
// gives 0644 and not 0100644. A path that can't be examined gives -1, which equals no mode, so a
// missing file fails the comparison.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// "-rwxr-xr-x" and the like, by path below the image's root.
std::map<QString, QString> listedModes(const QString &listing, const QRegularExpression &line)
{
    // The pattern must capture the mode as group 1 and the path as group 2. Lines that don't
    // match, such as the reader's own messages, are passed over.
    std::map<QString, QString> out;
    for (const QString &l : listing.split('\n')) {
        const auto m = line.match(l);
        if (m.hasMatch())
            out[m.captured(2)] = m.captured(1);
    }
    return out;
}

// SetUp builds a source folder with chosen modes and saves it once per test; each test then reads
// the finished image with one reader and compares it with the same expectations.
class RockRidgeIso : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString cd, iso;
    QString deepDir;
    QString longName;

    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no test meets an image that
        // was never built.
        if (tool("isoinfo").isEmpty() || tool("xorriso").isEmpty() || tool("7z").isEmpty())
            GTEST_SKIP() << "isoinfo, xorriso or 7z not installed";
        cd = tmp.filePath("cd");
        // The player as copied into the CD root, not marked executable.
        writeFile(cd + "/autorun.exe", "player");
        ::chmod(QFile::encodeName(cd + "/autorun.exe").constData(), 0644);
        writeFile(cd + "/Programs/start", "#!/bin/sh\necho started\n");
        ::chmod(QFile::encodeName(cd + "/Programs/start").constData(), 0755);
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the E would become part of the escape. Only the owner may execute this file, yet it is
        // expected as 0755 in the image.
        writeFile(cd + "/Programs/tool.bin", "\x7f" "ELF");
        ::chmod(QFile::encodeName(cd + "/Programs/tool.bin").constData(), 0700);
        // A private source file: 0600 must come out as 0644, or other users could not read it from
        // the disc.
        writeFile(cd + "/Read Me First.txt", "text");
        ::chmod(QFile::encodeName(cd + "/Read Me First.txt").constData(), 0600);
        // 109 characters, the longest name the image takes.
        longName = QString(105, QChar('n')) + ".txt";
        writeFile(cd + "/Names/" + longName, "long");
        // The leading slash lets the same string follow the source folder, the extraction folder
        // or nothing, as a path inside the image. With the nine levels added, the folder lies far
        // below the eight levels that plain ISO 9660 allows.
        deepDir = "/Deep";
        for (int i = 1; i <= 9; ++i)
            deepDir += QStringLiteral("/level %1").arg(i);
        writeFile(cd + deepDir + "/bottom.sh", "deep");
        ::chmod(QFile::encodeName(cd + deepDir + "/bottom.sh").constData(), 0750);
        // Saving comes last, since the image is planned from the files and modes found at that
        // moment.
        save();
    }
    // The assertions need a function returning void. A fatal failure here leaves only this
    // function, but it still keeps the test body from running.
    void save()
    {
        TMyCDB cdb;
        cdb.NewImage(60000, 2000);
        addFolderItems(cdb, cd.toStdString());
        bool ended = false;
        QString end = "not ended";
        // The handler is set before the save starts, and it stores the text before the flag,
        // because the wait below looks at the flag alone.
        cdb.OnWriteCd = [&](TMyCDB *, const QString &e) {
            end = e;
            ended = true;
        };
        iso = tmp.filePath("rr.iso");
        SaveIsoImage(&cdb, iso);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
        // An empty text means success; the starting value "not ended" can't be mistaken for it.
        ASSERT_EQ(end, "");
    }
    // What every reader must show: path -> mode.
    std::map<QString, QString> expected() const
    {
        // The modes are normalised, not copied: the source autorun.exe is 0644 but is expected to
        // be executable, and folders are expected without write permission.
        std::map<QString, QString> m{
            {"/autorun.exe", "-rwxr-xr-x"},
            {"/Programs/start", "-rwxr-xr-x"},
            {"/Programs/tool.bin", "-rwxr-xr-x"},
            {"/Read Me First.txt", "-rw-r--r--"},
            {"/Names/" + longName, "-rw-r--r--"},
            {deepDir + "/bottom.sh", "-rwxr-xr-x"},
            {"/Programs", "dr-xr-xr-x"},
            {"/Deep/level 1", "dr-xr-xr-x"},
            {deepDir, "dr-xr-xr-x"},
        };
        return m;
    }
    // Extra entries in the listing are ignored. A missing path ends the check at once, while a
    // wrong mode is reported and the loop goes on.
    void expectModes(const std::map<QString, QString> &got, const QString &log) const
    {
        for (const auto &[path, mode] : expected()) {
            const auto it = got.find(path);
            ASSERT_NE(it, got.end()) << path.toStdString() << "\n" << log.toStdString();
            EXPECT_EQ(it->second, mode) << path.toStdString();
        }
    }
};

TEST_F(RockRidgeIso, IsoinfoListsModesAndFullNames)
{
    const QString out = run("isoinfo", {"-R", "-l", "-i", iso});
    // "Directory listing of /Programs/" then one line per entry.
    std::map<QString, QString> got;
    QString dir;
    static const QRegularExpression head(R"(^Directory listing of (.*)/$)");
    // The name is what follows the bracketed numbers, up to trailing blanks, so "Read Me
    // First.txt" is captured with its spaces.
    static const QRegularExpression entry(R"(^([-d][-rwx]{9})\s+\d+\s+\d+\s+\d+\s+\d+\s+\S+\s+\d+\s+\d+\s+\[\s*\d+\s+\d+\]\s+(.*?)\s*$)");
    for (const QString &l : out.split('\n')) {
        if (const auto h = head.match(l); h.hasMatch()) {
            // Entry lines hold bare names, so the folder is remembered from its heading:
            // "/Programs" and "start" give "/Programs/start". The root's heading leaves an empty
            // string, which gives "/autorun.exe".
            dir = h.captured(1);
        } else if (const auto e = entry.match(l); e.hasMatch() && e.captured(2) != "." && e.captured(2) != "..") {
            got[dir + "/" + e.captured(2)] = e.captured(1);
        }
    }
    expectModes(got, out);
    EXPECT_TRUE(out.contains("Directory listing of " + deepDir + "/")) << out.toStdString();
}

TEST_F(RockRidgeIso, XorrisoListsModesAndFullNames)
{
    const QString out = run("xorriso", {"-indev", iso, "-find", "/", "-exec", "lsdl"});
    // Each line here holds the full path in quotes, so no folder has to be carried from line to
    // line.
    static const QRegularExpression line(R"(^([-d][-rwx]{9})\s+\d+\s+\S+\s+\S+\s+\d+\s+\S+\s+\d+\s+\S+\s+'(.*)'\s*$)");
    expectModes(listedModes(out, line), out);
}

TEST_F(RockRidgeIso, ExtractionKeepsTheModes)
{
    const QString out = tmp.filePath("x");
    int code = -1;
    // xorriso writes to the local file system only with osirrox switched on.
    const QString log = run("xorriso", {"-osirrox", "on", "-indev", iso, "-extract", "/", out}, &code);
    ASSERT_EQ(code, 0) << log.toStdString();
    EXPECT_EQ(modeOf(out + "/autorun.exe"), 0755);
    EXPECT_EQ(modeOf(out + "/Programs/start"), 0755);
    EXPECT_EQ(modeOf(out + "/Read Me First.txt"), 0644);
    EXPECT_EQ(modeOf(out + "/Names/" + longName), 0644);
    EXPECT_EQ(modeOf(out + deepDir + "/bottom.sh"), 0755);
    EXPECT_EQ(modeOf(out + "/Programs"), 0555);
    // The extracted program runs.
    QProcess p;
    // Starting the script directly needs its execute bit as well as its intact first line.
    p.start(out + "/Programs/start", {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.readAllStandardOutput(), "started\n");
    // Folders of 0555 are opened again so that the temporary folder can go.
    QDirIterator it(out, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0755);
}

TEST_F(RockRidgeIso, SevenZipKeepsTheContents)
{
    const QString out = tmp.filePath("7z");
    int code = -1;
    // The output folder must be joined to -o without a space, and -y answers any question, since
    // nobody is there to do so.
    const QString log = run("7z", {"x", "-y", "-o" + out, iso}, &code);
    ASSERT_EQ(code, 0) << log.toStdString();
    QFile f(out + "/Programs/start");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << log.toStdString();
    EXPECT_EQ(f.readAll(), "#!/bin/sh\necho started\n");
    QFile l(out + "/Names/" + longName);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    EXPECT_EQ(l.readAll(), "long");
    EXPECT_TRUE(QFile::exists(out + deepDir + "/bottom.sh"));
}

} // namespace
