// The project folder on disk: the safe replacement of a whole folder, the
// folder reader, and the stored forms of paths and plain names.
#include "FailingWriter.h"
#include "TestClasses.h"

#include "storage/ProjectFile.h"
#include "storage/SafeFolder.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using FileMap = std::map<QString, QByteArray>;

// Returns void because ASSERT_TRUE needs it. The file is closed, and its bytes flushed, when f
// goes out of scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file under `folder` with its bytes, by relative path.
FileMap snapshot(const QString &folder)
{
    // Takes the files of this folder first, then calls itself for each subfolder and puts "sub/"
    // before the names found there. Folders as such are not recorded, so an empty one leaves no
    // trace here; entries() is the helper that shows them.
    FileMap files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files[name] = f.readAll();
    }
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const auto &[name, bytes] : snapshot(dir.filePath(sub)))
            files[sub + QLatin1Char('/') + name] = bytes;
    return files;
}

// Lists files and folders directly inside, hidden ones too and sorted by name. Called on the
// parent folder, it reveals any working folder that a save left beside the project.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}


// Each test starts with a fresh parent folder holding nothing but AutoRunSrc with three old files.
// The tests can therefore demand both that the content is right and that no sibling has appeared.
class SafeFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        folder = QDir(root).filePath(QStringLiteral("AutoRunSrc"));
        ASSERT_TRUE(QDir().mkdir(folder));
        writeBytes(QDir(folder).filePath(QStringLiteral("autorun.bin")), "old project");
        writeBytes(QDir(folder).filePath(QStringLiteral("MainPage")), "old page");
        writeBytes(QDir(folder).filePath(QStringLiteral("autorun.pro")), "1\r\n");
        before = snapshot(folder);
    }

    QTemporaryDir tmp;
    QString root;
    QString folder;
    // The old content as it was before the test, to compare with after a save that must fail.
    FileMap before;
    // Differs from the old content in three ways: two files have new bytes, Sub1 is new and empty,
    // and autorun.pro is missing. A save that merged into the old folder instead of replacing it
    // would leave autorun.pro behind.
    const QList<FolderFile> files{{QStringLiteral("autorun.bin"), "new project"},
                                  {QStringLiteral("MainPage"), "new page"},
                                  {QStringLiteral("Sub1"), QByteArray()}};
};

TEST_F(SafeFolderTest, ReplacesTheWholeFolderAndLeavesNoSibling)
{
    QString error;
    ASSERT_TRUE(replaceFolder(folder, files, &error)) << error.toStdString();
    const FileMap expected{{QStringLiteral("autorun.bin"), "new project"},
                           {QStringLiteral("MainPage"), "new page"},
                           {QStringLiteral("Sub1"), QByteArray()}};
    EXPECT_EQ(snapshot(folder), expected);
    // The working folders, named like the project folder with ".new" or ".old" added, must be gone
    // once the save has succeeded.
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("AutoRunSrc")});

    // A first save, where no folder exists yet.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // With no old folder to move aside, the same call must simply create the new one.
    ASSERT_TRUE(replaceFolder(folder, files, &error)) << error.toStdString();
    EXPECT_EQ(snapshot(folder), expected);
}

TEST_F(SafeFolderTest, AFailureAtAnyFileLeavesTheOldFolderAsItWas)
{
    // Lets the save fail at the first, second and third file in turn. All rounds use the same
    // folder, so each also relies on the one before having left it untouched.
    for (int failAt = 1; failAt <= files.size(); ++failAt) {
        FailingWriter writer(failAt);
        QString error;
        EXPECT_FALSE(replaceFolder(folder, files, &error, &writer));
        EXPECT_EQ(error, QStringLiteral("injected failure"));
        EXPECT_EQ(snapshot(folder), before) << "failing file " << failAt;
        // The half-written new folder must be cleaned up after a failure too, not just after a
        // success.
        EXPECT_EQ(entries(root), QStringList{QStringLiteral("AutoRunSrc")});
    }
}

