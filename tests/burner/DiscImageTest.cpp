// The image model: adding folders and files, names, limits, deleting, and the
// skip, merge and rename lines of hazardous sources.
#include "ImageTestSupport.h"
#include "burner/ImageAdding.h"
#include "burner/ImageNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the image model against a made-up file system. SetUp points cdb at FakeLister, so a test
// declares folders and files with fs.dir and fs.add, adds them to the image, and then compares the
// tables, the dumpTree text and the recorded log lines. The image starts with room for 600000
// files and 20000 directories.
struct Image : ::testing::Test {
    TMyCDB cdb;
    FakeLister fs;
    LogRecorder log;
    void SetUp() override
    {
        // A fixed time keeps results independent of the day the tests run.
        cdb.Now = frozenTime;
        cdb.setLister(&fs);
        cdb.NewImage(600000, 20000);
        // Attached after NewImage, so log.lines holds what the test itself causes.
        log.attach(cdb);
    }
};

TEST_F(Image, NewImageHasTheRootOnly)
{
    ASSERT_NE(cdb.RootDir, nullptr);
    // The root is its own parent, so a walk up the tree has to stop on that equality and not on a
    // null Parent.
    EXPECT_EQ(cdb.RootDir->Parent, cdb.RootDir);
    EXPECT_EQ(cdb.RootDir->DirPath, "\\");
    EXPECT_EQ(cdb.RootDir->IsoName, "CD_ROOT");
    EXPECT_EQ(cdb.RootDir->JolietName, "CD Root Directory");
    // Both counts leave out the root, although RootDir exists.
    EXPECT_EQ(cdb.DirCount(), 0);
    EXPECT_EQ(cdb.EntryCount(), 0);
    EXPECT_EQ(cdb.Version(), "1.23");
    cdb.SetVersion("9");
    // SetVersion leaves the reported version as it was.
    EXPECT_EQ(cdb.Version(), "1.23");
}

TEST_F(Image, CacheSizeSetter)
{
    // Sizes are rounded down to a multiple of 2048 and raised to at least 2097152. 5000000 leaves
    // a remainder of 832 and is stored as 4999168; 4194305 loses one byte; 1000000 is below the
    // minimum and becomes 2097152.
    const std::pair<int, int> cases[] = {{1000000, 2097152}, {5000000, 5000000 - 5000000 % 2048},
                                         {2097152, 2097152}, {4194305, 4194304}};
    for (auto [in, stored] : cases) {
        cdb.SetCacheSize(in);
        EXPECT_EQ(cdb.CacheSize(), stored) << in;
    }
}

TEST_F(Image, DerivedDestinationWithLastPathElement)
{
    fs.dir("/proj/cd/Data/");
    fs.add("/proj/cd/Data/a.txt");
    fs.dir("/proj/cd/Data/Sub/");
    fs.add("/proj/cd/Data/Sub/b.txt");
    // With this flag the destination is made from the last folder of the source path:
    // /proj/cd/Data/ lands in \Data, and "proj" and "cd" do not appear on the disc.
    cdb.UseLastPathElement = true;
    EXPECT_EQ(cdb.AddFolder(cdb.RootDir, "/proj/cd/Data/", "*.*", 0x3F, true, true, false), 1);
    // Sub stands before a.txt in \DATA, and the order line has b.txt before a.txt: a folder's
    // subfolders are entered and filled before its own files are added.
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  DATA | Data | dir\n"
                             "\\DATA\n"
                             "  SUB | Sub | dir\n"
                             "  A.TXT | a.txt | 10\n"
                             "\\DATA\\SUB\n"
                             "  B.TXT | b.txt | 10\n"
                             "order: Data,Sub,b.txt,a.txt");
}

TEST_F(Image, DerivedDestinationKeepsTheWholePath)
{
    fs.dir("/a/");
    fs.dir("/a/b/");
    fs.add("/a/b/x.txt");
    // UseLastPathElement is not set here, so /a/b/ is rebuilt below the root as \a\b. The empty
    // mask still takes x.txt.
    cdb.AddFolder(cdb.RootDir, "/a/b/", "", 0x3F, true, true, false);
    ASSERT_NE(cdb.FindDir("\\A"), nullptr);
    ASSERT_NE(cdb.FindDir("\\a\\b\\"), nullptr);
    EXPECT_NE(cdb.FindEntry(cdb.FindDir("\\A\\B"), "X.TXT"), nullptr);
}

