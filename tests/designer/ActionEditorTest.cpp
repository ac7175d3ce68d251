// The action editor: which fields each action uses, loading and choosing
// actions with real events, what OK writes, and "..." with a CD root of
// its own (inside, outside, the copy and its failure).
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/dialogs/FolderTree.h"
#include "designer/dialogs/StartActionForm.h"
#include "platform/Colors.h"
#include "player/Actions.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Picks `name` in a drop-down list as the author does: from the top with
// the arrow keys, each step a choice of its own.
void chooseWithKeys(QComboBox *combo, const QString &name)
{
    // Home makes the start independent of the current entry. "Show SubPage", at index 6, then
    // takes six Down presses, and the handlers of the actions passed on the way run too. The count
    // limits the loop, so a name that is not in the list ends in the failed check below.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != name; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    // A fatal failure in a helper returns from the helper only; the calling test goes on with its
    // next line.
    ASSERT_EQ(combo->currentText(), name);
}

// Picks `name` with a single arrow key from the entry next to it, so that
// only that one choice reaches the dialog.
void chooseWithOneKey(QComboBox *combo, const QString &name)
{
    const int index = combo->findText(name);
    ASSERT_GE(index, 0);
    // The entry above is the normal start, followed by Down. Index 0 has none above it, so "None"
    // is reached from entry 1 with Up.
    combo->setCurrentIndex(index > 0 ? index - 1 : 1); // set in code: no choice of the author
    combo->setFocus();
    QTest::keyClick(combo, index > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(combo->currentText(), name);
}

// Creates the missing parent folders and replaces the contents of an existing file.
void writeFile(const QString &path, const QByteArray &bytes = "data")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The fixture joins a page, a temporary CD root and the two dialogs to the designer's global
// state. Tests load an action, work the controls and read the result from `page`, while `fakes`
// supplies the answers of pickers, boxes and dialogs and records the boxes shown.
class ActionEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application and designer states are global and outlive a test, so they are reset
        // before use as well as in TearDown.
        resetAppState();
        resetDesigner();
        appState().SubPageNames = {QStringLiteral("SubA"), QStringLiteral("SubB")};
        page.TabName = QStringLiteral("MainPage");
        page.MediaObjectNames = {QStringLiteral("Media1"), QStringLiteral("Slides1")};
        // OK writes into the page this pointer names. The page belongs to the fixture, so the
        // pointer must not outlive the test; TearDown resets the designer for that reason.
        designer().editor.CurrentPage = &page;
        ASSERT_TRUE(dir.isValid());
        // The root is a subfolder of the temporary folder, so tests can put files beside it that
        // lie outside the root and are still removed with it.
        root = QDir(dir.path()).filePath(QStringLiteral("cd"));
        QDir().mkpath(root);
        designer().settings.DefaultPath = root;
        editor = std::make_unique<TStartAction>();
        folders = std::make_unique<TCopyFileForm>();
        // Hands the editor the fixture's own folder dialog, so a test can read its caption and
        // tree afterwards. The editor gets a raw pointer; `folders` keeps the ownership.
        editor->folderDialog = [this] { return folders.get(); };
    }
    void TearDown() override
    {
        // The editor goes first because its folderDialog callback refers to the dialog that
        // `folders` owns.
        editor.reset();
        folders.reset();
        resetDesigner();
        resetAppState();
    }
    // Most tests never show the editor, and isVisible() would then be false for each of its
    // children. isHidden() reports the widget's own state whether or not its window is open.
    bool shown(QWidget *w) const { return !w->isHidden(); }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }

    // Answers the "Select Folder" dialog by selecting `folder` (none when
    // empty) and clicking OK, or Cancel when `ok` is false.
    void answerFolderDialog(const QString &folder, bool ok = true)
    {
        // The script runs later, when "..." opens the dialog, so it captures the folder and the
        // choice by value; references to the parameters would be dangling by then.
        fakes.dialogs.script = [folder, ok](QWidget *dialog, const QString &name) {
            auto *form = qobject_cast<TCopyFileForm *>(dialog);
            EXPECT_EQ(name, QStringLiteral("CopyFileForm"));
            if (!form)
                return 0;
            if (!folder.isEmpty()) {
                EXPECT_TRUE(form->MyShellTreeView1->selectPath(folder));
            }
            // The real button is clicked so that the dialog's own handler runs before the script
            // reports the matching result, 1 for OK and 0 for Cancel.
            QTest::mouseClick(ok ? form->Button1 : form->Button2, Qt::LeftButton);
            return ok ? 1 : 0;
        };
    }

    seams::FakeSeams fakes;
    A_CForm page;
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<TStartAction> editor;
    std::unique_ptr<TCopyFileForm> folders;
};