TEST_F(SafeFolderTest, NamesThatAreNotPlainOrCollideAreRefusedBeforeWriting)
{
    // Covers climbing out of the folder, both kinds of separator, the parent itself and the empty
    // name.
    for (const QString &bad : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral(".."), QString()}) {
        QString error;
        EXPECT_FALSE(replaceFolder(folder, {{bad, "x"}}, &error)) << bad.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("cannot be used as a file name"))) << error.toStdString();
    }
    QString error;
    // The two names differ in case alone. They would be one file on a file system that ignores
    // case, so they are refused everywhere.
    EXPECT_FALSE(replaceFolder(folder, {{QStringLiteral("MainPage"), "a"}, {QStringLiteral("mainpage"), "b"}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Two files"))) << error.toStdString();
    // Covers all the refusals above at once: the old files are unchanged and no working folder was
    // even begun.
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("AutoRunSrc")});
    // "../x" would have landed here, beside the project folder.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("x"))));
}

TEST_F(SafeFolderTest, LeftoversOfAnInterruptedSaveAreClearedAndAMissingParentRefused)
{
    // This is the name under which a save builds its new folder, here left over with a foreign
    // file inside.
    const QString stale = folder + QStringLiteral(".new");
    ASSERT_TRUE(QDir().mkdir(stale));
    writeBytes(QDir(stale).filePath(QStringLiteral("junk")), "junk");
    QString error;
    ASSERT_TRUE(replaceFolder(folder, files, &error)) << error.toStdString();
    // Writing into the leftover folder without emptying it first would have carried the junk into
    // the finished project.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("junk"))));
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("AutoRunSrc")});

    // The folder itself may be missing, as on a first save, but the one above it is not created.
    EXPECT_FALSE(replaceFolder(QDir(root).filePath(QStringLiteral("missing/AutoRunSrc")), files, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not exist"))) << error.toStdString();
}

// ------------------------------------------------------------ folder reader

class ProjectFolderReadTest : public ::testing::Test {
protected:
    // The project folder starts out empty; each test writes the files it needs, so a file that is
    // not written is missing on purpose.
    void SetUp() override
    {
        registerTestClasses();
        ASSERT_TRUE(tmp.isValid());
        folder = QDir(tmp.path()).filePath(QStringLiteral("AutoRunSrc"));
        ASSERT_TRUE(QDir().mkdir(folder));
    }
    // Stores text the way the reader expects it on disk, deflated. Tests that want a damaged or
    // foreign file call writeBytes directly.
    void writePacked(const QString &name, const QByteArray &text)
    {
        writeBytes(QDir(folder).filePath(name), deflateStream(text));
    }
    static QByteArray page(const char *tabName)
    {
        return joinLines({"\xAA\x55", QByteArray(" PageName = P ") + tabName, QByteArray(" TabName = ") + tabName,
                          "\x55\xAA"});
    }

    QTemporaryDir tmp;
    QString folder;
    // The smallest useful object file: one block of a registered class.
    const QByteArray oneBox = joinLines({"object Box1: TPlainBox", "  Left = 3", "end", ""});
};

TEST_F(ProjectFolderReadTest, ReadsEveryPageFileAndLeavesMissingOnesEmpty)
{
    // Three pages are named but just one object file is written, so the other two must come back
    // as not found without making the read fail.
    writePacked(QStringLiteral("autorun.bin"), page("MainPage") + page("Sub1") + page("Sub2"));
    writePacked(QStringLiteral("MainPage"), oneBox);

    ProjectFolderData data;
    ProjectError error;
    ASSERT_TRUE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error)) << error.message().toStdString();
    ASSERT_EQ(data.project.pages.size(), 3u);
    // objects runs parallel to pages: entry i belongs to page i, and a page without a file still
    // has its entry.
    ASSERT_EQ(data.objects.size(), 3u);
    EXPECT_TRUE(data.objects[0].found);
    // The bytes are kept as they lay on disk, still compressed, next to the blocks parsed from
    // them.
    EXPECT_EQ(data.objects[0].stored, deflateStream(oneBox));
    ASSERT_EQ(data.objects[0].blocks.size(), 1u);
    EXPECT_EQ(data.objects[0].blocks[0].tree.name, QByteArray("Box1"));
    EXPECT_FALSE(data.objects[1].found);
    EXPECT_TRUE(data.objects[1].blocks.empty());
    EXPECT_FALSE(data.objects[2].found);
    EXPECT_TRUE(data.objects[2].blocks.empty());
}