TEST_F(Image, EmptyFoldersDisappear)
{
    fs.dir("/cd/");
    fs.dir("/cd/Keep/");
    fs.add("/cd/Keep/f.txt");
    fs.dir("/cd/Keep/Empty/");
    fs.dir("/cd/Hollow/");
    fs.dir("/cd/Hollow/Inner/");
    fs.dir("/cd/Hollow/Inner/Deeper/");
    // The folders without a file at any depth are already gone when this returns. Hollow goes with
    // its two nested levels, while Keep stays because of f.txt and loses just its Empty subfolder.
    addFolderItems(cdb, "/cd/");
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  KEEP | Keep | dir\n"
                             "\\KEEP\n"
                             "  F.TXT | f.txt | 10\n"
                             "order: Keep,f.txt");
    // Made by name, a directory whose only content is empty directories goes too.
    TDEntry *a = cdb.AddDirByName(cdb.RootDir, "\\Outer\\", 0x10);
    // AddDirByName does not prune, so these two stay until RemoveEmptyDirs is called.
    cdb.AddDirByName(a, "In", 0x10);
    // Keep, Outer and In.
    EXPECT_EQ(cdb.DirCount(), 3);
    cdb.RemoveEmptyDirs();
    // Outer becomes empty only through the removal of In, so one call has to clear nested empty
    // directories as well.
    EXPECT_EQ(cdb.DirCount(), 1);
    EXPECT_EQ(cdb.FindDir("\\OUTER"), nullptr);
}

TEST_F(Image, SameFileTwiceAndReplace)
{
    fs.dir("/s/");
    fs.add("/s/f.txt", ListedEntry::Regular, 10, 45000.0);
    EXPECT_EQ(cdb.AddFile("\\", "/s/f.txt", false), 1);
    // The second add of the same source still returns 1. The skip shows in the log and in the
    // unchanged entry count, not in the result.
    EXPECT_EQ(cdb.AddFile("\\", "/s/f.txt", false), 1);
    EXPECT_EQ(cdb.EntryCount(), 1);
    EXPECT_EQ(log.lines.last(), "--- SKIPING; DUPLICATE NAME /s/f.txt");

    fs.dir("/t/");
    fs.add("/t/F.TXT", ListedEntry::Regular, 77, 46000.0);
    // With ReplaceFile set, a name that differs only in case counts as the same file: F.TXT takes
    // the place of f.txt instead of becoming F~1.TXT.
    cdb.ReplaceFile = true;
    EXPECT_EQ(cdb.AddFile("\\", "/t/F.TXT", false), 1);
    ASSERT_EQ(cdb.EntryCount(), 1);
    // The entry must carry the new name, size, date and source together. A mix of old and new
    // values would write the wrong length for the file.
    const TFEntry *e = cdb.FileTable()[0];
    EXPECT_EQ(e->JolietName, "F.TXT");
    EXPECT_EQ(e->IsoSize, 77);
    EXPECT_EQ(e->FileDate, 46000.0);
    EXPECT_EQ(e->SourcePath, "/t/F.TXT");
    // One child in the root's list: the replaced file must not stay linked beside the new one.
    EXPECT_EQ(cdb.RootDir->FirstChild, cdb.RootDir->LastChild);
}

// The result tells three outcomes apart: -1 for a source that can't be found, 0 for a destination
// directory that is not in the image, 1 when the file went in.
TEST_F(Image, AddFileResults)
{
    fs.dir("/s/");
    fs.add("/s/LICENSE");
    EXPECT_EQ(cdb.AddFile("\\", "/s/missing", false), -1);
    EXPECT_EQ(cdb.AddFile("\\NOWHERE", "/s/LICENSE", false), 0);
    EXPECT_EQ(log.lines.last(), "INVALID DESTINATION PATH");
    EXPECT_EQ(cdb.AddFile("\\", "/s/LICENSE", false), 1);
    ASSERT_EQ(cdb.EntryCount(), 1);
    // A file name without an extension gets a trailing dot in both names. Lookups of such files
    // further down therefore ask for names like "settings.".
    EXPECT_EQ(cdb.FileTable()[0]->JolietName, "LICENSE.");
    EXPECT_EQ(cdb.FileTable()[0]->IsoName, "LICENSE.");
}

TEST_F(Image, DirectoryLimit)
{
    // The root takes one of the 20000 places, so 19999 directories fit and the next one is
    // refused.
    for (int i = 1; i < 20000; ++i)
        ASSERT_NE(cdb.AddDirByName(cdb.RootDir, QStringLiteral("D%1").arg(i), 0x10), nullptr) << i;
    // At the limit the result is null and the tables keep their size, so callers have to check the
    // pointer.
    EXPECT_EQ(cdb.AddDirByName(cdb.RootDir, "ONEMORE", 0x10), nullptr);
    EXPECT_EQ(log.lines.last(), "--- MAXIMUM DIRECTORIES CAN BE 20000");
    EXPECT_EQ(cdb.DirCount(), 19999);
    // Directories stand in the entry table too, so here both counts agree.
    EXPECT_EQ(cdb.EntryCount(), 19999);
}