// The expected state of each field per action.
struct FieldCase {
    const char *action;
    const char *label;
    // textShown covers both Edit1 and the "..." button, which appear and vanish together.
    // textEnabled and parameterEnabled also decide the background: window colour when enabled,
    // button-face colour when not.
    bool textShown, textEnabled, buttonEnabled, parameterEnabled;
    // Whether Close is offered can depend on the kind of page, so there is one flag for a main
    // page and one for a sub page.
    bool closeOnMain, closeOnSub;
    int list; // 0 hidden, 1 sub pages, 2 media objects
};
// The rows must stay in the order of actionNames(), since a test compares the two by index. "Open
// File/Run Program" is the one row with a parameter, and "Exit/Close" the one row whose two Close
// flags differ. Where a list is shown, the text field is hidden.
const FieldCase kFieldCases[] = {
    {"None", "File", true, false, false, false, false, false, 0},
    {"Open File/Run Program", "File", true, true, true, true, true, true, 0},
    {"Print File", "File", true, true, true, false, true, true, 0},
    {"Browse Cd/Folder", "Folder", true, true, true, false, true, true, 0},
    {"Visit Website", "Website", true, true, false, false, true, true, 0},
    {"Send Email", "Email", true, true, false, false, true, true, 0},
    {"Show SubPage", "SubPage", false, false, false, false, false, false, 1},
    {"Show Message", "Message", true, true, false, false, true, true, 0},
    {"Play Sound", "File", true, true, true, false, false, false, 0},
    {"Stop Sound", "File", true, false, false, false, false, false, 0},
    {"StopAll Sound", "File", true, false, false, false, false, false, 0},
    {"Play", "ObjectName", false, false, false, false, false, false, 2},
    {"Stop", "ObjectName", false, false, false, false, false, false, 2},
    {"Pause", "ObjectName", false, false, false, false, false, false, 2},
    {"Previous", "ObjectName", false, false, false, false, false, false, 2},
    {"Next", "ObjectName", false, false, false, false, false, false, 2},
    {"First/Back", "ObjectName", false, false, false, false, false, false, 2},
    {"Last/Step", "ObjectName", false, false, false, false, false, false, 2},
    {"Full Screen", "ObjectName", false, false, false, false, false, false, 2},
    {"Minimize", "File", true, false, false, false, false, false, 0},
    {"Exit/Close", "File", true, false, false, false, false, true, 0},
};

TEST_F(ActionEditor, TheActionListIsTheTwentyOneNamesInOrder)
{
    editor->LoadAction(0, QStringLiteral("None"), QString(), QString(), false);
    QStringList items;
    for (int i = 0; i < editor->ComboBox1->count(); ++i)
        items << editor->ComboBox1->itemText(i);
    EXPECT_EQ(items, actionNames());
    // The loop below reads the table up to index 20, so its size is checked first with a fatal
    // assertion.
    ASSERT_EQ(std::size(kFieldCases), size_t(21));
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(items[i], QString::fromLatin1(kFieldCases[i].action));
}

