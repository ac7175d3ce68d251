// The folder dialogs on a temporary tree: the project folder hidden in any
// letter case, the modes and their roots, and making a new folder.
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/FolderTree.h"

#include "FakeSeams.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Lists the column 0 text of the nodes in the order allNodes() gives them. The tests compare this
// list as a whole, so an extra node, a missing one or a changed order fails.
QStringList captions(const TMyShellTreeView *tree)
{
    QStringList out;
    for (QTreeWidgetItem *item : tree->allNodes())
        out << item->text(0);
    return out;
}

// Each test gets a fresh fixture, so a new temporary tree and new fakes. The tests put the user's
// part into fakes.dialogs.script, which runs while SelectFolder or AskNewFolder is under way; what
// the form holds afterwards is checked once the call has returned.
class FolderDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The root is a subfolder of the temporary directory, not the directory itself, so a test
        // can also look at what lies beside it, such as "missing" or a stray "a".
        root = QDir(dir.path()).filePath(QStringLiteral("cd"));
        // mkpath makes the parents too, so "docs/notes" also gives "docs". The project folder
        // appears in three spellings, one directly in the root and one in each of "docs" and
        // "media"; "notes" is the neighbour that has to stay visible.
        for (const char *sub : {"AutoRunSrc", "docs/autorunsrc", "docs/notes", "media", "media/AUTORUNSRC/deep"})
            QDir().mkpath(QDir(root).filePath(QString::fromLatin1(sub)));
    }
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    QString root;
};

TEST_F(FolderDialogs, TheProjectFolderIsHiddenInAnyCaseAlsoAfterExpanding)
{
    TCopyFileForm form;
    // The script holds the form by reference and serves both modes below, so it has to leave the
    // form hidden and ready for a second showing.
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        TMyShellTreeView *tree = form.MyShellTreeView1;
        // The clicks below need a window that is laid out: visualItemRect gives useful positions
        // only once the tree has its real size.
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Before anything is opened, only the root and its direct subfolders have nodes, and
        // "AutoRunSrc" is already left out.
        EXPECT_EQ(captions(tree), (QStringList{QStringLiteral("CD-ROM base Folder [") + root + QStringLiteral("]"),
                                               QStringLiteral("docs"), QStringLiteral("media")}));
        // The author selects each sub-folder and opens it with the arrow key.
        for (const char *sub : {"docs", "media"}) {
            // The node is looked up by its full path, so the test doesn't depend on its position
            // in the tree.
            QTreeWidgetItem *node = tree->nodeOf(QDir(root).filePath(QString::fromLatin1(sub)));
            EXPECT_TRUE(node);
            // ASSERT_TRUE can't be used here, as it returns without a value and this lambda
            // returns an int. The check by hand keeps a null node from being used below.
            if (!node)
                continue;
            // The rectangle is in viewport coordinates, so the click goes to the viewport while
            // the key goes to the tree. It is taken anew for each folder because opening "docs"
            // moves "media" down.
            const QRect r = tree->visualItemRect(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            QTest::keyClick(tree, Qt::Key_Right);
            EXPECT_TRUE(node->isExpanded());
        }
        // By now the children of both subfolders are in the list. Upper-casing each caption
        // catches the three spellings with one comparison.
        for (const QString &c : captions(tree))
            EXPECT_NE(c.toUpper(), QStringLiteral("AUTORUNSRC"));
        // The neighbour of a hidden folder is still there, so hiding drops the project folder and
        // not the whole level.
        EXPECT_TRUE(tree->nodeOf(QDir(root).filePath(QStringLiteral("docs/notes"))));
        form.hide();
        return 0;
    };
    // The script ends with 0, as a cancelled dialog does, so SelectFolder has to return false in
    // both modes.
    for (const char *mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(form.SelectFolder(root, QString::fromLatin1(mode)));
    }
}