TEST_F(Image, FileLimit)
{
    // A second NewImage replaces the one from SetUp with limits of 2 files and 10 directories. The
    // lister and the log stay attached.
    cdb.NewImage(2, 10);
    fs.dir("/s/");
    fs.add("/s/a");
    fs.add("/s/b");
    fs.add("/s/c");
    cdb.AddFolder(cdb.RootDir, "/s/", "*.*", 0x3F, false, false, false);
    // The listing has three files; the two that fit are kept and the third is refused with the
    // message below.
    EXPECT_EQ(cdb.EntryCount(), 2);
    EXPECT_EQ(log.lines.last(), "MAXIMUM FILES CAN BE 2");
}

TEST_F(Image, ListingsAreSortedAndShortNamesUnique)
{
    fs.dir("/s/");
    for (const char *n : {"zeta.txt", "Alpha.txt", "long name number one.txt",
                          "long name number two.txt", "LONGNA~1.TXT", "beta"})
        fs.add(std::string("/s/") + n);
    // Files are taken in name order ignoring case, and short names are handed out in that order.
    // "long name number one" gets LONGNA~1 and "number two" LONGNA~2, so the file really called
    // LONGNA~1.TXT comes third and has to become LONGNA~3.
    cdb.AddFolder(cdb.RootDir, "/s/", "*.*", 0x3F, false, false, false);
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  ALPHA.TXT | Alpha.txt | 10\n"
                             "  BETA. | beta. | 10\n"
                             "  LONGNA~1.TXT | long name number one.txt | 10\n"
                             "  LONGNA~2.TXT | long name number two.txt | 10\n"
                             "  LONGNA~3.TXT | LONGNA~1.TXT | 10\n"
                             "  ZETA.TXT | zeta.txt | 10\n"
                             "order: Alpha.txt,beta.,long name number one.txt,"
                             "long name number two.txt,LONGNA~1.TXT,zeta.txt");
}

// Covers short names at a large scale, where the number in the tail grows and the letters before
// it have to give way.
TEST_F(Image, ManySimilarNamesGetUniqueShortNames)
{
    fs.dir("/s/");
    for (int i = 0; i < 20000; ++i)
        fs.add(QStringLiteral("/s/small file %1.txt").arg(i, 5, 10, QChar('0')).toStdString());
    cdb.AddFolder(cdb.RootDir, "/s/", "*.*", 0x3F, false, false, false);
    ASSERT_EQ(cdb.EntryCount(), 20000);
    // A set drops repeats, so its size equals the entry count only if no two ISO names are the
    // same.
    QSet<QString> names;
    for (const TFEntry *e : cdb.FileTable())
        names.insert(e->IsoName);
    EXPECT_EQ(names.size(), 20000);
    EXPECT_EQ(cdb.FileTable().front()->IsoName, "SMALLF~1.TXT");
    // The part before the dot is at most 8 characters. "~1" leaves room for six letters, SMALLF;
    // "~20000" takes six characters and leaves two, SM.
    EXPECT_EQ(cdb.FileTable().back()->IsoName, "SM~20000.TXT");
}

// Names that differ only in case are different files and folders here:
// every one goes onto the disc, the second under ISO and Joliet names made
// unique, keeping its own name for Rock Ridge.
TEST_F(Image, CaseCollisions)
{
    fs.dir("/cd/");
    fs.add("/cd/A.TXT");
    fs.add("/cd/a.txt");
    fs.add("/cd/Readme");
    fs.add("/cd/README");
    fs.dir("/cd/Data/");
    fs.add("/cd/Data/one");
    fs.dir("/cd/data/");
    fs.add("/cd/data/two");
    fs.dir("/cd/sub/");
    fs.dir("/cd/sub/X/");
    fs.add("/cd/sub/X/1");
    fs.dir("/cd/sub/x/");
    fs.add("/cd/sub/x/2");
    // Its image names are "x." and "X.", and the folders' are without a dot, so it needs no "~1"
    // although the folder x next to it does.
    fs.add("/cd/sub/x.");  // a file named like the folders, but for the dot
    addFolderItems(cdb, "/cd/");
    EXPECT_EQ(log.lines.filter("DUPLICATE").join('\n'), "");
    EXPECT_EQ(cdb.LeftOut(), 0);
    // The upper-case spelling sorts first and keeps its name, and the other one gets "~1" before
    // the dot: README stays "README." and Readme becomes "Readme~1.". At the top level files and
    // folders are mixed in name order, while in \SUB the folders come before the file.
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  A.TXT | A.TXT | 10\n"
                             "  A~1.TXT | a~1.txt | 10\n"
                             "  DATA | Data | dir\n"
                             "  DATA~1 | data~1 | dir\n"
                             "  README. | README. | 10\n"
                             "  README~1. | Readme~1. | 10\n"
                             "  SUB | sub | dir\n"
                             "\\DATA\n"
                             "  ONE. | one. | 10\n"
                             "\\DATA~1\n"
                             "  TWO. | two. | 10\n"
                             "\\SUB\n"
                             "  X | X | dir\n"
                             "  X~1 | x~1 | dir\n"
                             "  X. | x. | 10\n"
                             "\\SUB\\X\n"
                             "  1. | 1. | 10\n"
                             "\\SUB\\X~1\n"
                             "  2. | 2. | 10\n"
                             "order: A.TXT,a~1.txt,Data,one.,data~1,two.,README.,Readme~1.,sub,X,1.,x~1,2.,x.");
    // The names of their own, for Rock Ridge.
    auto own = [&](const QString &dir, const QString &name) {
        const TFEntry *e = cdb.FindEntry(cdb.FindDir(dir), name);
        // A missing entry gives "(none)", so it can't be taken for an entry whose OwnName is
        // empty.
        return e ? e->OwnName : QStringLiteral("(none)");
    };
    EXPECT_EQ(own("\\", "a~1.txt"), "a.txt");
    // OwnName is filled just for entries that had to be renamed; an empty one means that the
    // Joliet name is the file's own.
    EXPECT_EQ(own("\\", "A.TXT"), "");
    EXPECT_EQ(own("\\", "data~1"), "data");
    // The dot added to a name without an extension is part of OwnName too.
    EXPECT_EQ(own("\\", "Readme~1."), "Readme.");
    EXPECT_EQ(own("\\SUB", "x~1"), "x");
}