// Runs each of the 21 rows four times, on a main and a sub page and by load and by key, 84 cases
// in all. One editor serves them all, so a field left over from the previous case would show as a
// failure.
TEST_F(ActionEditor, EachActionShowsAndEnablesItsFieldsOnMainAndSubPages)
{
    const QStringList mediaNames = page.MediaObjectNames;
    for (const bool sub : {false, true}) {
        // The name alone decides the kind of page here: "sub1" counts as a sub page, "MainPage"
        // does not. It has to be set before LoadAction.
        page.TabName = sub ? QStringLiteral("sub1") : QStringLiteral("MainPage");
        for (const FieldCase &c : kFieldCases) {
            const QString action = QString::fromLatin1(c.action);
            const bool closeOn = sub ? c.closeOnSub : c.closeOnMain;
            // Loaded by a caller, and chosen by the author from "None".
            for (const bool byKeys : {false, true}) {
                SCOPED_TRACE(std::string(c.action) + (sub ? " sub" : " main") + (byKeys ? " keys" : " load"));
                if (byKeys) {
                    // "Open File/Run Program" enables text, parameter and Close together, so each
                    // of them has a value that the chosen action can keep or drop.
                    editor->LoadAction(0, QStringLiteral("Open File/Run Program"), QStringLiteral("typed"),
                                       QStringLiteral("-p"), true);
                    // A single key press matters. Walking down to "Play Sound" would pass "Show
                    // SubPage", which empties the text, and "typed" would be lost before the
                    // action under test was reached.
                    chooseWithOneKey(editor->ComboBox1, action);
                } else {
                    // "SubB" serves two purposes: it is the entry to select for "Show SubPage" and
                    // plain text for the actions with an enabled text field.
                    editor->LoadAction(0, action, QStringLiteral("SubB"), QStringLiteral("-p"), true);
                }
                EXPECT_EQ(editor->Label2->text(), QString::fromLatin1(c.label));
                EXPECT_EQ(shown(editor->Edit1), c.textShown);
                EXPECT_EQ(shown(editor->Button3), c.textShown);
                EXPECT_EQ(editor->Edit1->isEnabled(), c.textEnabled);
                EXPECT_EQ(editor->Button3->isEnabled(), c.buttonEnabled);
                EXPECT_EQ(editor->Edit3->isEnabled(), c.parameterEnabled);
                EXPECT_EQ(base(editor->Edit3),
                          toQColor(c.parameterEnabled ? Colors::clWindow : Colors::clBtnFace));
                EXPECT_EQ(base(editor->Edit1), toQColor(c.textEnabled ? Colors::clWindow : Colors::clBtnFace));
                EXPECT_EQ(editor->CheckBox1->isEnabled(), closeOn);
                EXPECT_EQ(shown(editor->ComboBox2), c.list != 0);
                QStringList list;
                // The entries are compared only for the actions that show the list; what a hidden
                // list holds is left open.
                for (int i = 0; i < editor->ComboBox2->count(); ++i)
                    list << editor->ComboBox2->itemText(i);
                if (c.list == 1) {
                    EXPECT_EQ(list, appState().SubPageNames);
                }
                if (c.list == 2) {
                    EXPECT_EQ(list, mediaNames);
                }
                // Disabled fields are empty, a disabled Close is clear; a
                // chosen action clears Close and keeps typed text.
                if (byKeys) {
                    EXPECT_EQ(editor->Edit1->text(), c.textEnabled ? QStringLiteral("typed") : QString());
                    EXPECT_EQ(editor->Edit3->text(), c.parameterEnabled ? QStringLiteral("-p") : QString());
                    EXPECT_FALSE(editor->CheckBox1->isChecked());
                    // Choosing an action preselects no entry in the second list, so the author has
                    // to pick a sub page or media object.
                    EXPECT_EQ(editor->ComboBox2->currentIndex(), -1);
                } else {
                    EXPECT_EQ(editor->Edit1->text(), c.textEnabled ? QStringLiteral("SubB") : QString());
                    EXPECT_EQ(editor->Edit3->text(), c.parameterEnabled ? QStringLiteral("-p") : QString());
                    EXPECT_EQ(editor->CheckBox1->isChecked(), closeOn);
                    // "SubB" is in the sub page list but not among "Media1" and "Slides1", so for
                    // the media actions the same argument selects nothing.
                    EXPECT_EQ(editor->ComboBox2->currentText(), c.list == 1 ? QStringLiteral("SubB") : QString());
                }
            }
        }
    }
}