TEST_F(ProjectFolderReadTest, ABadFileAnywhereIsOneErrorNamingIt)
{
    ProjectFolderData data;
    ProjectError error;
    // The folder is still empty here. Unlike a page's object file, autorun.bin may not be missing.
    EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error));
    EXPECT_EQ(error.file, QStringLiteral("autorun.bin"));

    writePacked(QStringLiteral("autorun.bin"), page("MainPage") + page("Sub1"));
    writePacked(QStringLiteral("MainPage"), oneBox);
    // Written raw, not deflated, so inflating fails before there is any text; that is why the line
    // below is 0.
    writeBytes(QDir(folder).filePath(QStringLiteral("Sub1")), "not a zlib stream");
    EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error));
    EXPECT_EQ(error.file, QStringLiteral("Sub1"));
    EXPECT_EQ(error.line, 0);

    // Reading looks up the class of an object but does not check its properties against that
    // class.
    writePacked(QStringLiteral("Sub1"), joinLines({"object X: TPlainBox", "  Top = 1", "end"}));
    ASSERT_TRUE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error))
        << "a property the class lacks is found when objects are made";
    writePacked(QStringLiteral("Sub1"), joinLines({"object X: TNope", "end"}));
    // A new object is needed for this check, because data still holds the pages of the successful
    // read above.
    ProjectFolderData untouched;
    EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &untouched, &error));
    EXPECT_EQ(error.message(), QStringLiteral("Sub1, line 1: Class TNope not found"));
    EXPECT_TRUE(untouched.project.pages.empty()) << "nothing is handed out on an error";
}

// A TabName that cannot name a file says why its page has no objects, and
// a file where it would lead is never read.
TEST_F(ProjectFolderReadTest, ATabNameThatIsNoPlainNameIsAnError)
{
    // A sound object file is put where "../escape" would lead. If the reader followed the name it
    // would succeed, so the refusal can come from nothing but the name.
    writeBytes(QDir(folder).filePath(QStringLiteral("../escape")), deflateStream(oneBox));
    // "autorun.bin" is a plain name, yet it belongs to the project file and so cannot be a page's.
    // The empty name is refused as well, not taken for a page without objects.
    for (const char *tab : {"../escape", "a\\b", "autorun.bin", ""}) {
        writePacked(QStringLiteral("autorun.bin"), page("MainPage") + page(tab));
        ProjectFolderData data;
        ProjectError error;
        EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error)) << tab;
        // The error points at the file that holds the bad name, not at the file the name would
        // lead to.
        EXPECT_EQ(error.file, QStringLiteral("autorun.bin")) << tab;
        EXPECT_EQ(error.line, 7) << tab; // the second page's TabName line
        EXPECT_TRUE(error.reason.contains(QLatin1String("TabName"))) << error.message().toStdString();
        EXPECT_TRUE(data.project.pages.empty());
    }
}

TEST_F(ProjectFolderReadTest, FilesAndFoldersLinkedFromOutsideAreRefused)
{
    QTemporaryDir outside;
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("MainPage"));
    writeBytes(elsewhere, deflateStream(oneBox));
    writePacked(QStringLiteral("autorun.bin"), page("MainPage"));
    // The link leads to a good object file, so the content gives no cause for refusal; what counts
    // is that it lies outside the project folder.
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folder).filePath(QStringLiteral("MainPage"))));
    ProjectFolderData data;
    ProjectError error;
    EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error));
    EXPECT_EQ(error.file, QStringLiteral("MainPage"));
    EXPECT_EQ(error.reason, leavesFolderReason());

    // The project file linked, and the whole folder linked from elsewhere.
    QFile::remove(QDir(folder).filePath(QStringLiteral("MainPage")));
    const QString bin = QDir(outside.path()).filePath(QStringLiteral("autorun.bin"));
    // Moves the project file out and puts a link in its place, so the name still leads to the same
    // good bytes.
    QFile::rename(QDir(folder).filePath(QStringLiteral("autorun.bin")), bin);
    ASSERT_TRUE(QFile::link(bin, QDir(folder).filePath(QStringLiteral("autorun.bin"))));
    EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error));
    EXPECT_EQ(error.file, QStringLiteral("autorun.bin"));
    EXPECT_EQ(error.reason, leavesFolderReason());

    QTemporaryDir cd;
    const QString linked = QDir(cd.path()).filePath(QStringLiteral("AutoRunSrc"));
    // By now the outside folder holds both MainPage and autorun.bin, a complete project. Reading
    // it through the link must fail all the same, and the error names the folder and not a file in
    // it.
    ASSERT_TRUE(QFile::link(outside.path(), linked));
    EXPECT_FALSE(readProjectFolder(linked, ReaderPolicy::designerFolder(), &data, &error));
    EXPECT_EQ(error.file, QStringLiteral("AutoRunSrc"));
    EXPECT_EQ(error.reason, leavesFolderReason());
}

