// Saving an image as an ISO file through the reader and the writer thread,
// and the harness as a process.
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Tests fill the source folder, add it to cdb and call run, then judge the result by endText and
// the files left in tmp. The image, the log and the end flag are shared by all saves within one
// test.
struct Save : ::testing::Test {
    QTemporaryDir tmp;
    TMyCDB cdb;
    LogRecorder log;
    QString endText;
    // Nothing here sets this back, so a test that saves twice must clear it before the second
    // save.
    bool ended = false;
    // The sources live in a subfolder, so a listing of the files directly in tmp shows just what
    // the save left there.
    QString src() const { return tmp.filePath("cd"); }
    void SetUp() override
    {
        log.attach(cdb);
        cdb.Now = frozenTime;
        cdb.NewImage(600000, 20000);
        // The end marker goes into the same list as the log lines, so its position shows whether
        // anything was logged after the end.
        cdb.OnWriteCd = [this](TMyCDB *, const QString &e) {
            // Every log line arrives before the end.
            log.lines << QStringLiteral("<end>");
            endText = e;
            ended = true;
        };
    }
    // The result says only that the save ended within 20 seconds. Refused and failed saves return
    // true as well; endText tells them apart, being empty on success.
    bool run(const QString &target)
    {
        SaveIsoImage(&cdb, target);
        return QTest::qWaitFor([this] { return ended; }, 20000);
    }
};

TEST_F(Save, WritesEveryPlannedSector)
{
    writeFile(src() + "/a.txt", pattern(5000, 1));
    writeFile(src() + "/Data/b.bin", pattern(200000, 2));
    addFolderItems(cdb, src().toStdString());
    const QString out = tmp.filePath("out.iso");
    ASSERT_TRUE(run(out));
    EXPECT_EQ(endText, "");
    EXPECT_FALSE(BurnRunning());
    // The counter, the plan and the file size must agree, at 2048 bytes to the sector.
    EXPECT_EQ(cdb.BytesWritten.load(), cdb.SectorsToWrite() * 2048);
    EXPECT_EQ(QFileInfo(out).size(), cdb.SectorsToWrite() * 2048);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray iso = f.readAll();
    // The volume descriptors begin at sector 16; the identifier follows one type byte.
    EXPECT_EQ(iso.mid(16 * 2048 + 1, 5), QByteArray("CD001"));
    EXPECT_EQ(iso.mid(150 * 2048, 5000), pattern(5000, 1));
    // File data begins at sector 150. The 5000 bytes of a.txt take three sectors, the last one
    // partly filled, so b.bin starts at 153.
    EXPECT_EQ(iso.mid(153 * 2048, 200000), pattern(200000, 2));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.iso"});
}

// Opening a FIFO for reading can block until a writer appears, so it has to be left out during
// planning; a.txt is then the one entry.
TEST_F(Save, FolderWithAFifoIsSaved)
{
    writeFile(src() + "/a.txt", "a");
    ASSERT_EQ(::mkfifo((src() + "/pipe").toLocal8Bit().constData(), 0600), 0);
    addFolderItems(cdb, src().toStdString());
    ASSERT_TRUE(run(tmp.filePath("out.iso")));
    EXPECT_EQ(endText, "");
    EXPECT_EQ(log.lines.first(), "--- SKIPING; NOT A REGULAR FILE " + src() + "/pipe");
    EXPECT_EQ(cdb.EntryCount(), 1);
}

// The lister reports made-up sizes, so no huge file has to exist.
TEST_F(Save, AFileOf4GiBOrMoreRefusesTheWholeSave)
{
    FakeLister fs;
    fs.dir("/cd/");
    fs.add("/cd/small.txt", ListedEntry::Regular, 10);
    // This is 4294967296, one more than a 32-bit size field can hold. The cast comes before the
    // shift because shifting a plain int that far is undefined.
    fs.add("/cd/huge.bin", ListedEntry::Regular, int64_t(1) << 32);
    cdb.setLister(&fs);
    addFolderItems(cdb, "/cd/");
    const QString out = tmp.filePath("out.iso");
    ASSERT_TRUE(run(out));
    EXPECT_EQ(endText, "FILE OF 4 GB OR MORE CAN'T BE WRITTEN \"/cd/huge.bin\"");
    EXPECT_FALSE(QFileInfo::exists(out));
    // Said once, by the end of the save: the file is not "skipped".
    EXPECT_EQ(log.lines.filter("huge.bin"), QStringList()) << log.lines.join('\n').toStdString();
    EXPECT_EQ(cdb.LeftOut(), 0);
    // A new image starts clean.
    cdb.NewImage(600000, 20000);
    EXPECT_TRUE(cdb.ImageError.isEmpty());
}