TEST_F(ActionEditor, FillingTheListInCodeRunsNoChangeHandler)
{
    editor->LoadAction(0, QStringLiteral("Open File/Run Program"), QStringLiteral("\\a.exe"), QStringLiteral("-x"),
                       true);
    // Entry 0 is "None", which allows neither a parameter nor Close. Had the change handler run,
    // "-x" would be gone and the box clear. chooseWithOneKey relies on this when it sets its
    // starting entry.
    editor->ComboBox1->setCurrentIndex(0); // not the author's choice
    EXPECT_EQ(editor->Edit3->text(), QStringLiteral("-x"));
    EXPECT_TRUE(editor->CheckBox1->isChecked());
}

TEST_F(ActionEditor, AStaleSubPageSelectsNothingAndOkStoresEmpty)
{
    // "Gone" is not one of the fixture's sub pages, SubA and SubB, as after a page has been
    // deleted or renamed.
    editor->LoadAction(0, QStringLiteral("Show SubPage"), QStringLiteral("Gone"), QString(), false);
    EXPECT_EQ(editor->ComboBox2->currentIndex(), -1);
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    EXPECT_EQ(page.StartAction, QStringLiteral("Show SubPage"));
    EXPECT_EQ(page.Files, QString());
    // The page keeps the Close choice as the text "True" or "False", not as a bool.
    EXPECT_EQ(page.Closeb, QStringLiteral("False"));
}

TEST_F(ActionEditor, AChosenSubPageIsStored)
{
    editor->LoadAction(0, QStringLiteral("None"), QString(), QString(), false);
    chooseWithKeys(editor->ComboBox1, QStringLiteral("Show SubPage"));
    // Nothing is selected in this list yet: Home lands on "SubA" and one Down reaches "SubB".
    chooseWithKeys(editor->ComboBox2, QStringLiteral("SubB"));
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    EXPECT_EQ(page.Files, QStringLiteral("SubB"));
}

