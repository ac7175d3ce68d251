// The file and folder choice below the CD root that the inspector's file
// rows and the action editor share: inside, outside and copied, the
// overwrite question, an equal file, failures, and the stored forms.
#include "designer/dialogs/CdFiles.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/FolderTree.h"

#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// Runs the choice of a file or folder against real files in a temporary directory, while fakes
// answer the message boxes, the file dialog and the folder picker. SetUp makes a CD root with two
// subfolders and a source file beside it. A test first sets the answers, then calls choose() or
// the function under test, and at last compares the stored text, the boxes shown and the bytes on
// disk. Each test gets a new fixture and so a new directory, but within one test the choice, the
// shown boxes and the files carry over from call to call.
class CdFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root is a subfolder rather than the temporary directory itself, which leaves room
        // beside it for files that are outside the CD but still removed with the directory.
        root = QDir(dir.path()).filePath(QStringLiteral("cd"));
        ASSERT_TRUE(QDir().mkpath(QDir(root).filePath(QStringLiteral("pics"))));
        ASSERT_TRUE(QDir().mkpath(QDir(root).filePath(QStringLiteral("sub"))));
        outside = QDir(dir.path()).filePath(QStringLiteral("elsewhere/a.bmp"));
        write(outside, "new bytes");
    }
    // Makes the folders on the way, which SetUp relies on for "elsewhere", and replaces an
    // existing file's contents. It returns nothing because a gtest ASSERT needs a void function; a
    // failure leaves only this helper, not the calling test.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that can't be opened gives a marker text instead of empty bytes, so a missing file
    // can't pass for an empty one.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString in(const char *rel) const { return QDir(root).filePath(QString::fromLatin1(rel)); }
    // The folder picker: OK on `folder`, or Cancel when it is empty.
    void answerFolder(const QString &folder)
    {
        // The folder is captured by value because the script runs later, when the picker is
        // executed, after answerFolder() has returned.
        fakes.dialogs.script = [folder](QWidget *dialog, const QString &) {
            auto *form = qobject_cast<TCopyFileForm *>(dialog);
            if (!form)
                return 0;
            if (folder.isEmpty()) {
                QTest::mouseClick(form->Button2, Qt::LeftButton);
                return 0;
            }
            // EXPECT is used since ASSERT can't return from a lambda that yields an int. The click
            // and the result 1 go together: the first works the form, the second is what the
            // caller gets as the dialog's result.
            EXPECT_TRUE(form->MyShellTreeView1->selectPath(folder));
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            return 1;
        };
    }
    // Has the file dialog pick `file`, with `current` as the value the row holds already. The
    // result goes to the shared `choice`, which isn't cleared first, so a test can see whether a
    // refused call left it alone.
    bool choose(const QString &file, const QString &current = QString())
    {
        fakes.common.files = {file};
        return ChooseCdFile(nullptr, root, QStringLiteral("Bitmaps (*.bmp)|*.bmp"), current, &folders, &choice);
    }

    // Members are built in this order and destroyed in reverse, so the fakes exist before the
    // folder form and outlive it.
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    QString root, outside;
    TCopyFileForm folders;
    CdFileChoice choice;
};

TEST_F(CdFiles, InsideTheRootIsAPrefixAtASeparator)
{
    struct Case {
        QString path;
        bool inside;
    };
    // For a root of /tmp/x/cd, the path /tmp/x/cdrom/x.bmp begins with the same characters but
    // goes on with "r" instead of a separator, so a plain prefix test would wrongly accept it.
    const Case cases[] = {
        {root + QStringLiteral("/pics/a.bmp"), true},
        {root, true},
        {root + QStringLiteral("rom/x.bmp"), false}, // a sibling sharing the prefix
        {root.toUpper() + QStringLiteral("/A.BMP"), false}, // Linux paths differ by case
        {QStringLiteral("/elsewhere") + root + QStringLiteral("/a.bmp"), false}, // the root inside another path
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsInCdFolder(root, c.path), c.inside) << c.path.toStdString();
    // The name starts after the last backslash, slash or drive colon, as stored paths use
    // backslashes and paths on disk use slashes.
    EXPECT_EQ(StripFolder(QStringLiteral("C:\\cd\\pics\\a.bmp")), QStringLiteral("a.bmp"));
    EXPECT_EQ(StripFolder(QStringLiteral("/cd/pics/b.bmp")), QStringLiteral("b.bmp"));
    EXPECT_EQ(StripFolder(QStringLiteral("C:x.bmp")), QStringLiteral("x.bmp"));
    EXPECT_EQ(StripFolder(QString()), QString());
}