// A name made unique stays within the longest name the image takes.
TEST_F(Image, UniqueNamesOfTheLongestNamesStayWithinTheLimit)
{
    fs.dir("/cd/");
    // 105 letters and a four-character extension make 109, the longest name accepted, so there is
    // no room to simply append "~1".
    const std::string upper = std::string(105, 'N') + ".TXT", lower = std::string(105, 'n') + ".txt";
    fs.add("/cd/" + upper);
    fs.add("/cd/" + lower);
    fs.dir("/cd/" + std::string(109, 'D') + "/");
    fs.add("/cd/" + std::string(109, 'D') + "/x");
    fs.dir("/cd/" + std::string(109, 'd') + "/");
    fs.add("/cd/" + std::string(109, 'd') + "/y");
    addFolderItems(cdb, "/cd/");
    EXPECT_EQ(cdb.LeftOut(), 0) << log.lines.join('\n').toStdString();
    // The stem gives up two letters for the tail: 103 + 2 + 4 is 109 again, with the extension
    // whole.
    const TFEntry *second = cdb.FindEntry(cdb.RootDir, QString(103, 'n') + "~1.txt");
    ASSERT_NE(second, nullptr) << dumpTree(cdb).toStdString();
    EXPECT_EQ(second->OwnName, QString::fromStdString(lower));
    // A folder has no extension to keep, so 107 letters and "~1" make 109.
    const TFEntry *folder = cdb.FindEntry(cdb.RootDir, QString(107, 'd') + "~1");
    ASSERT_NE(folder, nullptr) << dumpTree(cdb).toStdString();
    EXPECT_EQ(folder->OwnName, QString(109, 'd'));
    // Two files, two folders and the file inside each folder.
    EXPECT_EQ(cdb.EntryCount(), 6);
}

// The same name twice merges only where it is the same name: a folder of an
// earlier session and the folder's own of that name.
TEST_F(Image, TheSameFolderNameMerges)
{
    fs.dir("/cd/");
    fs.dir("/cd/Data/");
    fs.add("/cd/Data/one");
    fs.dir("/cd/Data/Sub/");
    fs.add("/cd/Data/Sub/two");
    // These directories are in the image before the folder is added, as they would be after an
    // earlier session.
    TDEntry *old = cdb.AddDirByName(cdb.RootDir, "Data", 0x10);
    TDEntry *sub = cdb.AddDirByName(old, "Sub", 0x10);
    fs.add("/old/three");
    cdb.AddFile("\\DATA\\SUB", "/old/three", false);
    // Adding /cd/ has to reuse both directories. A second Data or Sub would turn up as DATA~1 or
    // SUB~1 in the dump.
    addFolderItems(cdb, "/cd/");
    // For a name that exists, AddDirByName gives back the existing entry, so the pointers taken
    // before the merge must still be the ones in use.
    EXPECT_EQ(cdb.AddDirByName(cdb.RootDir, "Data", 0x10), old);
    EXPECT_EQ(cdb.AddDirByName(old, "Sub", 0x10), sub);
    EXPECT_TRUE(log.lines.contains("--- MERGING; DUPLICATE NAME /cd/Data/Sub")) << log.lines.join('\n').toStdString();
    // THREE. from before and TWO. from the folder stand side by side in \DATA\SUB, so merging adds
    // to the contents and drops nothing.
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  DATA | Data | dir\n"
                             "\\DATA\n"
                             "  SUB | Sub | dir\n"
                             "  ONE. | one. | 10\n"
                             "\\DATA\\SUB\n"
                             "  THREE. | three. | 10\n"
                             "  TWO. | two. | 10\n"
                             "order: Data,Sub,three.,two.,one.");
}