TEST_F(ActionEditor, ExitCloseAllowsCloseOnASubPageOnly)
{
    // The sub page comes first on purpose. It leaves "True" in the shared page, so the main page
    // pass proves that OK writes "False" and does not merely find it there.
    for (const bool sub : {true, false}) {
        SCOPED_TRACE(sub);
        page.TabName = sub ? QStringLiteral("SubInfo") : QStringLiteral("MainPage");
        editor->LoadAction(0, QStringLiteral("Exit/Close"), QString(), QString(), false);
        EXPECT_EQ(editor->CheckBox1->isEnabled(), sub);
        if (sub)
            QTest::mouseClick(editor->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(editor->Button1, Qt::LeftButton);
        EXPECT_EQ(page.StartAction, QStringLiteral("Exit/Close"));
        EXPECT_EQ(page.Closeb, sub ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

TEST_F(ActionEditor, OpenChangedToPrintKeepsTheFileEmptiesTheParameterClearsClose)
{
    editor->LoadAction(0, QStringLiteral("Open File/Run Program"), QStringLiteral("\\setup.exe"),
                       QStringLiteral("/quiet"), true);
    ASSERT_TRUE(editor->CheckBox1->isChecked());
    // "Print File" directly follows the loaded action, so a single Down makes the change. Both
    // actions use the text field, which is why the file survives while the parameter does not.
    chooseWithOneKey(editor->ComboBox1, QStringLiteral("Print File"));
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\setup.exe"));
    EXPECT_EQ(editor->Edit3->text(), QString());
    EXPECT_FALSE(editor->CheckBox1->isChecked());
}

TEST_F(ActionEditor, AnUnknownNameSelectsNothingKeepsTheFieldsAndOkStoresEmpty)
{
    // The first load puts the sub page rules in force. The unknown name after it has no rules of
    // its own, so the label and list seen below must come from this load.
    editor->LoadAction(0, QStringLiteral("Show SubPage"), QString(), QString(), false);
    editor->LoadAction(0, QStringLiteral("OpenUrl"), QStringLiteral("www.example.com"), QString(), false);
    EXPECT_EQ(editor->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(editor->Label2->text(), QStringLiteral("SubPage")); // the previous rules
    EXPECT_TRUE(shown(editor->ComboBox2));
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    // With no entry selected the unknown name itself is not kept: OK replaces the page's action
    // with an empty text.
    EXPECT_EQ(page.StartAction, QString());
}

TEST_F(ActionEditor, OkMarksTheProjectModifiedOnlyWhenAValueChangedCancelNever)
{
    // These are the texts OK writes for an untouched "None". Starting from them, the first OK
    // finds nothing to change and must leave the flag clear.
    page.StartAction = QStringLiteral("None");
    page.Closeb = QStringLiteral("False");
    editor->LoadAction(0, page.StartAction, page.Files, page.Parameter, false);
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    EXPECT_FALSE(designer().editor.ProjectModified);

    editor->LoadAction(0, page.StartAction, page.Files, page.Parameter, false);
    chooseWithKeys(editor->ComboBox1, QStringLiteral("Visit Website"));
    // Button2 is Cancel. The choice made just before is dropped, so the page is still at "None"
    // when the third round loads it.
    QTest::mouseClick(editor->Button2, Qt::LeftButton);
    EXPECT_FALSE(designer().editor.ProjectModified);
    EXPECT_EQ(page.StartAction, QStringLiteral("None"));

    editor->LoadAction(0, page.StartAction, page.Files, page.Parameter, false);
    chooseWithKeys(editor->ComboBox1, QStringLiteral("Visit Website"));
    QTest::keyClicks(editor->Edit1, QStringLiteral("www.example.com"));
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    // The flag was still clear after the first two rounds, so it is this OK that sets it.
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_EQ(page.StartAction, QStringLiteral("Visit Website"));
    EXPECT_EQ(page.Files, QStringLiteral("www.example.com"));
    EXPECT_EQ(page.Parameter, QString());
    EXPECT_EQ(page.Closeb, QStringLiteral("False"));
}

// The page keeps its action's texts as code-page text: OK with a character
// it cannot hold names it and leaves the page and the open dialog as they
// were; an object takes the same text.
TEST_F(ActionEditor, OkRefusesATextThePageCannotHold)
{
    page.StartAction = QStringLiteral("None");
    page.Closeb = QStringLiteral("False");
    // The dialog is really shown here, so that isVisible() can tell a refused OK, which leaves it
    // open, from an accepted one, which closes it.
    editor->show();
    // The accented letter fits the code page; the two characters after the space do not. The
    // message is expected to name the first of these, U+65E5.
    const QString text = QString::fromUtf8("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
    // The bad text goes into one field per pass while the other field holds something the page can
    // store, so the message must name the right field.
    for (const bool inParameter : {false, true}) {
        SCOPED_TRACE(inParameter ? "parameter" : "argument");
        // The recorded boxes add up over the passes; clearing them makes the count of one below
        // hold for each pass.
        fakes.boxes.shown.clear();
        editor->LoadAction(0, page.StartAction, page.Files, page.Parameter, false);
        // This action is the only one that enables both fields, so both texts reach the check.
        chooseWithKeys(editor->ComboBox1, QStringLiteral("Open File/Run Program"));
        editor->Edit1->setText(inParameter ? QStringLiteral("\\run.exe") : text);
        editor->Edit3->setText(inParameter ? text : QString());
        QTest::mouseClick(editor->Button1, Qt::LeftButton);
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QString::fromUtf8("\"\xE6\x97\xA5\" (U+65E5)")));
        EXPECT_TRUE(fakes.boxes.shown[0].text.contains(inParameter ? QStringLiteral("Parameter") : QStringLiteral("File")));
        EXPECT_EQ(page.StartAction, QStringLiteral("None"));
        EXPECT_EQ(page.Files, QString());
        EXPECT_EQ(page.Parameter, QString());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(designer().editor.ProjectModified);
    }
    // What the code page holds is stored.
    editor->Edit3->setText(QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
    // The dialog is still open from the last refused pass, with "\run.exe" as its file, so
    // replacing the parameter is enough for OK to succeed and close it.
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    EXPECT_EQ(page.Parameter, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(editor->isVisible());
}

// ---- "..." ----

TEST_F(ActionEditor, AFileInsideTheCdRootIsStoredRelative)
{
    writeFile(QDir(root).filePath(QStringLiteral("sub/f.txt")));
    editor->LoadAction(0, QStringLiteral("Open File/Run Program"), QString(), QString(), false);
    fakes.common.files = {QDir(root).filePath(QStringLiteral("sub/f.txt"))};
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    // The root is cut from the front and the separators become backslashes: <root>/sub/f.txt turns
    // into \sub\f.txt.
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\sub\\f.txt"));
    // The picker starts in the CD root without a filter.
    EXPECT_EQ(fakes.common.calls, QStringList{QStringLiteral("file %1 []").arg(root)});
    // A file already under the root needs no copy, so no question may appear.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(ActionEditor, TheRootInFolderModeIsABackslashAndASubFolderItsPath)
{
    QDir().mkpath(QDir(root).filePath(QStringLiteral("docs/old")));
    editor->LoadAction(0, QStringLiteral("Browse Cd/Folder"), QString(), QString(), false);
    answerFolderDialog(root);
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    // Nothing is left of the path once the root is cut off, so the root is written as a single
    // backslash rather than as an empty text.
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\"));
    EXPECT_EQ(folders->Label1->text(), QStringLiteral("Select Folder"));
    answerFolderDialog(QDir(root).filePath(QStringLiteral("docs/old")));
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\docs\\old"));
    EXPECT_TRUE(fakes.common.calls.isEmpty()); // no file picker for folders
}

TEST_F(ActionEditor, ASiblingSharingTheRootsPrefixIsOutsideAndIsCopiedIntoTheChosenFolder)
{
    // The path of "cd2" begins with the same characters as that of "cd". A plain comparison of the
    // text would take the file for one inside the root; the comparison has to respect folder
    // borders.
    const QString sibling = QDir(dir.path()).filePath(QStringLiteral("cd2/x.txt"));
    writeFile(sibling, "sibling bytes");
    QDir().mkpath(QDir(root).filePath(QStringLiteral("media")));
    // An older file of the same name in the target folder brings up the second question, and its
    // different contents show later whether it was replaced.
    writeFile(QDir(root).filePath(QStringLiteral("media/x.txt")), "old");
    editor->LoadAction(0, QStringLiteral("Play Sound"), QStringLiteral("\\before"), QString(), false);
    fakes.common.files = {sibling};
    answerFolderDialog(QDir(root).filePath(QStringLiteral("media")));
    // The answers are used in the order of the questions: OK to copying, then Yes to overwriting.
    fakes.boxes.answers = {seams::Answer::Ok, seams::Answer::Yes};
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    ASSERT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("File not In CdRom Directory, copy it?"));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(fakes.boxes.shown[0].buttons, seams::Buttons::OkCancel);
    // Another file of that name is replaced only when the author says so.
    EXPECT_EQ(fakes.boxes.shown[1].text,
              QStringLiteral("OK to overwrite %1").arg(QDir(root).filePath(QStringLiteral("media/x.txt"))));
    EXPECT_EQ(fakes.boxes.shown[1].buttons, seams::Buttons::YesNo);
    EXPECT_EQ(folders->Label1->text(), QStringLiteral("Copy file to CD-ROM base Folder"));
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\media\\x.txt"));
    QFile copied(QDir(root).filePath(QStringLiteral("media/x.txt")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("sibling bytes")); // overwritten after Yes
}

TEST_F(ActionEditor, CancellingTheCopyQuestionOrTheFolderLeavesTheField)
{
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("elsewhere/y.txt"));
    writeFile(outside);
    editor->LoadAction(0, QStringLiteral("Print File"), QStringLiteral("\\keep"), QString(), false);
    // One picked file for each of the two clicks on "...". The first round stops at the copy
    // question, the second at the folder dialog.
    fakes.common.files = {outside, outside};
    fakes.boxes.answers = {seams::Answer::Cancel};
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\keep"));
    answerFolderDialog(root, false);
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\keep"));
    // Cancelling must leave the disk alone too, not just the field.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("y.txt"))));
}

TEST_F(ActionEditor, AFailingCopyGivesOneErrorNamingTheFileAndKeepsTheField)
{
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("elsewhere/z.txt"));
    writeFile(outside);
    // A folder in the way of the target file makes the copy fail.
    QDir().mkpath(QDir(root).filePath(QStringLiteral("z.txt")));
    editor->LoadAction(0, QStringLiteral("Open File/Run Program"), QStringLiteral("\\keep"), QString(), false);
    fakes.common.files = {outside};
    answerFolderDialog(root);
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    ASSERT_EQ(fakes.boxes.shown.size(), 2); // the question, then the error
    EXPECT_EQ(fakes.boxes.shown[1].icon, seams::Icon::Error);
    EXPECT_TRUE(fakes.boxes.shown[1].text.contains(QStringLiteral("z.txt")));
    // The field changes only after a successful copy; otherwise the action would point to a file
    // that is not on the CD.
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\keep"));
}

TEST_F(ActionEditor, ACopyWithoutATargetFolderInsideTheRootCopiesNothing)
{
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("elsewhere/w.txt"));
    writeFile(outside);
    editor->LoadAction(0, QStringLiteral("Print File"), QStringLiteral("\\keep"), QString(), false);
    fakes.common.files = {outside};
    // OK with no folder selected or highlighted is refused with the dialog
    // left open; the author then cancels.
    fakes.dialogs.script = [](QWidget *dialog, const QString &) {
        auto *form = qobject_cast<TCopyFileForm *>(dialog);
        if (!form)
            return 0;
        form->MyShellTreeView1->clearSelection();
        form->MyShellTreeView1->setCurrentItem(nullptr);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // The first OK must not count as accepted. Cancel then closes the dialog, so the editor
        // gets no target folder.
        EXPECT_FALSE(form->Accepted);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        return 0;
    };
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    // The first box is the copy question, the second the dialog's request for a folder.
    ASSERT_EQ(fakes.boxes.shown.size(), 2);
    EXPECT_EQ(fakes.boxes.shown[1].text, QStringLiteral("Please choose a folder inside the CD-ROM base folder."));
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\keep"));
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("w.txt"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("w.txt"))); // nothing lands in the working folder
}

TEST_F(ActionEditor, AMissingCdRootOffersNoFolderToPick)
{
    // SetUp has already built both dialogs with a valid root, so the missing folder must be
    // noticed when "..." is clicked.
    designer().settings.DefaultPath = QDir(dir.path()).filePath(QStringLiteral("gone"));
    editor->LoadAction(0, QStringLiteral("Browse Cd/Folder"), QStringLiteral("\\keep"), QString(), false);
    fakes.dialogs.script = [this](QWidget *, const QString &) {
        // The tree holds one captioned node without a folder.
        EXPECT_EQ(folders->MyShellTreeView1->allNodes().size(), 1);
        // An empty path marks the node as a mere caption, with no folder behind it to choose.
        EXPECT_TRUE(TMyShellTreeView::pathOf(folders->MyShellTreeView1->rootNode()).isEmpty());
        // The folder asked for does exist, but the tree has no node for it, so selecting it must
        // fail.
        EXPECT_FALSE(folders->MyShellTreeView1->selectPath(dir.path()));
        QTest::mouseClick(folders->Button1, Qt::LeftButton);
        // The script reports 1, the result used for OK, although no folder could be picked. The
        // field must keep its text even then.
        return 1;
    };
    QTest::mouseClick(editor->Button3, Qt::LeftButton);
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("\\keep"));
}

} // namespace