TEST_F(FolderDialogs, ModesSetTheLabelAndOkGivesTheSelectedFolder)
{
    TCopyFileForm form;
    // Filled inside the script, because the caption is to be checked as it stands while the dialog
    // is up; it is compared after the call returns.
    QString shownLabel;
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        shownLabel = form.Label1->text();
        EXPECT_TRUE(form.MyShellTreeView1->selectPath(QDir(root).filePath(QStringLiteral("docs/notes"))));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return 1;
    };
    EXPECT_TRUE(form.SelectFolder(root, QStringLiteral("1")));
    EXPECT_EQ(shownLabel, QStringLiteral("Copy file to CD-ROM base Folder"));
    EXPECT_EQ(form.SelectedFolder, QDir(root).filePath(QStringLiteral("docs/notes")));
    // The same form and script run again, so the caption of mode 1 has to be replaced and not kept
    // from the first showing.
    EXPECT_TRUE(form.SelectFolder(root, QStringLiteral("2")));
    EXPECT_EQ(shownLabel, QStringLiteral("Select Folder"));

    // Button2 cancels: even with a valid root, the call returns false.
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.SelectFolder(root, QStringLiteral("2")));
}

TEST_F(FolderDialogs, ModeOneShowsFoldersMadeMeanwhile)
{
    TCopyFileForm form;
    // This first showing builds a tree without "fresh". The folder is made only afterwards, so a
    // tree reused from this call would fail the lookup in the second one.
    form.SelectFolder(root, QStringLiteral("1"));
    QDir().mkpath(QDir(root).filePath(QStringLiteral("fresh")));
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        EXPECT_TRUE(form.MyShellTreeView1->nodeOf(QDir(root).filePath(QStringLiteral("fresh"))));
        return 0;
    };
    form.SelectFolder(root, QStringLiteral("1"));
}

TEST_F(FolderDialogs, ModeThreeOpensOnTheDesktopWithTheCdRootSelected)
{
    TCopyFileForm form;
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        TMyShellTreeView *tree = form.MyShellTreeView1;
        // The top node carries the CD root's path in its caption but has no path of its own. The
        // selection therefore sits on another node, the one whose path is the root.
        EXPECT_EQ(tree->rootNode()->text(0), QStringLiteral("Current CD-ROM base Folder [") + root + QStringLiteral("]"));
        EXPECT_TRUE(TMyShellTreeView::pathOf(tree->rootNode()).isEmpty()); // the made-up desktop
        EXPECT_EQ(tree->selectedPath(), root);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return 1;
    };
    EXPECT_TRUE(form.SelectFolder(root, QStringLiteral("3")));
    EXPECT_EQ(form.SelectedFolder, root);
}

TEST_F(FolderDialogs, ModeTwoWithAMissingRootOffersNoFolder)
{
    TCopyFileForm form;
    // Fills the form with the nodes of a root that exists. The later selectPath(root) has to fail,
    // which shows that none of them survive the switch to the missing root.
    form.SelectFolder(root, QStringLiteral("2")); // a previous tree
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("missing"));
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        TMyShellTreeView *tree = form.MyShellTreeView1;
        // The top node still names the missing path, but it is the only node in the tree.
        EXPECT_EQ(captions(tree), QStringList{QStringLiteral("CD-ROM base Folder [") + missing + QStringLiteral("]")});
        EXPECT_FALSE(tree->selectPath(root));
        // Nothing can be picked: OK says so and the dialog stays open.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_FALSE(form.Accepted);
        // Cancel is the way out after the refused OK. It adds no message, so the count after the
        // call is still 1.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.SelectFolder(missing, QStringLiteral("2")));
    EXPECT_EQ(form.SelectedFolder, QString());
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Please choose a folder inside the CD-ROM base folder."));
}