TEST_F(Image, HazardsOfTheFakeTree)
{
    fs.dir("/cd/");
    fs.add("/cd/pipe", ListedEntry::Other);
    fs.dir("/cd/Locked/");
    fs.add("/cd/Locked/x");
    // The folder has a file in it, so its absence later comes from the failed read and not from
    // the removal of empty folders.
    fs.unreadable.insert("/cd/Locked/");
    // 2^32 bytes is the first size that no longer fits the 32-bit length field of an ISO 9660
    // directory record; one byte less, in almost.bin, is still accepted.
    fs.add("/cd/huge.bin", ListedEntry::Regular, int64_t(1) << 32);
    fs.add("/cd/almost.bin", ListedEntry::Regular, (int64_t(1) << 32) - 1);
    // One unit over the limit of 109, next to a folder with exactly 109, so the test fails if the
    // comparison is off by one.
    fs.dir("/cd/" + std::string(110, 'f') + "/");
    fs.add("/cd/" + std::string(110, 'f') + "/inside");
    fs.dir("/cd/" + std::string(109, 'g') + "/");
    fs.add("/cd/" + std::string(109, 'g') + "/inside");
    fs.add("/cd/" + std::string(106, 'h') + ".tx");  // 109 units
    fs.add("/cd/" + std::string(107, 'i') + ".tx");  // 110 units
    // One bad item must not end the add: the good files next to it still have to arrive.
    addFolderItems(cdb, "/cd/");
    const QStringList expected = {
        "--- SKIPING; NOT A REGULAR FILE /cd/pipe",
        "--- SKIPING; CAN'T READ FOLDER /cd/Locked/",
        "--- SKIPING; FOLDER NAME LENGTH > 109 /cd/" + QString(110, 'f'),
        "--- SKIPING; FILE NAME LENGTH > 109 /cd/" + QString(107, 'i') + ".tx",
    };
    for (const QString &l : expected)
        EXPECT_TRUE(log.lines.contains(l)) << l.toStdString() << "\n" << log.lines.join('\n').toStdString();
    EXPECT_NE(cdb.FindEntry(cdb.RootDir, "almost.bin"), nullptr);
    EXPECT_NE(cdb.FindDir("\\" + QString(109, 'G')), nullptr);
    EXPECT_NE(cdb.FindEntry(cdb.RootDir, QString(106, 'h') + ".tx"), nullptr);
    EXPECT_EQ(cdb.FindEntry(cdb.RootDir, "huge.bin"), nullptr);
    // Unlike the other hazards, an oversized file is not a skip line. ImageError names it, the log
    // says nothing about it, and it has no entry in the image.
    EXPECT_EQ(cdb.ImageError, "FILE OF 4 GB OR MORE CAN'T BE WRITTEN \"/cd/huge.bin\"");
    EXPECT_EQ(log.lines.filter("huge.bin"), QStringList());
    EXPECT_EQ(cdb.FindDir("\\LOCKED"), nullptr);
}

TEST_F(Image, InvalidCharactersAreRenamed)
{
    fs.dir("/cd/");
    // An invalid character becomes one "_". The emoji is four bytes but one character and gives
    // one; \xFF\xFE are two bytes that are not UTF-8 and give two. The accented name is valid and
    // stays.
    const std::string names[] = {"a*b?.txt", "x\\y.txt", "semi;colon:.txt", "emoji\xF0\x9F\x98\x80.txt",
                                 "bad\xFF\xFE.txt", "tab\there.txt", "caf\xC3\xA9.txt"};
    for (const std::string &n : names)
        fs.add("/cd/" + n);
    addFolderItems(cdb, "/cd/");
    QStringList joliet;
    for (const TFEntry *e : cdb.FileTable())
        joliet << e->JolietName;
    // Sorted here so that the comparison does not depend on the table's order.
    joliet.sort();
    EXPECT_EQ(joliet, (QStringList{"a_b_.txt", "bad__.txt", "caf\u00e9.txt", "emoji_.txt",
                                   "semi_colon_.txt", "tab_here.txt", "x_y.txt"}));
    int renames = 0;
    for (const QString &l : log.lines)
        renames += l.startsWith("--- RENAMING; INVALID CHARACTERS /cd/");
    // Six of the seven names change; the accented one must not be logged.
    EXPECT_EQ(renames, 6);
    // The source keeps its own bytes.
    const TFEntry *bad = cdb.FindEntry(cdb.RootDir, "bad__.txt");
    ASSERT_NE(bad, nullptr);
    // The path must stay byte for byte, since the file is opened by it; a path built from the
    // cleaned name would lead nowhere.
    EXPECT_EQ(bad->SourcePath, "/cd/bad\xFF\xFE.txt");
    // A backslash never splits a path.
    EXPECT_EQ(cdb.DirCount(), 0);
}