// A file larger than any compressed project file can be is not even read.
TEST_F(ProjectFolderReadTest, AFileTooLargeForAProjectIsRefusedUnread)
{
    writePacked(QStringLiteral("autorun.bin"), page("MainPage"));
    QFile huge(QDir(folder).filePath(QStringLiteral("MainPage")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. The content is just
    // zeros, so a reader that did inflate it would give another message than the size one below.
    ASSERT_TRUE(huge.resize(MaxCompressedSize + 1)); // sparse: takes no room
    huge.close();
    ProjectFolderData data;
    ProjectError error;
    EXPECT_FALSE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error));
    // Shifting by 20 turns bytes into MiB.
    EXPECT_EQ(error.message(), QStringLiteral("MainPage: The file is larger than %1 MiB").arg(MaxCompressedSize >> 20));
}

// What lies under a page file's name but is no file is damage, named with
// its page, not a page without objects; a missing file still is one.
TEST_F(ProjectFolderReadTest, APageFileThatIsAFolderIsRefusedNamingIt)
{
    writePacked(QStringLiteral("autorun.bin"), page("MainPage") + page("Sub1"));
    writePacked(QStringLiteral("MainPage"), oneBox);
    // The folder stands exactly where the page's object file is looked for. Treating it as a
    // missing file would hide the damage.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Sub1")));
    // Both policies must refuse it in the same words.
    for (const ReaderPolicy &policy : {ReaderPolicy::designerFolder(), ReaderPolicy::playerFolder()}) {
        ProjectFolderData data;
        ProjectError error;
        EXPECT_FALSE(readProjectFolder(folder, policy, &data, &error));
        EXPECT_EQ(error.message(),
                  QStringLiteral("Sub1: The page's object file is a folder, not a file, so its objects cannot be read"));
    }
}

// A project whose pages lost their main page is refused, naming the
// project file (and the TabName line of a lone page); the designer finds
// its main page without regard to case, the player only as "MainPage".
TEST_F(ProjectFolderReadTest, PagesWithoutTheMainPageAreRefused)
{
    const QString reason = QStringLiteral("The project has no main page: none of its pages has the TabName \"MainPage\"");
    // The line is 3 where a lone page can be blamed, because its TabName is on the third line, and
    // 0 where several pages share the fault. In the last row both readers succeed, so its line is
    // not looked at. No object files are written, since missing ones are no error.
    const struct {
        QByteArray pages;
        bool designerReads, playerReads;
        int line;
    } cases[] = {
        {page("Page1"), false, false, 3},
        {page("Sub1") + page("Sub2"), false, false, 0},
        {page("mainpage"), true, false, 3},
        {page("Sub1") + page("MainPage"), true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pages.toStdString());
        writePacked(QStringLiteral("autorun.bin"), c.pages);
        // Each project goes through both policies; "mainpage" is the row on which they part.
        for (const bool player : {false, true}) {
            ProjectFolderData data;
            ProjectError error;
            const bool read =
                readProjectFolder(folder, player ? ReaderPolicy::playerFolder() : ReaderPolicy::designerFolder(), &data,
                                  &error);
            EXPECT_EQ(read, player ? c.playerReads : c.designerReads) << player;
            if (!read) {
                EXPECT_EQ(error.file, QStringLiteral("autorun.bin"));
                EXPECT_EQ(error.line, c.line);
                EXPECT_EQ(error.reason, reason);
            }
        }
    }
}