TEST_F(Save, AnImageWithEntriesOfADiscIsNotSavedAsAFile)
{
    writeFile(src() + "/a.txt", pattern(3000, 1));
    addFolderItems(cdb, src().toStdString());
    TSearchRec old;
    old.Name = "old.txt";
    old.Size = 5000;
    // This one entry, inserted directly instead of coming from the folder, is what makes the save
    // refuse the whole image.
    ASSERT_TRUE(cdb.InsertFileEntry(cdb.RootDir, old, false, 160, std::string()));
    const QString out = tmp.filePath("out.iso");
    ASSERT_TRUE(run(out));
    EXPECT_EQ(endText, "AN IMPORTED SESSION CAN'T BE SAVED AS AN ISO FILE");
    EXPECT_FALSE(QFileInfo::exists(out));
}

// The mode is set explicitly, so the result doesn't depend on the umask. The size check shows that
// the old contents were really replaced.
TEST_F(Save, AReplacedFileKeepsItsPermissionsAndNoTemporaryIsLeft)
{
    writeFile(src() + "/a.txt", pattern(3000, 1));
    addFolderItems(cdb, src().toStdString());
    const QString out = tmp.filePath("out.iso");
    writeFile(out, "earlier");
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0640), 0);
    ASSERT_TRUE(run(out));
    EXPECT_EQ(endText, "");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_size, cdb.SectorsToWrite() * 2048);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.iso"});
}

// The parent folders don't exist, and the save is expected to report that and not to create them.
TEST_F(Save, UnwritableTarget)
{
    writeFile(src() + "/a.txt", "a");
    addFolderItems(cdb, src().toStdString());
    const QString target = tmp.filePath("no/such/folder/out.iso");
    ASSERT_TRUE(run(target));
    EXPECT_EQ(endText, "CAN'T CREATE FILE \"" + target + "\"");
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(Save, VanishedSourceEndsWithItsName)
{
    writeFile(src() + "/a.txt", "a");
    writeFile(src() + "/b.txt", "b");
    addFolderItems(cdb, src().toStdString());
    // Removing the file after planning leaves an entry in the image whose source can no longer be
    // opened.
    QFile::remove(src() + "/b.txt");
    const QString out = tmp.filePath("out.iso");
    writeFile(out, "earlier");
    ASSERT_TRUE(run(out));
    EXPECT_EQ(endText, "CAN'T OPEN FILE \"" + src() + "/b.txt\" OR FILE IS IN USES BY OTHER SOFTWARE");
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    // A failed save must leave an earlier file at the target with its old contents.
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
}

TEST_F(Save, SourcesThatChangeAfterPlanning)
{
    // Grown: the planned bytes go in and the log names the file.
    writeFile(src() + "/grows.txt", pattern(3000, 1));
    writeFile(src() + "/after.txt", pattern(100, 2));
    addFolderItems(cdb, src().toStdString());
    // The plan holds 3000 bytes while the file now has 9000. The comparison below relies on the
    // longer pattern starting with the same bytes as the shorter one.
    writeFile(src() + "/grows.txt", pattern(9000, 1));
    const QString out = tmp.filePath("out.iso");
    ASSERT_TRUE(run(out));
    EXPECT_EQ(endText, "");
    EXPECT_TRUE(log.lines.contains("--- FILE GREW WHILE BEING WRITTEN, ONLY ITS FIRST 3000 BYTES ARE ON THE DISC "
                                   + src() + "/grows.txt"))
        << log.lines.join('\n').toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray iso = f.readAll();
    EXPECT_EQ(iso.size(), cdb.SectorsToWrite() * 2048);
    const TFEntry *after = cdb.FindEntry(cdb.RootDir, "after.txt");
    const TFEntry *grows = cdb.FindEntry(cdb.RootDir, "grows.txt");
    ASSERT_TRUE(after && grows);
    // IsoExtent counts from FirstFileSector, so both are added before converting to bytes.
    const qint64 g = (cdb.FirstFileSector + grows->IsoExtent) * 2048;
    EXPECT_EQ(iso.mid(g, 3000), pattern(3000, 1));
    // 3000 bytes occupy two sectors, or 4096 bytes; the remaining 1096 must be zero and hold
    // nothing of the grown file.
    EXPECT_EQ(iso.mid(g + 3000, 2048 * 2 - 3000), QByteArray(2048 * 2 - 3000, '\0'));
    EXPECT_EQ(iso.mid((cdb.FirstFileSector + after->IsoExtent) * 2048, 100), pattern(100, 2));

    // Shrunk: the save fails with the file's name and leaves no image.
    cdb.NewImage(600000, 20000);
    // Without this, run would return at once on the flag of the first save, and endText would
    // still be the old one.
    ended = false;
    addFolderItems(cdb, src().toStdString());
    // The new plan counted 9000 bytes, so a file of 10 can't fill its place.
    writeFile(src() + "/grows.txt", pattern(10, 1));
    const QString out2 = tmp.filePath("out2.iso");
    ASSERT_TRUE(run(out2));
    EXPECT_EQ(endText, "CAN'T READ FILE \"" + src() + "/grows.txt\"");
    EXPECT_FALSE(QFileInfo::exists(out2));
}

// The abort follows the start directly, before the test waits for anything. Neither the target nor
// a temporary file may remain, and no log line may follow the end.
TEST_F(Save, AbortLeavesNoPartialFile)
{
    writeFile(src() + "/big.bin", pattern(32 * 1024 * 1024, 3));
    addFolderItems(cdb, src().toStdString());
    cdb.SetCacheSize(2097152);
    const QString out = tmp.filePath("out.iso");
    SaveIsoImage(&cdb, out);
    AbortBurn(&cdb);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended; }, 20000));
    EXPECT_EQ(endText, "OPERATION ABORTED BY USER");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(log.lines.last(), "<end>");
}