TEST_F(Image, DotFilesAreBurnedAtEveryLevel)
{
    fs.dir("/cd/");
    fs.add("/cd/.top.txt");
    fs.add("/cd/plain.txt");
    fs.dir("/cd/.config/");
    fs.add("/cd/.config/settings");
    fs.dir("/cd/Sub/");
    fs.add("/cd/Sub/.inner.txt");
    // Dot files are covered at the top level, inside a dot folder and inside a plain one, because
    // the top level and the levels below take different paths through the adding code.
    addFolderItems(cdb, "/cd/");
    EXPECT_NE(cdb.FindEntry(cdb.RootDir, ".top.txt"), nullptr) << dumpTree(cdb).toStdString();
    EXPECT_NE(cdb.FindEntry(cdb.RootDir, "plain.txt"), nullptr);
    TDEntry *config = cdb.FindDir("\\.CONFIG");
    ASSERT_NE(config, nullptr);
    EXPECT_NE(cdb.FindEntry(config, "settings."), nullptr);
    TDEntry *sub = cdb.FindDir("\\SUB");
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(cdb.FindEntry(sub, ".inner.txt"), nullptr);
    // No skip lines at all, so nothing with a leading dot was passed over.
    EXPECT_TRUE(log.lines.filter("SKIPING").isEmpty()) << log.lines.join('\n').toStdString();
}

TEST_F(Image, LogLinesShowControlCharactersAndBadBytesEscaped)
{
    fs.dir("/cd/");
    fs.add("/cd/bell\x07.txt");
    fs.add("/cd/bad\xFF.txt");
    fs.add("/cd/line\nbreak.txt");
    // Not a regular file, so the escaping is checked on a skip line as well as on renames. Written
    // raw, this name would change the colour of a terminal that shows the log.
    fs.add("/cd/esc\x1B[31m.txt", ListedEntry::Other);
    addFolderItems(cdb, "/cd/");
    EXPECT_TRUE(log.lines.contains("--- RENAMING; INVALID CHARACTERS /cd/bell\\x07.txt"))
        << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.lines.contains("--- RENAMING; INVALID CHARACTERS /cd/bad\\xff.txt"));
    EXPECT_TRUE(log.lines.contains("--- RENAMING; INVALID CHARACTERS /cd/line\\x0abreak.txt"));
    EXPECT_TRUE(log.lines.contains("--- SKIPING; NOT A REGULAR FILE /cd/esc\\x1b[31m.txt"));
    // Checks the whole log, so a line that the expectations above don't name can't carry a raw
    // control character either.
    for (const QString &l : log.lines)
        for (QChar c : l)
            EXPECT_GE(c.unicode(), 0x20) << l.toStdString();
}