TEST_F(CdFiles, AFileInsideIsTakenAsItIsAndTheDialogOpensOnTheRowsFile)
{
    write(in("pics/a.bmp"), "x");
    ASSERT_TRUE(choose(in("pics/a.bmp"), QStringLiteral("\\pics\\a.bmp")));
    // The stored form drops the root, starts with a backslash and uses backslashes throughout.
    EXPECT_EQ(choice.stored, QStringLiteral("\\pics\\a.bmp"));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    // An empty row opens in the root; a row naming a file opens on it; one
    // that leaves the root opens in the root.
    choose(in("pics/a.bmp"));
    choose(in("pics/a.bmp"), QStringLiteral("\\..\\..\\etc\\passwd"));
    // The calls are recorded in order, each with the path the dialog opened on, so the three
    // entries match the three choices above: the row's file, then the root twice.
    EXPECT_EQ(fakes.common.calls,
              (QStringList{QStringLiteral("file %1 [Bitmaps (*.bmp)|*.bmp]").arg(in("pics/a.bmp")),
                           QStringLiteral("file %1 [Bitmaps (*.bmp)|*.bmp]").arg(root),
                           QStringLiteral("file %1 [Bitmaps (*.bmp)|*.bmp]").arg(root)}));
}

TEST_F(CdFiles, AFileOutsideIsCopiedIntoTheChosenFolder)
{
    struct Case {
        const char *folder;
        const char *stored;
        const char *target;
    };
    const Case cases[] = {{"", "\\a.bmp", "a.bmp"}, {"sub", "\\sub\\a.bmp", "sub/a.bmp"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        // The boxes add up over the rounds; clearing them makes the count of one below hold for
        // this case alone.
        fakes.boxes.shown.clear();
        // An empty folder in the table means the root and has to be replaced here, because
        // answerFolder() takes an empty path as Cancel.
        answerFolder(*c.folder ? in(c.folder) : root);
        ASSERT_TRUE(choose(outside));
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("File not In CdRom Directory, copy it?"));
        EXPECT_EQ(fakes.boxes.shown[0].buttons, seams::Buttons::OkCancel);
        EXPECT_EQ(folders.Label1->text(), QStringLiteral("Copy file to CD-ROM base Folder"));
        EXPECT_EQ(choice.stored, QString::fromLatin1(c.stored));
        // The chosen path still names the source outside, while the stored one names the copy.
        EXPECT_EQ(choice.chosenPath, outside);
        EXPECT_EQ(read(in(c.target)), QByteArray("new bytes"));
    }
}

// A program copied onto the disc stays a program: the copy takes the
// source's permission bits, whatever the file it replaces had.
TEST_F(CdFiles, ACopyKeepsTheSourcesPermissionBits)
{
    using P = QFileDevice::Permission;
    // These sets are 755 for the program and 644 for the document in the usual octal form; the
    // third case below is 500, which nobody may write.
    const QFileDevice::Permissions program = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup |
                                             P::ExeGroup | P::ReadOther | P::ExeOther;
    const QFileDevice::Permissions document = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther;
    const QFileDevice::Permissions cases[] = {program, document, P::ReadOwner | P::ExeOwner};
    for (const QFileDevice::Permissions mode : cases) {
        SCOPED_TRACE(int(mode));
        const QString source = QDir(dir.path()).filePath(QStringLiteral("elsewhere/run.sh"));
        // Starts each round with a new file, so that permissions left from an earlier round can't
        // stop the writing. The mode is set only after the bytes are in, since 500 would refuse
        // them.
        QFile::remove(source);
        write(source, "#!/bin/sh\nexit 0\n");
        ASSERT_TRUE(QFile::setPermissions(source, mode));
        QString error;
        ASSERT_TRUE(CopyFileTo(source, in("run.sh"), &error)) << error.toStdString();
        // Only the owner's, group's and others' bits count; Qt also reports
        // the user's own view of them.
        const auto bits = [](QFileDevice::Permissions p) { return p & QFileDevice::Permissions(0x7077); };
        // Qt keeps the user's bits in a digit of their own: an owner's 0x5000 may be reported as
        // 0x5500, and the mask brings it back to 0x5000.
        EXPECT_EQ(bits(QFile::permissions(in("run.sh"))), bits(mode));
        EXPECT_EQ(read(in("run.sh")), QByteArray("#!/bin/sh\nexit 0\n"));
        // Gives the next round a target with 644 to replace, so in the last round 500 can only
        // have come from the source.
        QFile::setPermissions(in("run.sh"), document);
    }
}