// A save cut off between its two renames leaves no "AutoRunSrc", only the
// old one aside and the new one unfinished in name: reading and the next
// save take the old one back.
TEST_F(ProjectFolderReadTest, AnOldFolderLeftAloneByACutOffSaveIsTakenBack)
{
    writePacked(QStringLiteral("autorun.bin"), page("MainPage"));
    writePacked(QStringLiteral("MainPage"), oneBox);
    const QString old = folder + QStringLiteral(".old");
    const QString fresh = folder + QStringLiteral(".new");
    // Renaming by hand recreates the state of a save stopped halfway: the old project stands aside
    // and nothing has the proper name.
    ASSERT_TRUE(QDir().rename(folder, old));
    // Left empty on purpose: if the reader took the new folder instead of the old one, it would
    // find no autorun.bin and fail.
    ASSERT_TRUE(QDir().mkdir(fresh));
    ProjectFolderData data;
    ProjectError error;
    ASSERT_TRUE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error)) << error.message().toStdString();
    EXPECT_EQ(data.objects[0].blocks.size(), 1u);
    // The old folder was renamed back rather than copied, so nothing remains under the ".old"
    // name.
    EXPECT_FALSE(QFileInfo::exists(old));

    // The same halfway state once more, this time met by a save instead of a read.
    ASSERT_TRUE(QDir().rename(folder, old));
    QString why;
    ASSERT_TRUE(replaceFolder(folder, {{QStringLiteral("autorun.bin"), "new"}}, &why)) << why.toStdString();
    // The save must finish with the project folder alone, with neither the old nor the new working
    // folder beside it.
    EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("AutoRunSrc")});
    EXPECT_EQ(snapshot(folder), (FileMap{{QStringLiteral("autorun.bin"), "new"}}));

    // Where the folder is there, an old one beside it is left to the save.
    ASSERT_TRUE(QDir().mkdir(old));
    // With the project folder in place there is nothing to restore. That counts as success, and
    // neither folder may be touched.
    EXPECT_TRUE(restoreInterruptedSwap(folder));
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(snapshot(folder), (FileMap{{QStringLiteral("autorun.bin"), "new"}}));
}

// ------------------------------------------------------------ stored paths

TEST(StoredPath, StoredFormsOnlyForPathsInsideTheRoot)
{
    // An empty stored form means refused. Dots are resolved before the comparison: "/cd/x/../y"
    // stays inside and becomes "\y", while "/cd/../etc" ends up outside. The root may end in a
    // slash or not, the root itself is stored as a single backslash, and an empty root contains
    // nothing.
    const struct {
        const char *root;
        const char *native;
        const char *stored;
    } cases[] = {
        {"/cd", "/cd/pictures/logo.bmp", "\\pictures\\logo.bmp"},
        {"/cd/", "/cd/a", "\\a"},
        {"/cd", "/cd", "\\"},
        {"/cd", "/cd/x/../y", "\\y"},
        {"/cd", "/cdrom/a", ""},       // a true prefix at a separator
        {"/cd", "/CD/a", ""},          // case-sensitive
        {"/cd", "/cd/../etc", ""},
        {"/", "/etc/x", "\\etc\\x"},
        {"", "/a", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStored(QString::fromLatin1(c.root), QString::fromLatin1(c.native)), QString::fromLatin1(c.stored))
            << c.root << " " << c.native;
}

// A name from data used as a file name must not leave its folder.
TEST(StoredPath, PlainNamesRefuseWhatCouldLeaveTheFolder)
{
    // Dots are fine as part of a name, even three of them alone; what is refused is exactly "."
    // and "..", which mean folders.
    for (const char *ok : {"MainPage", "autorun.bin", "Sub Page 1", "x.txt", ".hidden", "a..b", "..."})
        EXPECT_TRUE(isPlainName(QString::fromLatin1(ok))) << ok;
    // These are byte arrays and not C strings because of the names with a NUL inside. The length 3
    // keeps "a", NUL and "b" together; as a C string it would end after "a" and be a perfectly
    // good name.
    for (const QByteArray &bad : {QByteArray(""), QByteArray("."), QByteArray(".."), QByteArray("a/b"), QByteArray("/"),
                                 QByteArray("a\\b"), QByteArray("\\x"), QByteArray("../x"), QByteArray("a\0b", 3),
                                 QByteArray("\0", 1)})
        EXPECT_FALSE(isPlainName(QString::fromLatin1(bad))) << bad.toStdString();
}

} // namespace