TEST(LogText, Escaping)
{
    // displayPath leaves valid UTF-8 alone and escapes the rest. A valid control character is
    // shown by its code, so the two bytes C2 85 give \x85, while invalid sequences are shown byte
    // by byte. The "b" in the second row is a literal of its own because "\x07b" would be read as
    // one hex number.
    const std::pair<std::string, QString> paths[] = {
        {"/plain/caf\xC3\xA9.txt", QString::fromUtf8("/plain/caf\xC3\xA9.txt")},
        {"a\x07" "b", "a\\x07b"},
        {"\x7F", "\\x7f"},
        {"\xC2\x85", "\\x85"},               // a C1 control
        {"\xC3", "\\xc3"},                   // cut sequence
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"}, // overlong
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"}, // surrogate
        {"\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
    };
    for (const auto &[native, shown] : paths)
        EXPECT_EQ(displayPath(native), shown) << native;
    EXPECT_EQ(escapeControls("a\tb\r\nc"), "a\\x09b\\x0d\\x0ac");
    // With the second argument set, CR and LF stay as line breaks and the tab is still escaped.
    EXPECT_EQ(escapeControls("a\tb\r\nc", true), "a\\x09b\r\nc");
    EXPECT_EQ(escapeControls("nothing"), "nothing");
}

TEST_F(Image, DeletingKeepsTablesConsistent)
{
    TDEntry *a = cdb.AddDirByName(cdb.RootDir, "A", 0x10);
    TDEntry *b = cdb.AddDirByName(a, "B", 0x10);
    fs.dir("/s/");
    fs.add("/s/f.txt");
    // The same source goes into two directories without a duplicate, since names have to be unique
    // only within one directory.
    cdb.AddFile("\\A\\B", "/s/f.txt", false);
    cdb.AddFile("\\A", "/s/f.txt", false);
    // A, B and one f.txt in each of them.
    EXPECT_EQ(cdb.EntryCount(), 4);
    // Takes B's file along. Two entries remain, and the dump shows that both the tree and the
    // order list were updated.
    cdb.DeleteDirTree(b);
    EXPECT_EQ(cdb.FindDir("\\A\\B"), nullptr);
    EXPECT_EQ(cdb.DirCount(), 1);
    EXPECT_EQ(cdb.EntryCount(), 2);
    EXPECT_EQ(dumpTree(cdb), "\\\n  A | A | dir\n\\A\n  F.TXT | f.txt | 10\norder: A,f.txt");
    // The rest of the image relies on RootDir, so the call has to leave everything in place.
    cdb.DeleteDirTree(cdb.RootDir); // refused
    EXPECT_EQ(cdb.EntryCount(), 2);
    // The name is matched ignoring case, and a directory goes with its contents.
    cdb.RemoveByName("\\", "a");
    EXPECT_EQ(cdb.EntryCount(), 0);
    EXPECT_EQ(cdb.DirCount(), 0);
    EXPECT_EQ(cdb.RootDir->FirstChild, nullptr);
}

TEST_F(Image, CreateFileEventCanRenameAndSkip)
{
    fs.dir("/s/");
    fs.add("/s/one.txt");
    fs.add("/s/two.txt");
    fs.add("/s/" + std::string(120, 'n') + ".txt");
    // The handler gets the names and the skip flag by reference, before the entry is made, and its
    // changes decide what is stored.
    cdb.OnCreateFile = [](TMyCDB *, const std::string &path, QString &longName, QString &shortName,
                          TDateTime &, int, int64_t, bool &skip) {
        if (path == "/s/one.txt") {
            longName = "Renamed.txt";
            shortName = "ren.txt";
        }
        if (path == "/s/two.txt")
            skip = true;
        // A name this long would normally be skipped; clearing the flag lets the handler overrule
        // the limit.
        if (longName.size() > 109)
            skip = false;
    };
    cdb.AddFolder(cdb.RootDir, "/s/", "*.*", 0x3F, false, false, false);
    ASSERT_EQ(cdb.EntryCount(), 2);
    // "nnn..." sorts before "one.txt", so the renamed file is at index 1.
    EXPECT_EQ(cdb.FileTable()[1]->JolietName, "Renamed.txt");
    // The handler's short name is stored in upper case.
    EXPECT_EQ(cdb.FileTable()[1]->IsoName, "REN.TXT");
    // 120 letters and ".txt", stored uncut.
    EXPECT_EQ(cdb.FileTable()[0]->JolietName.size(), 124);
}

// The real lister on a temporary folder: FIFOs, link loops, a sparse 4 GiB
// file, a vanished link.
TEST(RealFolder, HazardsAreSkipped)
{
    QTemporaryDir tmp;
    const std::string root = tmp.path().toStdString() + "/cd";
    writeFile(QString::fromStdString(root + "/Data/a.txt"), "hello");
    writeFile(QString::fromStdString(root + "/Data/Deep/b.txt"), "x");
    // Opening a FIFO for reading waits until someone writes to it, so the add has to go by the
    // file type and leave it unopened.
    ASSERT_EQ(::mkfifo((root + "/Data/pipe").c_str(), 0600), 0);
    // Leads from Data/Deep back to Data, its own parent folder; followed blindly, it would go
    // round without end.
    ASSERT_EQ(::symlink("..", (root + "/Data/Deep/up").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (root + "/Data/dangling").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/Data/a.txt").c_str(), (root + "/link.txt").c_str()), 0);
    const std::string sparse = root + "/big.bin";
    {
        // Creates the empty file, because truncate needs one that exists.
        std::ofstream f(sparse);
    }
    // Sets the length to 4 GiB without writing data, so the test needs almost no disk space.
    ASSERT_EQ(::truncate(sparse.c_str(), int64_t(1) << 32), 0);

    TMyCDB cdb;
    LogRecorder log;
    log.attach(cdb);
    cdb.NewImage(600000, 20000);
    addFolderItems(cdb, root);
    EXPECT_TRUE(log.lines.contains(QString::fromStdString("--- SKIPING; NOT A REGULAR FILE " + root + "/Data/pipe")));
    EXPECT_TRUE(log.lines.contains(QString::fromStdString("--- SKIPING; NOT A REGULAR FILE " + root + "/Data/dangling")));
    EXPECT_TRUE(log.lines.contains(QString::fromStdString("--- SKIPING; LINK LOOP " + root + "/Data/Deep/up")));
    EXPECT_EQ(cdb.ImageError, QString::fromStdString("FILE OF 4 GB OR MORE CAN'T BE WRITTEN \"" + sparse + "\""));
    // The link inside the root is a file of its own here, with the size of its target, 5 bytes.
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  DATA | Data | dir\n"
                             "  LINK.TXT | link.txt | 5\n"
                             "\\DATA\n"
                             "  DEEP | Deep | dir\n"
                             "  A.TXT | a.txt | 5\n"
                             "\\DATA\\DEEP\n"
                             "  B.TXT | b.txt | 1\n"
                             "order: Data,Deep,b.txt,a.txt,link.txt");
}

// Links inside the CD root are followed, links out of it are not, at the
// top and below.
TEST(RealFolder, LinksOutOfTheCdRootAreNotFollowed)
{
    QTemporaryDir tmp;
    const std::string root = tmp.path().toStdString() + "/cd";
    // Beside the root and not below it, so whatever leads here leaves the CD folder.
    const std::string outside = tmp.path().toStdString() + "/outside";
    writeFile(QString::fromStdString(outside + "/secret.txt"), "secret");
    writeFile(QString::fromStdString(root + "/Data/a.txt"), "hello");
    ASSERT_EQ(::symlink((outside + "/secret.txt").c_str(), (root + "/top.txt").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (root + "/Elsewhere").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/secret.txt").c_str(), (root + "/Data/deep.txt").c_str()), 0);
    // A relative target: from root/Data two steps up is the temporary folder, so the check has to
    // resolve the link and can't rely on how the target is written.
    ASSERT_EQ(::symlink("../../outside", (root + "/Data/Up").c_str()), 0);
    // Stays inside the root and has to be followed.
    ASSERT_EQ(::symlink("a.txt", (root + "/Data/same.txt").c_str()), 0);

    TMyCDB cdb;
    LogRecorder log;
    log.attach(cdb);
    cdb.NewImage(600000, 20000);
    addFolderItems(cdb, root);
    // Covers files and folders, at the top level and one level down.
    for (const char *p : {"/top.txt", "/Elsewhere", "/Data/deep.txt", "/Data/Up"})
        EXPECT_TRUE(log.lines.contains(QString::fromStdString("--- SKIPING; LINK OUT OF THE CD ROOT " + root + p)))
            << p << "\n" << log.lines.join('\n').toStdString();
    EXPECT_EQ(dumpTree(cdb), "\\\n"
                             "  DATA | Data | dir\n"
                             "\\DATA\n"
                             "  A.TXT | a.txt | 5\n"
                             "  SAME.TXT | same.txt | 5\n"
                             "order: Data,a.txt,same.txt");
    // Empty once the add is over, so that a later add is not measured against this folder.
    EXPECT_TRUE(cdb.LinkRoot.empty());
}

TEST(ShortNames, Generator)
{
    // A row gives a long name, whether it is a directory, the short names already taken and the
    // result. Changing to upper case needs no tail, but dropping or replacing characters does:
    // "data.old" as a directory loses its dot and becomes DATAOL~1. For files the last dot starts
    // the extension, cut to three characters, and an empty stem becomes "_".
    struct Case {
        const char *longName;
        bool dir;
        QStringList used;
        const char *expected;
    } cases[] = {
        {"README.TXT", false, {}, "README.TXT"},
        {"readme.txt", false, {}, "README.TXT"},
        {"README", false, {}, "README."},
        {"DATA", true, {}, "DATA"},
        {"data.old", true, {}, "DATAOL~1"},
        {"Program Files", true, {}, "PROGRA~1"},
        {"Program Files", true, {"PROGRA~1"}, "PROGRA~2"},
        {"archive.tar.gz", false, {}, "ARCHIV~1.GZ"},
        {"my file.html", false, {}, "MYFILE~1.HTM"},
        {"caf\u00e9.txt", false, {}, "CAF_~1.TXT"},
        {".hidden", false, {}, "_~1.HID"},
        {"A.TXT", false, {"A.TXT"}, "A~1.TXT"},
        {"a+b.c", false, {}, "A_B~1.C"},
    };
    for (const Case &c : cases) {
        const QSet<QString> used(c.used.begin(), c.used.end());
        EXPECT_EQ(makeShortName(QString::fromUtf8(c.longName), c.dir, used), c.expected) << c.longName;
    }
    QSet<QString> used;
    // The results go back into the set, so the same long name gets a higher number each time. The
    // tenth needs two digits and gives up a letter: LONGFI~9, then LONGF~10.
    for (int i = 1; i <= 10; ++i)
        used.insert(makeShortName("longfilename.txt", false, used));
    EXPECT_TRUE(used.contains("LONGFI~9.TXT"));
    EXPECT_TRUE(used.contains("LONGF~10.TXT"));
}

} // namespace