// OK pressed on the CD root as the dialog opens copies the file there.
TEST_F(CdFiles, OkOnTheHighlightedCdRootCopiesIntoIt)
{
    // Unlike answerFolder(), this script selects no folder before pressing OK, so the result
    // depends on what the form highlights by itself.
    fakes.dialogs.script = [](QWidget *dialog, const QString &) {
        auto *form = qobject_cast<TCopyFileForm *>(dialog);
        if (!form)
            return 0;
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        return 1;
    };
    ASSERT_TRUE(choose(outside));
    ASSERT_EQ(fakes.boxes.shown.size(), 1); // the question to copy, nothing more
    EXPECT_EQ(choice.stored, QStringLiteral("\\a.bmp"));
    EXPECT_EQ(read(in("a.bmp")), QByteArray("new bytes"));
}

TEST_F(CdFiles, DecliningOrCancellingChangesNothing)
{
    // A value no choice here would produce, so any write to it on the three ways out below shows
    // at the end.
    choice.stored = QStringLiteral("\\keep");
    fakes.boxes.answers = {seams::Answer::Cancel};
    EXPECT_FALSE(choose(outside));
    answerFolder(QString());
    EXPECT_FALSE(choose(outside));
    // With no file to give, the file dialog acts as cancelled. ChooseCdFile is called directly
    // because choose() would fill the list again.
    fakes.common.files.clear();
    EXPECT_FALSE(ChooseCdFile(nullptr, root, QString(), QString(), &folders, &choice));
    EXPECT_EQ(choice.stored, QStringLiteral("\\keep"));
    EXPECT_FALSE(QFile::exists(in("a.bmp")));
}

TEST_F(CdFiles, AnotherFileOfThatNameIsReplacedOnlyOnYesAnEqualOneIsUsedAsItIs)
{
    write(in("sub/a.bmp"), "asset on the disc");
    answerFolder(in("sub"));
    // The answers are used in the order of the questions: first whether to copy, then whether to
    // overwrite.
    fakes.boxes.answers = {seams::Answer::Ok, seams::Answer::No};
    EXPECT_FALSE(choose(outside));
    ASSERT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_EQ(fakes.boxes.shown[1].text, QStringLiteral("OK to overwrite %1").arg(in("sub/a.bmp")));
    EXPECT_EQ(fakes.boxes.shown[1].buttons, seams::Buttons::YesNo);
    EXPECT_EQ(read(in("sub/a.bmp")), QByteArray("asset on the disc"));

    fakes.boxes.shown.clear();
    fakes.boxes.answers = {seams::Answer::Ok, seams::Answer::Yes};
    ASSERT_TRUE(choose(outside));
    EXPECT_EQ(read(in("sub/a.bmp")), QByteArray("new bytes"));

    // Now both are equal: no question, no copy.
    fakes.boxes.shown.clear();
    // Only the question to copy has an answer ready; a question to overwrite would show as a
    // second box and fail the count.
    fakes.boxes.answers = {seams::Answer::Ok};
    // Equal bytes can't tell a skipped copy from a repeated one, so the modification time is
    // compared as well.
    const QDateTime before = QFileInfo(in("sub/a.bmp")).lastModified();
    ASSERT_TRUE(choose(outside));
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(choice.stored, QStringLiteral("\\sub\\a.bmp"));
    EXPECT_EQ(QFileInfo(in("sub/a.bmp")).lastModified(), before);
}