// The CD root opens selected: OK at once, or on the root left highlighted
// without a selection, takes the root itself.
TEST_F(FolderDialogs, TheCdRootIsPreselectedAndOkTakesIt)
{
    TCopyFileForm form;
    // The first pass presses OK on the tree as it opens, the second after its selection is
    // cleared.
    for (const bool deselect : {false, true}) {
        SCOPED_TRACE(deselect);
        fakes.dialogs.script = [&](QWidget *, const QString &) {
            TMyShellTreeView *tree = form.MyShellTreeView1;
            EXPECT_EQ(tree->currentItem(), tree->rootNode());
            EXPECT_EQ(tree->selectedPath(), root);
            // clearSelection() leaves the current item alone, so the root stays current although
            // nothing is selected.
            if (deselect)
                tree->clearSelection();
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            return 1;
        };
        EXPECT_TRUE(form.SelectFolder(root, QStringLiteral("1")));
        EXPECT_EQ(form.SelectedFolder, root);
    }
    // Neither pass may bring up the "Please choose a folder" message that a missing root causes.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(FolderDialogs, OkMakesTheFolderAtOnceAndKeepsTheNameBetweenShowings)
{
    TCreateFolderForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Create New Folder - CD Folder"));
    EXPECT_EQ(form.size(), QSize(541, 400));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("New Folder"));
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("CreateFolderForm"));
        EXPECT_TRUE(form.ShellTreeView1->selectPath(root));
        // Selects the default "New Folder" so that the typed keys replace it and are not added to
        // it.
        form.Edit1->selectAll();
        QTest::keyClicks(form.Edit1, QStringLiteral("My Disc"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return 1;
    };
    ASSERT_TRUE(form.AskNewFolder());
    EXPECT_EQ(form.FolderPath, QDir(root).filePath(QStringLiteral("My Disc")));
    // The folder is on disk as soon as AskNewFolder returns; the caller doesn't have to make it.
    EXPECT_TRUE(QFileInfo(form.FolderPath).isDir());
    // In the second showing the typed name is still in the box, but cancelling empties FolderPath,
    // so the path of the first folder can't be taken for a new answer.
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("My Disc"));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.AskNewFolder());
    EXPECT_EQ(form.FolderPath, QString());
}

TEST_F(FolderDialogs, BadInputMakesNothingAndKeepsTheDialogOpen)
{
    struct Case {
        // Whether the root is selected before OK is pressed.
        bool select;
        const char *name;
    };
    // The first case has a good name but no folder to put it in. The others have the root selected
    // and a name that is empty, contains a separator of either kind, or is a dot name.
    const Case cases[] = {{false, "Fine"}, {true, ""}, {true, "a/b"}, {true, ".."}, {true, "."}, {true, "x\\y"}};
    TCreateFolderForm form;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are counted per case, so those of the case before are dropped first.
        fakes.boxes.shown.clear();
        bool stillOpen = false;
        fakes.dialogs.script = [&](QWidget *, const QString &) {
            // One form serves all the cases, so a selection left by an earlier one has to go.
            form.ShellTreeView1->clearSelection();
            if (c.select) {
                EXPECT_TRUE(form.ShellTreeView1->selectPath(root));
            }
            form.Edit1->setText(QString::fromLatin1(c.name));
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            // Read between OK and Cancel, since after Cancel the dialog is closed whatever OK did.
            stillOpen = form.result() != QDialog::Accepted && !form.Accepted;
            QTest::mouseClick(form.Button2, Qt::LeftButton);
            return 0;
        };
        // Taken just before the dialog runs, so the comparison below covers this case alone.
        const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_FALSE(form.AskNewFolder());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The listing covers only the root; this looks beside it, in the parent folder.
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("a"))));
    }
}

TEST_F(FolderDialogs, AFolderThatCannotBeMadeIsReportedNotAccepted)
{
    // A file where the folder would go.
    QFile blocker(QDir(root).filePath(QStringLiteral("taken")));
    // Opening for writing is enough to create the file, which then holds the name "taken" so that
    // no folder can get it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TCreateFolderForm form;
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        EXPECT_TRUE(form.ShellTreeView1->selectPath(root));
        form.Edit1->setText(QStringLiteral("taken"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.AskNewFolder());
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // The failure is shown as an error, and the text names the folder concerned.
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QStringLiteral("taken")));
}

} // namespace