TEST_F(Save, AbortWhileWriting)
{
    writeFile(src() + "/big.bin", pattern(64 * 1024 * 1024, 4));
    addFolderItems(cdb, src().toStdString());
    const QString out = tmp.filePath("out.iso");
    SaveIsoImage(&cdb, out);
    // Waiting for the first written bytes puts the abort in the middle of the save. The second
    // condition stops the wait early if the save ends by itself, and the text check then fails.
    ASSERT_TRUE(QTest::qWaitFor([this] { return cdb.BytesWritten.load() > 0 || ended; }, 20000));
    AbortBurn(&cdb);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended; }, 20000));
    EXPECT_EQ(endText, "OPERATION ABORTED BY USER");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
}

QString harness()
{
    return QStringLiteral(MENULOOM_BIN_DIR "/menuloom_iso_harness");
}

TEST(Harness, FileSizeLimitGivesAWriteError)
{
    QTemporaryDir tmp;
    writeFile(tmp.filePath("cd/big.bin"), pattern(3 * 1024 * 1024, 5));
    const QString out = tmp.filePath("out.iso");
    writeFile(out, "earlier");
    QProcess p;
    // The modifier runs in the child between fork and exec, so the test process keeps its own
    // limits; the ignored signal and the limit both survive the exec. Exceeding the limit would
    // normally kill the process with SIGXFSZ; with the signal ignored, the write fails with an
    // error that the harness can report.
    p.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both 1 MiB, well below the 3 MiB source.
        struct rlimit lim {1024 * 1024, 1024 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    });
    p.start(harness(), {tmp.filePath("cd"), out, "LIMITED"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(text.contains("CAN'T WRITE FILE \"" + out + "\"")) << text.toStdString();
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"out.iso"});
}

TEST(Harness, SavesAndReports)
{
    QTemporaryDir tmp;
    writeFile(tmp.filePath("cd/a.txt"), "hello");
    QProcess p;
    p.start(harness(), {tmp.filePath("cd"), tmp.filePath("out.iso"), "LABEL"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << text.toStdString();
    // The newlines on both sides make this match a whole line, not a word within another message.
    EXPECT_TRUE(text.contains("\ndone\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("planning ")) << text.toStdString();
    // The five bytes of a.txt need a single sector; the rest of the 614400 bytes belongs to the
    // layout around it.
    EXPECT_EQ(QFileInfo(tmp.filePath("out.iso")).size(), 300 * 2048);
}

} // namespace