TEST_F(CdFiles, AnUnreadableSourceGivesOneErrorAndChangesNothing)
{
    // A folder of that name cannot be read as a file, whatever the rights.
    const QString unreadable = QDir(dir.path()).filePath(QStringLiteral("elsewhere/d.bmp"));
    ASSERT_TRUE(QDir().mkpath(unreadable));
    answerFolder(root);
    choice.stored = QStringLiteral("\\keep");
    EXPECT_FALSE(choose(unreadable));
    // The first box is the question to copy, the second the error, so the failure is reported
    // once.
    ASSERT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_EQ(fakes.boxes.shown[1].icon, seams::Icon::Error);
    EXPECT_TRUE(fakes.boxes.shown[1].text.contains(QStringLiteral("d.bmp")));
    EXPECT_EQ(choice.stored, QStringLiteral("\\keep"));
    // Nothing is left in the root, not even a temporary file.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(CdFiles, AFailedCopyKeepsTheFileThatWasThere)
{
    write(in("pics/b.bmp"), "kept");
    QString error;
    const QString unreadable = QDir(dir.path()).filePath(QStringLiteral("elsewhere/b.bmp"));
    ASSERT_TRUE(QDir().mkpath(unreadable));
    // Called directly, CopyFileTo asks nothing and replaces what is there, so keeping the old file
    // on failure is up to it alone.
    EXPECT_FALSE(CopyFileTo(unreadable, in("pics/b.bmp"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("b.bmp")));
    EXPECT_EQ(read(in("pics/b.bmp")), QByteArray("kept"));
    // Hidden files are listed too, so a leftover temporary with a leading dot would be noticed.
    EXPECT_EQ(QDir(in("pics")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("b.bmp")});
    // A good copy replaces it whole.
    EXPECT_TRUE(CopyFileTo(outside, in("pics/b.bmp"), &error));
    EXPECT_EQ(read(in("pics/b.bmp")), QByteArray("new bytes"));
}

TEST_F(CdFiles, AFolderRowOnTheRootIsABackslash)
{
    answerFolder(root);
    QString stored;
    ASSERT_TRUE(ChooseCdFolder(nullptr, root, &folders, &stored));
    // The root is the one folder stored with nothing after its backslash; a folder below it, such
    // as "\sub", gets no backslash at the end.
    EXPECT_EQ(stored, QStringLiteral("\\"));
    EXPECT_EQ(folders.Label1->text(), QStringLiteral("Select Folder"));
    answerFolder(in("sub"));
    ASSERT_TRUE(ChooseCdFolder(nullptr, root, &folders, &stored));
    EXPECT_EQ(stored, QStringLiteral("\\sub"));
    answerFolder(QString());
    EXPECT_FALSE(ChooseCdFolder(nullptr, root, &folders, &stored));
    // Cancel leaves the caller's string as the previous choice set it.
    EXPECT_EQ(stored, QStringLiteral("\\sub"));
}

TEST_F(CdFiles, TheProjectFolderIsOfferedInNoLetterCase)
{
    // Where file names differ by case, these are two folders side by side, and both must stay out
    // of the tree.
    for (const char *sub : {"AutoRunSrc", "autorunsrc"})
        ASSERT_TRUE(QDir().mkpath(in(sub)));
    for (const char *mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        QStringList captions;
        // Reads the tree while the picker is up and then cancels. The script is set anew in each
        // round because it refers to that round's own list of captions.
        fakes.dialogs.script = [&](QWidget *, const QString &) {
            for (QTreeWidgetItem *item : folders.MyShellTreeView1->allNodes())
                captions << item->text(0);
            return 0;
        };
        EXPECT_FALSE(folders.SelectFolder(root, QString::fromLatin1(mode)));
        // The whole list is compared, root first, so any further folder in the tree fails the
        // test.
        EXPECT_EQ(captions, (QStringList{QStringLiteral("CD-ROM base Folder [%1]").arg(root), QStringLiteral("pics"),
                                         QStringLiteral("sub")}));
    }
}

} // namespace
