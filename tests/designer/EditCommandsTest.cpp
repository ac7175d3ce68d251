// The edit and geometry commands of the main window on a read project:
// the clipboard, page cloning, delete, clear, lock, select all, their
// enabling and shortcuts with real key events, the nudges, alignments and
// sizes, the stacking commands and the Object Size dialog.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/document/GeometryCommands.h"
#include "designer/document/EditCommands.h"
#include "designer/dialogs/ObjectSizeForm.h"
#include "designer/surface/Resizer.h"
#include "objects/ImageBase.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectFactory.h"
#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "objects/ProjectWriter.h"
#include "storage/PropertyTable.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The name serves as object name and as caption alike. It is a borrowed pointer, so its text has
// to outlive the Placed: literals do, and a caller that builds names at run time has to keep the
// strings itself.
struct Placed {
    const char *name;
    QRect place;
};

// A test calls start() before anything else; the helpers below then look up page() anew on each
// call. After a tab change, a clone or a reload they therefore speak of the page that is current
// now, and a pointer taken earlier may belong to another page.
class EditCommands : public DesignerFixture {
protected:

    // A main page "Main" (600 x 400) with the given buttons, and sub pages
    // with the given tab names.
    void start(std::initializer_list<Placed> buttons, const QStringList &subTabs = {},
               const QByteArray &options = "GridX=8\r\nGridY=8\r\n")
    {
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Main caption"), 600, 400);
        // Taken straight after the main page is added, before the sub pages follow. The values set
        // here differ from one another so that the page cloning test can tell which of them reach
        // the clone: the action, its parameter, the stay time and the shadow offset are expected
        // there, the BackColor is not.
        A_CForm &m = sample.lastRecord();
        m.StartAction = QStringLiteral("Play Sound");
        m.Parameter = QStringLiteral("Sound3");
        m.Staytime = 7;
        m.ShadowXoff = 5;
        m.BackColor = 0x123456;
        for (const Placed &b : buttons)
            main.addObject(SampleProject::button(QString::fromLatin1(b.name), QString::fromLatin1(b.name), b.place));
        // Label1 is on the main page of each test, so counts include it: start() with one button
        // gives two objects and two frames. It is added after the buttons, yet the read page lists
        // it before them, as the stacking test expects.
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Hi"), QRect(300, 300, 100, 20)));
        for (const QString &tab : subTabs)
            sample.addPage(tab, tab, tab, 200, 100);
        writeDisc(sample);
        writeSettings("[Option]\r\n" + options);
        showDesigner(QSize(1100, 800), Shown::Exposed);
        // A fatal assertion inside a called function returns from that function alone. Without
        // this check start() would go on to use a window that may not have come up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        ASSERT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("MainPage"));
    }
    // Gives null when no object of that name is on the current page, which is how the tests see
    // that a deletion took place.
    QWidget *object(const QString &name) const { return page()->findChild<QWidget *>(name); }
    // The tests dereference the result at once, so the name has to be that of an object on the
    // current page that has a frame.
    TMover *frame(const QString &name) const { return page()->Resizer1->moverOf(object(name)); }
    // Returned by value, so a loop runs over its own list; the frames behind the pointers are
    // still the real ones, and setting a flag on them takes effect.
    QList<TMover *> movers() const { return page()->Resizer1->Movers; }
    // Selects exactly the named objects, as a click and Ctrl+clicks would.
    void select(const QStringList &names)
    {
        // The flag of each frame is written, not just that of the named ones, so an earlier
        // selection is dropped and an empty list selects nothing. A frame without a control stays
        // unselected, and a name that matches no object is passed over silently.
        for (TMover *m : movers())
            m->Selected = m->Control && names.contains(m->Control->objectName());
        // The loop above only assigns flags; this call is what lets the designer take up the new
        // selection. It may also move the focus, so tests that send keys set the focus again after
        // select().
        page()->Resizer1Moved(nullptr);
    }
    // The names come in the order of the frames, not in the order they were passed to select(). A
    // comparison with a list of several names therefore depends on the frame order.
    QStringList selectedNames() const
    {
        QStringList names;
        for (TMover *m : movers())
            if (m->Selected)
                names << m->Control->objectName();
        return names;
    }
    bool enabled(const char *name) const
    {
        // An unknown name is reported as a failure here and then counts as disabled. A misspelt
        // item thus fails the test even where the caller expects false.
        QAction *a = form->action(QString::fromLatin1(name));
        EXPECT_TRUE(a) << name;
        return a && a->isEnabled();
    }
    // A key as the window system gives it: to the widget with the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Looked up for each key, because the command run by the previous key may have moved the
        // focus. Sending to the focus widget lets the key take the same way through shortcuts and
        // editors as a typed one.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, k, mods);
    }
    void focusDesignArea()
    {
        // Qt has a focus widget only while one of its windows is active, so activation must be
        // waited for before the focus is set; otherwise key() would find no widget.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ScrollBox1->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form->ScrollBox1);
    }
    // The page's objects as its children stack them, from the back.
    QStringList stacking() const
    {
        // Qt keeps a widget's children in stacking order, the backmost first, and raising one
        // moves it to the end. Frames, grips and backgrounds are children too; they are left out
        // because they are not in objects(), and a child that is no widget casts to null and drops
        // out the same way.
        QStringList names;
        for (QObject *child : page()->children())
            if (page()->objects().contains(qobject_cast<QWidget *>(child)))
                names << child->objectName();
        return names;
    }
    QStringList order() const
    {
        // This is the page's own list of objects, while stacking() reads the widgets. The two are
        // kept separately, so tests compare them to see that a command changed both.
        QStringList names;
        for (QWidget *o : page()->objects())
            names << o->objectName();
        return names;
    }

};

// ---- Clipboard ----

TEST_F(EditCommands, PasteLandsOnTheFirstGridLineRightOfAndBelowTheSource)
{
    // With a grid of 8 the copy goes to the next line strictly beyond the source on each axis: 16
    // lies on a line and still goes to 24, 17 and 23 both go to 24, and -5 goes to 0.
    start({{"Button1", QRect(16, 16, 40, 20)}, {"Button2", QRect(17, 23, 40, 20)}, {"Button3", QRect(-5, -5, 40, 20)}});
    const struct {
        const char *source;
        QPoint copy;
    } cases[] = {{"Button1", QPoint(24, 24)}, {"Button2", QPoint(24, 24)}, {"Button3", QPoint(0, 0)}};
    for (const auto &c : cases) {
        // The source must be selected and copied again in each round, because after a paste the
        // clipboard holds the new copy, not the source.
        select({QString::fromLatin1(c.source)});
        form->edit().Copy2Click();
        form->edit().Paste2Click();
        ASSERT_EQ(designer().ClipboardObjects.size(), 1) << c.source;
        QWidget *copy = designer().ClipboardObjects[0];
        EXPECT_EQ(copy->pos(), c.copy) << c.source;
        EXPECT_EQ(copy->size(), QSize(40, 20)) << c.source;
        EXPECT_EQ(frame(copy->objectName())->geometry(), copy->geometry()) << c.source;
    }
}

TEST_F(EditCommands, RepeatedPastesCascadeAndSelectOnlyTheNewCopies)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    select({QStringLiteral("Button1")});
    form->edit().Copy2Click();
    QStringList made;
    for (int step = 1; step <= 3; ++step) {
        // Reset in each round, so that each paste has to set the mark itself and cannot pass on
        // the one left by the paste before.
        designer().editor.ProjectModified = false;
        form->edit().Paste2Click();
        ASSERT_EQ(designer().ClipboardObjects.size(), 1);
        // The pasted copy takes the place of its source on the clipboard, and this makes the
        // pastes cascade: the second starts from the copy at 24 and lands at 32, the third from 32
        // and lands at 40.
        QWidget *copy = designer().ClipboardObjects[0];
        EXPECT_EQ(copy->pos(), QPoint(16 + 8 * step, 16 + 8 * step)) << step;
        EXPECT_EQ(selectedNames(), QStringList{copy->objectName()}) << step;
        EXPECT_EQ(designer().editor.SelectedItem.data(), frame(copy->objectName())) << step;
        EXPECT_TRUE(designer().editor.ProjectModified);
        EXPECT_FALSE(made.contains(copy->objectName()));
        made << copy->objectName();
        // The copy is a page object with a frame and an entry of its own.
        EXPECT_EQ(asPageObject(copy)->common.CommentName, copy->objectName());
        EXPECT_TRUE(order().contains(copy->objectName()));
    }
    // Button1 is taken by the source, so the copies get the next free numbers.
    EXPECT_EQ(made, (QStringList{"Button2", "Button3", "Button4"}));
    // One entry for the page, two for Button1 and Label1, three for the copies.
    EXPECT_EQ(form->ComboBox1->count(), 1 + 2 + 3);
}

TEST_F(EditCommands, CopiesFromOnePagePasteOntoTheCurrentPage)
{
    start({{"Button1", QRect(16, 16, 40, 20)}}, {QStringLiteral("Sub1")});
    select({QStringLiteral("Label1")});
    form->edit().Copy2Click();
    form->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("Sub1"));
    form->edit().Paste2Click();
    // page() is now the sub page. The copy can keep the name Label1 there although the main page
    // has a Label1 as well, since names need to differ only within a page.
    QWidget *copy = page()->findChild<QWidget *>(QStringLiteral("Label1"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pos(), QPoint(304, 304));
    // The label's comment name joins the text names of its new page.
    EXPECT_EQ(designer().editor.CurrentPage->TextObjectNames, QStringList{QStringLiteral("Label1")});
}

TEST_F(EditCommands, DeleteFreesTheSelectionWithItsEntriesAndEmptiesTheClipboard)
{
    start({{"Button1", QRect(16, 16, 40, 20)}, {"Button2", QRect(80, 16, 40, 20)}});
    select({QStringLiteral("Button2")});
    // Button2 is put on the clipboard and is not among the objects deleted next. That shows that a
    // deletion empties the clipboard whatever it held, not just when the copied object itself
    // goes.
    form->edit().Copy2Click();
    EXPECT_TRUE(enabled("Paste1"));
    select({QStringLiteral("Label1"), QStringLiteral("Button1")});
    designer().editor.ProjectModified = false;
    form->edit().Delete2Click();
    EXPECT_FALSE(object(QStringLiteral("Label1")));
    EXPECT_FALSE(object(QStringLiteral("Button1")));
    EXPECT_EQ(movers().size(), 1);
    // Label1 was the one object of the page listed in the text names, so deleting it has to leave
    // that list empty.
    EXPECT_TRUE(designer().editor.CurrentPage->TextObjectNames.isEmpty());
    EXPECT_TRUE(designer().ClipboardObjects.isEmpty());
    // What remains is the entry of the page and that of Button2; index 0 is the page, which is
    // shown once nothing is selected.
    EXPECT_EQ(form->ComboBox1->count(), 2);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(designer().editor.ProjectModified);
    for (const char *paste : {"Paste1", "Paste1_PopupMenu1", "ToolButtonPaste"})
        EXPECT_FALSE(enabled(paste)) << paste;
    // A locked object goes like the others.
    frame(QStringLiteral("Button2"))->Locked = true;
    select({QStringLiteral("Button2")});
    form->edit().Delete2Click();
    EXPECT_TRUE(movers().isEmpty());
}

TEST_F(EditCommands, ClearRemovesEveryObjectLockedOnesTooAndAsksNothing)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    // One locked object and one copied object are set up, so that a single Clear shows both that
    // the lock does not hold an object back and that the clipboard is emptied.
    frame(QStringLiteral("Label1"))->Locked = true;
    select({QStringLiteral("Button1")});
    form->edit().Copy2Click();
    designer().editor.ProjectModified = false;
    form->edit().Clear2Click();
    EXPECT_TRUE(movers().isEmpty());
    EXPECT_TRUE(page()->objects().isEmpty());
    EXPECT_TRUE(designer().editor.CurrentPage->TextObjectNames.isEmpty());
    EXPECT_TRUE(designer().ClipboardObjects.isEmpty());
    EXPECT_EQ(form->ComboBox1->count(), 1);
    // The fake records each message box the designer asks for, so an empty list means that no
    // confirmation was requested.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_TRUE(designer().editor.ProjectModified);
}

TEST_F(EditCommands, LockTakesTheOppositeOfTheLastSelectedFrame)
{
    start({{"Button1", QRect(16, 16, 40, 20)}, {"Button2", QRect(80, 16, 40, 20)}});
    // Button1 locked, Button2 (later in the order) not: both become locked.
    frame(QStringLiteral("Button1"))->Locked = true;
    // Frames are walked in page order, so Button2 is the last selected one and its state decides.
    // It is unlocked, so true goes to both, and Button1, locked already, is not toggled back.
    select({QStringLiteral("Button1"), QStringLiteral("Button2")});
    designer().editor.ProjectModified = false;
    form->edit().Lock2Click();
    EXPECT_TRUE(frame(QStringLiteral("Button1"))->Locked);
    EXPECT_TRUE(frame(QStringLiteral("Button2"))->Locked);
    // Locking alone does not mark the project as modified, unlike the commands that move, add or
    // remove objects.
    EXPECT_FALSE(designer().editor.ProjectModified);
    EXPECT_TRUE(form->action(QStringLiteral("Lock1"))->isChecked());
    EXPECT_TRUE(form->action(QStringLiteral("ToolButtonLock"))->isChecked());
    // Now the last one is locked: both come free.
    form->edit().Lock2Click();
    EXPECT_FALSE(frame(QStringLiteral("Button1"))->Locked);
    EXPECT_FALSE(frame(QStringLiteral("Button2"))->Locked);
    EXPECT_FALSE(form->action(QStringLiteral("Lock1_PopupMenu1"))->isChecked());
    EXPECT_FALSE(form->action(QStringLiteral("ToolButtonLock"))->isChecked());
    // The unselected label was never touched.
    EXPECT_FALSE(frame(QStringLiteral("Label1"))->Locked);
}

TEST_F(EditCommands, CommandsAreEnabledBySelectionSizeAndClipboard)
{
    start({{"Button1", QRect(16, 16, 40, 20)}, {"Button2", QRect(80, 16, 40, 20)}});
    // Expected state for a selection of 0, 1 and 2 objects.
    const struct {
        const char *item;
        // The states for a selection of none, one and two, in that order. Where n0 is true beside
        // a false n1, as for AlignLeft1, the value belongs to the order of the selections below:
        // two objects switched the item on and none left it so.
        bool n0, n1, n2;
    } rows[] = {
        {"StartAction1", true, false, false},        {"ClickAction1_PopupMenu1", false, true, false},
        {"Align1", false, true, true},               {"ToolButtonAlign", false, true, true},
        {"AligntoGrid1_PopupMenu3", true, true, true}, {"AlignLeft1", true, false, true},
        {"AlignBottom1_PopupMenu3", true, false, true}, {"Copy1", false, true, true},
        {"ToolButtonDelete", false, true, true},     {"Clone1_PopupMenu1", false, true, true},
        {"Clear1", true, true, true},                {"ToolButtonSelectAll", true, true, true},
        {"BringtoFront1", false, true, false},       {"ToolButtonSendtoBack", false, true, false},
        {"Size1", false, true, true},                {"ToolButtonSize", false, true, true},
        {"WidthSizetoLargest1_PopupMenu2", true, false, true}, {"HeightSizetolargest1", true, false, true},
        {"WidthSizetoValue1", true, true, true},     {"Lock1", false, true, true},
        {"ToolButtonLock", false, true, true},
    };
    // The order 1, 2, 0: what a selection of none leaves unchanged shows
    // the state two objects gave it.
    for (bool withClipboard : {false, true}) {
        // The pass without a clipboard comes first. The states of the other items are checked in
        // both passes against the same table, so they must not depend on what the clipboard holds.
        if (withClipboard) {
            select({QStringLiteral("Button1")});
            form->edit().Copy2Click();
        } else {
            // Clearing the list directly runs no command, so the paste items follow only with the
            // refresh in the loop below.
            designer().ClipboardObjects.clear();
        }
        const QList<QStringList> selections{{QStringLiteral("Button1")},
                                            {QStringLiteral("Button1"), QStringLiteral("Button2")},
                                            {}};
        for (const QStringList &selection : selections) {
            select(selection);
            form->RefreshDesignerState();
            // The count picks the column of the table: for Copy1, 0 gives false, 1 and 2 give
            // true.
            const int n = int(selection.size());
            for (const auto &r : rows)
                EXPECT_EQ(enabled(r.item), n == 0 ? r.n0 : n == 1 ? r.n1 : r.n2)
                    << r.item << " with " << n << " selected";
            for (const char *paste : {"Paste1", "Paste1_PopupMenu1", "ToolButtonPaste"})
                EXPECT_EQ(enabled(paste), withClipboard) << paste << " with " << n << " selected";
        }
    }
    // A selection of one after none: the items a selection of none leaves
    // alone go off.
    select({QStringLiteral("Button1")});
    EXPECT_FALSE(enabled("AlignLeft1"));
    EXPECT_TRUE(enabled("AligntoGrid1"));
}

// ---- Cloning the page ----

TEST_F(EditCommands, CloningThePageMakesTheNextSubPageWithItsSettingsAndObjectsInPlace)
{
    // SubPage0 and SubPage1 are taken from the start, so the next free name is SubPage2.
    start({{"Button1", QRect(16, 16, 40, 20)}, {"Button2", QRect(80, 40, 40, 20)}},
          {QStringLiteral("SubPage0"), QStringLiteral("SubPage1")});
    // The source page and its record are kept now, because page() and CurrentPage stand for the
    // clone once cloning is done, and the two pages are compared afterwards.
    TEditForm *source = page();
    A_CForm *sourcePage = designer().editor.CurrentPage;
    select({QStringLiteral("Button1")});
    // Fills the clipboard beforehand, so that finding it empty after the cloning means something.
    form->edit().Copy2Click();
    // Button1 in front of Button2 on the source, though its frame came first.
    source->bringObjectToFront(object(QStringLiteral("Button1")));
    designer().editor.ProjectModified = false;
    EXPECT_EQ(form->edit().NextSubPageName(), QStringLiteral("SubPage2"));
    ASSERT_TRUE(form->edit().CloneCurrentPage());

    ASSERT_EQ(appState().PageList.size(), 4u);
    // PageList owns the records; this pointer is borrowed and stays good as long as the record is
    // in the list. The clone is appended, so it is the last of four: the main page, two sub pages
    // and itself.
    A_CForm *clone = appState().PageList.back().get();
    EXPECT_EQ(designer().editor.CurrentPage, clone);
    EXPECT_EQ(clone->TabName, QStringLiteral("SubPage2"));
    EXPECT_EQ(clone->PageName, QStringLiteral("SubPage2"));
    EXPECT_EQ(form->PageControl1->tabText(3), QStringLiteral("SubPage2"));
    EXPECT_EQ(form->PageControl1->currentIndex(), 3);
    EXPECT_EQ(clone->StartAction, QStringLiteral("Play Sound"));
    EXPECT_EQ(clone->Parameter, QStringLiteral("Sound3"));
    EXPECT_EQ(clone->Staytime, 7);
    EXPECT_EQ(clone->ShadowXoff, 5);
    EXPECT_EQ(clone->BorderStyle, sourcePage->BorderStyle);
    // The record's BackColor stays at 0 although the source's record was written with another
    // value. The colour that does carry over is the page's own, compared by pageColor() below.
    EXPECT_EQ(clone->BackColor, 0);
    EXPECT_EQ(page()->pageCaption(), QStringLiteral("Main caption"));
    EXPECT_EQ(page()->size(), source->size());
    EXPECT_EQ(page()->pageColor(), source->pageColor());

    // The objects stand where their sources stand, stacked alike.
    ASSERT_NE(page(), source);
    // The copies keep the names of their sources, since the clone starts with no objects that
    // could hold them. That lets one name find both the copy and its source.
    for (const char *name : {"Button1", "Button2", "Label1"}) {
        QWidget *copy = object(QString::fromLatin1(name));
        ASSERT_TRUE(copy) << name;
        EXPECT_EQ(copy->geometry(), source->findChild<QWidget *>(QString::fromLatin1(name))->geometry()) << name;
        EXPECT_EQ(frame(QString::fromLatin1(name))->geometry(), copy->geometry()) << name;
    }
    EXPECT_EQ(order(), (QStringList{"Label1", "Button2", "Button1"}));
    EXPECT_EQ(stacking(), order());
    EXPECT_EQ(clone->TextObjectNames, QStringList{QStringLiteral("Label1")});
    EXPECT_TRUE(selectedNames().isEmpty());
    EXPECT_TRUE(designer().ClipboardObjects.isEmpty());
    // The enabled state is brought up to date first, so that Paste1 is judged by the clipboard as
    // it is after the cloning.
    form->RefreshDesignerState();
    EXPECT_FALSE(enabled("Paste1"));
    EXPECT_TRUE(designer().editor.ProjectModified);
    // The source page keeps its objects.
    EXPECT_EQ(source->objects().size(), 3);
}

TEST_F(EditCommands, ThePageMenuAndTheTabsMenuClonePagesUnderFreshNames)
{
    start({{"Button1", QRect(16, 16, 40, 20)}}, {QStringLiteral("SubPage1")});
    form->action(QStringLiteral("CloneCurrentPage1"))->trigger();
    // The lowest free number is taken, not one above the highest: with SubPage1 present the first
    // clone is SubPage0. The second, made from that clone, finds 0 and 1 taken and becomes
    // SubPage2.
    EXPECT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("SubPage0"));
    EXPECT_TRUE(object(QStringLiteral("Button1")));
    form->action(QStringLiteral("CloneCurrentPage1_PopupMenu5"))->trigger();
    EXPECT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("SubPage2"));
    // The main page, SubPage1 and the two clones.
    EXPECT_EQ(form->PageControl1->count(), 4);
    // The refresh afterwards leaves Paste off: the clipboard is empty.
    EXPECT_FALSE(enabled("Paste1"));
}

TEST_F(EditCommands, WithEverySubPageNameTakenNoPageIsMadeAndTheAuthorIsTold)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    // Both ends count, so 1001 records from SubPage0 to SubPage1000 are added. They go into
    // PageList alone, without tabs or page widgets, which is enough because the search for a free
    // name looks at the records.
    for (int n = 0; n <= 1000; ++n) {
        auto record = std::make_unique<A_CForm>();
        record->TabName = QStringLiteral("SubPage%1").arg(n);
        appState().PageList.push_back(std::move(record));
    }
    EXPECT_EQ(form->edit().NextSubPageName(), QString());
    // Pages and tabs are counted separately, since the records added above have no tabs. Both
    // counts must be unchanged after the refusal, so that no half-made page is left behind.
    const size_t pages = appState().PageList.size();
    const int tabs = form->PageControl1->count();
    EXPECT_FALSE(form->edit().CloneCurrentPage());
    EXPECT_EQ(appState().PageList.size(), pages);
    EXPECT_EQ(form->PageControl1->count(), tabs);
    EXPECT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("MainPage"));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // A name freed in the middle is found again; a name differing only in
    // letter case still holds it (it is the page's file name).
    appState().PageList[500]->TabName = QStringLiteral("subpage499");
    // The main page is at index 0, so the record made for n has index n + 1, and PageList[500] is
    // the one that held SubPage499.
    EXPECT_EQ(form->edit().NextSubPageName(), QString());
    appState().PageList[500]->TabName = QStringLiteral("Other");
    EXPECT_EQ(form->edit().NextSubPageName(), QStringLiteral("SubPage499"));
}

// ---- Select all and design sound ----

TEST_F(EditCommands, SelectAllSelectsEveryFrameAndTellsHowMany)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    form->edit().SelectAll2Click();
    EXPECT_EQ(selectedNames().size(), 2);
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("All Properties"));
    // With several objects selected no single entry of the list fits, so the list shows none and
    // there is no selected item either.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_FALSE(designer().editor.SelectedItem);
    // One object: it is the selected item.
    select({});
    // The frame is fetched while the label still exists, because frame() finds it by way of the
    // object.
    TMover *labelFrame = frame(QStringLiteral("Label1"));
    // The object is deleted directly and not by the Delete command, so its frame has to be taken
    // out by hand; otherwise Select All would still count two frames.
    delete object(QStringLiteral("Label1"));
    page()->Resizer1->removeMover(labelFrame);
    form->edit().SelectAll2Click();
    EXPECT_EQ(designer().editor.SelectedItem.data(), frame(QStringLiteral("Button1")));
    // The first number is read from the object list and not written out; the total is 1 because
    // Button1's frame is the last one left.
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Objects %1/1 Properties").arg(form->ComboBox1->currentIndex()));
    // An empty page: the page itself.
    form->edit().Clear2Click();
    form->edit().SelectAll2Click();
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Main Properties"));
    EXPECT_EQ(designer().editor.InspectedControl.data(), page());
}

TEST_F(EditCommands, PlaceholdersAndClipsNeverSoundAtDesignTime)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    // An object made within a test takes three steps: CreatePageObject gives the widget, addObject
    // enters it among the page's objects, and registerPageObject gives it the frame that moverOf
    // finds below.
    QWidget *browser = CreatePageObject(okBrowser, QPoint(100, 100), page());
    ASSERT_TRUE(browser);
    page()->addObject(browser);
    registerPageObject(page()->Resizer1, browser, designer().editor.CurrentPage, FrameOrigin::Other, true);
    form->edit().SetDesignSound(true);
    EXPECT_TRUE(frame(QStringLiteral("Button1"))->SoundEnabel);
    // Switching the sound on goes through all frames but has to pass over the browser's, while the
    // button's is switched in both directions.
    EXPECT_FALSE(page()->Resizer1->moverOf(browser)->SoundEnabel);
    form->edit().SetDesignSound(false);
    EXPECT_FALSE(frame(QStringLiteral("Button1"))->SoundEnabel);
}

// ---- Shortcuts ----

TEST_F(EditCommands, EditKeysActOnlyWhenTheirItemIsEnabled)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    focusDesignArea();
    // Ctrl+N belongs to two items, Clone and New Project. Counting the triggers of New2 tells
    // which of them a key press ran, as the number of frames alone could not.
    int newProject = 0;
    QObject::connect(form->action(QStringLiteral("New2")), &QAction::triggered, [&] { ++newProject; });
    // Nothing selected: Copy, Lock and Clone are off; Ctrl+N is New Project's.
    select({});
    form->ScrollBox1->setFocus();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(designer().ClipboardObjects.isEmpty());
    key(Qt::Key_V, Qt::ControlModifier);
    // The copy before it was disabled, so there is nothing to paste and the page keeps Button1 and
    // Label1.
    EXPECT_EQ(movers().size(), 2);
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newProject, 1);
    EXPECT_EQ(movers().size(), 2);

    select({QStringLiteral("Button1")});
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(frame(QStringLiteral("Button1"))->Locked);
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(designer().ClipboardObjects.size(), 1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(movers().size(), 3);
    // With Clone enabled Ctrl+N clones and New Project is not run.
    key(Qt::Key_N, Qt::ControlModifier);
    // Two frames at the start, one more from the paste and one from the clone. A count of New
    // Project still at 1 shows that the key ran one command, not both.
    EXPECT_EQ(movers().size(), 4);
    EXPECT_EQ(newProject, 1);
    // Delete works from any control outside the inspector, the object list
    // included (selecting in it takes the focus).
    form->ComboBox1->setFocus();
    key(Qt::Key_Delete);
    // One frame fewer than before: the clone left a single object selected, and Delete removes
    // just that one.
    EXPECT_EQ(movers().size(), 3);
}

TEST_F(EditCommands, NoEditKeyReachesTheObjectsWhileTheInspectorHasTheFocus)
{
    start({{"Button1", QRect(16, 16, 40, 20)}});
    focusDesignArea();
    select({QStringLiteral("Button1")});
    // Gives the clipboard a known content. If the paste key got through, a frame would be added;
    // if the copy or clone key did, the checks on the clipboard and the frames below would have
    // the chance to show it.
    form->edit().Copy2Click();
    // A cell being edited in the inspector.
    form->ValueEdit->show();
    // insertRow gives the index of the new row, and making it current is what provides the cell
    // editor used next. The grid is shown first because a hidden widget cannot take the focus.
    form->ValueEdit->setCurrentRow(form->ValueEdit->insertRow(QStringLiteral("Caption"), QStringLiteral("abc")));
    form->ValueEdit->cellEditor()->setFocus();
    QWidget *cell = QApplication::focusWidget();
    ASSERT_TRUE(cell);
    ASSERT_TRUE(form->ValueEdit->isAncestorOf(cell));
    auto *line = qobject_cast<QLineEdit *>(cell);
    ASSERT_TRUE(line);
    // Delete removes the character after the cursor, so from position 0 it turns "abc" into "bc".
    // That proves the key reached the text, not merely that the objects were spared.
    line->setCursorPosition(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(line->text(), QStringLiteral("bc"));
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_L, Qt::ControlModifier);
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(movers().size(), 2);
    EXPECT_FALSE(frame(QStringLiteral("Button1"))->Locked);
    ASSERT_EQ(designer().ClipboardObjects.size(), 1);
    // The clipboard holds the page's own object, not a duplicate of it, so it can be compared by
    // pointer.
    EXPECT_EQ(designer().ClipboardObjects[0].data(), object(QStringLiteral("Button1")));
    // The grid itself.
    form->ValueEdit->setFocus();
    // Here the grid has the focus with no cell being edited, so no line edit is there to consume
    // the key; the object must survive even so.
    key(Qt::Key_Delete);
    EXPECT_EQ(movers().size(), 2);
}

// ---- Nudges ----

TEST_F(EditCommands, NudgeKeysMoveAndSizeWithinTheirLimits)
{
    // Each button starts at a limit: Button1's left edge is at the page width of 600, Button2 is
    // exactly one grid step of 8 wide, and Button3 lies its own width of 40 left of the page.
    start({{"Button1", QRect(600, 16, 40, 20)}, {"Button2", QRect(100, 100, 8, 20)}, {"Button3", QRect(-40, 200, 40, 20)}});
    focusDesignArea();
    QWidget *edit = CreatePageObject(okEdit, QPoint(200, 200), page());
    ASSERT_TRUE(edit);
    page()->addObject(edit);
    registerPageObject(page()->Resizer1, edit, designer().editor.CurrentPage, FrameOrigin::Other, true);
    QString autoSize;
    // The last two cases rest on this: with AutoSize on, the height is the edit's own affair while
    // the width can still be changed. Were it off, they would fail for a reason unrelated to the
    // nudge.
    ASSERT_TRUE(readPropertyText(edit, "AutoSize", &autoSize));
    ASSERT_EQ(autoSize, QStringLiteral("True"));
    // The edit chooses its own size, so its expected places are derived from the rectangle it has
    // now and not written as numbers.
    const QRect editStart = edit->geometry();
    const struct {
        const char *what;
        QString object;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // The cases run in sequence on the same objects, so each result is the next one's start:
        // Button1 goes to x 599 in the second case and stays there through the following two.
        QRect after;
    } cases[] = {
        {"Ctrl+Right at the client width", "Button1", Qt::Key_Right, Qt::ControlModifier, QRect(600, 16, 40, 20)},
        {"Ctrl+Left from there", "Button1", Qt::Key_Left, Qt::ControlModifier, QRect(599, 16, 40, 20)},
        {"Ctrl+Down", "Button1", Qt::Key_Down, Qt::ControlModifier, QRect(599, 17, 40, 20)},
        {"Ctrl+Up", "Button1", Qt::Key_Up, Qt::ControlModifier, QRect(599, 16, 40, 20)},
        {"Ctrl+Left at minus the width", "Button3", Qt::Key_Left, Qt::ControlModifier, QRect(-40, 200, 40, 20)},
        {"Shift+Left at one grid step", "Button2", Qt::Key_Left, Qt::ShiftModifier, QRect(100, 100, 8, 20)},
        {"Shift+Right", "Button2", Qt::Key_Right, Qt::ShiftModifier, QRect(100, 100, 9, 20)},
        {"Shift+Down", "Button2", Qt::Key_Down, Qt::ShiftModifier, QRect(100, 100, 9, 21)},
        {"Shift+Up", "Button2", Qt::Key_Up, Qt::ShiftModifier, QRect(100, 100, 9, 20)},
        {"Shift+Down on an auto-sized edit", edit->objectName(), Qt::Key_Down, Qt::ShiftModifier, editStart},
        {"Shift+Right on an auto-sized edit", edit->objectName(), Qt::Key_Right, Qt::ShiftModifier,
         editStart.adjusted(0, 0, 1, 0)},
    };
    for (const auto &c : cases) {
        select({c.object});
        // Selecting may have moved the focus into the inspector, so it is put back before the key
        // is sent.
        form->ScrollBox1->setFocus();
        designer().editor.ProjectModified = false;
        key(c.key, c.mods);
        EXPECT_EQ(object(c.object)->geometry(), c.after) << c.what;
        EXPECT_EQ(frame(c.object)->geometry(), c.after) << c.what;
        // The mark is set even where a limit kept the object in place, as with Ctrl+Right at x
        // 600.
        EXPECT_TRUE(designer().editor.ProjectModified) << c.what;
    }
    // A locked object stays; the others of the selection move.
    select({QStringLiteral("Button1"), QStringLiteral("Button2")});
    frame(QStringLiteral("Button2"))->Locked = true;
    form->ScrollBox1->setFocus();
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(object(QStringLiteral("Button1"))->pos(), QPoint(599, 17));
    EXPECT_EQ(object(QStringLiteral("Button2"))->pos(), QPoint(100, 100));
    // The nudge items stay enabled whatever is selected.
    select({});
    for (const char *nudge : {"CtrlLeftKey", "CtrlRightKey", "CtrlUpKey", "CtrlDownKey", "ShiftLeftKey",
                              "ShiftRightKey", "ShiftUpKey", "ShiftDownKey"})
        EXPECT_TRUE(enabled(nudge)) << nudge;
}

// ---- Align and size ----

TEST_F(EditCommands, AlignAndSizeMoveTheUnlockedObjectsAndTheirFrames)
{
    start({{"Button1", QRect(40, 10, 30, 20)}, {"Button2", QRect(24, 60, 60, 25)}, {"Button3", QRect(60, 110, 40, 30)}});
    frame(QStringLiteral("Button2"))->Locked = true;
    const QStringList all{QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Button3")};
    select(all);
    designer().editor.ProjectModified = false;
    form->geometry().AlignLeft2Click();
    EXPECT_TRUE(designer().editor.ProjectModified);
    // The smallest left edge is the 24 of Button2. A locked object does not move but still sets
    // the line, so Button1 goes from 40 to 24 and Button3 from 60 to 24.
    EXPECT_EQ(object(QStringLiteral("Button1"))->pos(), QPoint(24, 10));
    EXPECT_EQ(object(QStringLiteral("Button2"))->pos(), QPoint(24, 60));
    EXPECT_EQ(object(QStringLiteral("Button3"))->pos(), QPoint(24, 110));
    for (const QString &name : all)
        EXPECT_EQ(frame(name)->geometry(), object(name)->geometry()) << name.toStdString();

    // The locked width counts for the largest but does not change.
    form->geometry().WidthSizetoLargest2Click();
    // The widths are 30, 60 and 40, and the largest is that of the locked Button2.
    EXPECT_EQ(object(QStringLiteral("Button1"))->width(), 60);
    EXPECT_EQ(object(QStringLiteral("Button3"))->width(), 60);
    EXPECT_EQ(frame(QStringLiteral("Button3"))->width(), 60);
    form->geometry().HeightSizetoSmallest2Click();
    // The heights are 20, 25 and 30, so 20 is applied. Button2 is locked and keeps its 25.
    EXPECT_EQ(object(QStringLiteral("Button1"))->height(), 20);
    EXPECT_EQ(object(QStringLiteral("Button2"))->height(), 25);
    EXPECT_EQ(object(QStringLiteral("Button3"))->height(), 20);

    // Align to grid: (13, 7) goes to (8, 0); the selection stays.
    object(QStringLiteral("Button1"))->move(13, 7);
    // Moving the widget directly does not take its frame along, so the frame is set to the same
    // place by hand before the command runs.
    frame(QStringLiteral("Button1"))->setGeometry(object(QStringLiteral("Button1"))->geometry());
    form->geometry().AligntoGrid2Click();
    // Aligning goes down to the grid line at or before the position: 13 becomes 8 and 7 becomes 0.
    // It does not round to the nearest line, which would give 16 and 8.
    EXPECT_EQ(object(QStringLiteral("Button1"))->pos(), QPoint(8, 0));
    // The y of 60 is off the grid, whose line below it is 56; the lock is what keeps Button2 here.
    EXPECT_EQ(object(QStringLiteral("Button2"))->pos(), QPoint(24, 60));
    EXPECT_EQ(selectedNames(), all);
}

TEST_F(EditCommands, AlignLeftBeyondTheWindowKeepsTheObjectsWhereTheyAre)
{
    start({{"Button1", QRect(1010, 10, 30, 20)}, {"Button2", QRect(1020, 60, 30, 20)}});
    ASSERT_LT(form->width(), 1200);
    select({QStringLiteral("Button1"), QStringLiteral("Button2")});
    form->geometry().AlignLeft2Click();
    // The leftmost edge, 1010, lies well right of the 600 wide page and is still used as it is:
    // Button1 stays, and Button2 comes from 1020 to 1010.
    EXPECT_EQ(object(QStringLiteral("Button1"))->x(), 1010);
    EXPECT_EQ(object(QStringLiteral("Button2"))->x(), 1010);
}

TEST_F(EditCommands, ObjectSizeDialogStartsAtTheObjectOrTheGridAndAppliesItsValue)
{
    // The two grid steps differ, so that the minimum for a width (8) and for a height (6) can be
    // told apart.
    start({{"Button1", QRect(40, 10, 30, 20)}, {"Button2", QRect(24, 60, 60, 25)}}, {}, "GridX=8\r\nGridY=6\r\n");
    TObjectSizeForm *dialog = form->dialogs().objectSize();
    // No single selection: the grid step, which is also the minimum.
    select({QStringLiteral("Button1"), QStringLiteral("Button2")});
    dialog->prepare(QStringLiteral("Width"));
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Width"));
    EXPECT_EQ(dialog->SpinEdit1->value(), 8);
    EXPECT_EQ(dialog->SpinEdit1->minimum(), 8);
    EXPECT_EQ(dialog->SpinEdit1->maximum(), 1024);
    dialog->SpinEdit1->stepDown();
    // The value is at the minimum already, so a step down changes nothing.
    EXPECT_EQ(dialog->SpinEdit1->value(), 8);
    // One object: its height.
    select({QStringLiteral("Button2")});
    dialog->prepare(QStringLiteral("Height"));
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("Height"));
    EXPECT_EQ(dialog->SpinEdit1->value(), 25);
    EXPECT_EQ(dialog->SpinEdit1->minimum(), 6);

    // OK with 44 gives every selected unlocked object that width.
    frame(QStringLiteral("Button1"))->Locked = true;
    select({QStringLiteral("Button1"), QStringLiteral("Button2")});
    // The script stands in for the user: it gets the dialog and its name when the designer would
    // run it, acts on it and returns its result, 1 for OK and 0 for Cancel below.
    fakes.dialogs.script = [](QWidget *d, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("ObjectSizeForm"));
        auto *f = static_cast<TObjectSizeForm *>(d);
        // The number is put into the spin box's inner line edit, as typed text, and not set with
        // setValue. OK must therefore take up text that has not been confirmed with Enter.
        f->SpinEdit1->findChild<QLineEdit *>()->setText(QStringLiteral("44"));
        f->Button1Click();
        return 1;
    };
    designer().editor.ProjectModified = false;
    form->geometry().WidthSizetoValue2Click();
    EXPECT_EQ(object(QStringLiteral("Button2"))->width(), 44);
    EXPECT_EQ(frame(QStringLiteral("Button2"))->width(), 44);
    // Button1 is selected too but locked, so it keeps its 30.
    EXPECT_EQ(object(QStringLiteral("Button1"))->width(), 30);
    EXPECT_TRUE(designer().editor.ProjectModified);
    // Cancel changes nothing and marks nothing.
    fakes.dialogs.script = [](QWidget *d, const QString &) {
        static_cast<TObjectSizeForm *>(d)->Button2Click();
        return 0;
    };
    // Cleared again, since the run with OK has set it; otherwise the last check could not show
    // that Cancel leaves it alone.
    designer().editor.ProjectModified = false;
    form->geometry().WidthSizetoValue2Click();
    EXPECT_EQ(object(QStringLiteral("Button2"))->width(), 44);
    EXPECT_FALSE(designer().editor.ProjectModified);
}

// ---- Stacking ----

TEST_F(EditCommands, StackingCommandsKeepOrderWidgetsFramesAndTheWrittenProjectInStep)
{
    // The two buttons overlap from x 60 to 99 and from y 50 to 69, so their order matters to what
    // is seen.
    start({{"Button1", QRect(40, 40, 60, 30)}, {"Button2", QRect(60, 50, 60, 30)}});
    EXPECT_EQ(order(), (QStringList{"Label1", "Button1", "Button2"}));
    select({QStringLiteral("Button1")});
    form->geometry().BringtoFront2Click();
    EXPECT_EQ(order(), (QStringList{"Label1", "Button2", "Button1"}));
    EXPECT_EQ(stacking(), order());
    // A graphic object comes to the front of its own layer only.
    select({QStringLiteral("Label1")});
    form->geometry().BringtoFront2Click();
    // The label is in the layer below the buttons. Being alone there it is at that layer's front
    // already, so the order does not change.
    EXPECT_EQ(order(), (QStringList{"Label1", "Button2", "Button1"}));
    // Every frame lies above every object, in its object's order.
    const QObjectList children = page()->children();
    // Button1 is the foremost object, so a frame above it is above all the objects. Label1's frame
    // is the lowest frame, and so comparing that one is enough.
    const qsizetype topObject = children.indexOf(object(QStringLiteral("Button1")));
    const qsizetype f1 = children.indexOf(frame(QStringLiteral("Button1")));
    const qsizetype f2 = children.indexOf(frame(QStringLiteral("Button2")));
    const qsizetype fl = children.indexOf(frame(QStringLiteral("Label1")));
    EXPECT_GT(fl, topObject);
    EXPECT_LT(fl, f2);
    EXPECT_LT(f2, f1);
    // The selected frame's grips lie above every frame.
    runGripClockNow();
    ASSERT_EQ(frame(QStringLiteral("Label1"))->Grips.size(), 8);
    EXPECT_GT(page()->children().indexOf(frame(QStringLiteral("Label1"))->Grips[0]), f1);

    // Align, then save and read back: places and order persist.
    select({QStringLiteral("Button1"), QStringLiteral("Button2")});
    form->geometry().AlignTop2Click();
    QString error;
    ASSERT_TRUE(SaveProjectFolder(&error)) << error.toStdString();
    // The project is closed before it is read again, so what is checked next comes from the
    // written files. The earlier page and its objects are gone, and the helpers find the new ones.
    form->CloseProject();
    ASSERT_TRUE(form->LoadProjectFolder(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));
    EXPECT_EQ(order(), (QStringList{"Label1", "Button2", "Button1"}));
    EXPECT_EQ(stacking(), order());
    EXPECT_EQ(object(QStringLiteral("Button1"))->pos(), QPoint(40, 40));
    // Align Top took the smaller top edge of 40 and 50, so Button2 went from y 50 to 40 before the
    // save.
    EXPECT_EQ(object(QStringLiteral("Button2"))->pos(), QPoint(60, 40));

    // Send to back: behind the other button, the page background behind
    // it, and a click on it still reaches its frame.
    select({QStringLiteral("Button1")});
    form->geometry().SendtoBack2Click();
    // Send to Back has the same bound as Bring to Front: Button1 goes behind Button2 but stays in
    // front of the label, which belongs to the lower layer.
    EXPECT_EQ(order(), (QStringList{"Label1", "Button1", "Button2"}));
    EXPECT_EQ(stacking(), order());
    // The list is read anew, because the earlier one belongs to the page closed in between.
    const QObjectList after = page()->children();
    EXPECT_LT(after.indexOf(page()->BackImage), after.indexOf(page()->ImageDesign));
    EXPECT_LT(after.indexOf(page()->ImageDesign), after.indexOf(object(QStringLiteral("Label1"))));
    // The point (45, 45) is within Button1, which begins at (40, 40), and left of Button2, which
    // begins at x 60. The topmost child there has to be the frame and not the object or a
    // background.
    EXPECT_EQ(page()->childAt(QPoint(45, 45)), frame(QStringLiteral("Button1")));
    ASSERT_TRUE(SaveProjectFolder(&error)) << error.toStdString();
    form->CloseProject();
    ASSERT_TRUE(form->LoadProjectFolder(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));
    EXPECT_EQ(order(), (QStringList{"Label1", "Button1", "Button2"}));
}

} // namespace

namespace {

// Counts the restacking of a page's children: one ZOrderChange each time a
// child is raised or lowered.
class RestackCount : public QObject {
public:
    // The event is sent to the child that is raised or lowered, not to the page. A filter on the
    // application sees it for each child, those created during the cloning included, with no need
    // to install it on them one by one.
    explicit RestackCount(QWidget *page) : m_page(page) { qApp->installEventFilter(this); }
    ~RestackCount() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The page pointer is only compared, so children of other widgets are left out of the
        // count, deeper descendants of the page among them.
        if (event->type() == QEvent::ZOrderChange && watched->parent() == m_page)
            ++count;
        // Returning false lets the event go on to its receiver, so counting does not alter what is
        // counted.
        return false;
    }

private:
    QWidget *m_page;
};

// Cloning many objects puts them onto the page at once: the page's
// children are restacked a few times over, not once over for every copy.
TEST_F(EditCommands, CloningManyObjectsRestacksThePageAFewTimesNotOncePerCopy)
{
    constexpr int n = 40;
    // Sized once up front, because Placed keeps pointers into these strings. A vector that grew
    // while being filled would move short strings and leave those pointers dangling.
    std::vector<std::string> names(n);
    std::vector<Placed> buttons;
    for (int i = 0; i < n; ++i) {
        names[size_t(i)] = "Button" + std::to_string(i + 1);
        buttons.push_back({names[size_t(i)].c_str(), QRect(8 * i, 8, 40, 20)});
    }
    start({});
    // The buttons are made here rather than read, so that any count fits.
    for (const Placed &b : buttons) {
        QWidget *object = SampleProject::button(QString::fromLatin1(b.name), QString::fromLatin1(b.name), b.place);
        object->setParent(page());
        page()->addObject(object);
        registerPageObject(page()->Resizer1, object, designer().editor.CurrentPage, FrameOrigin::Other, true);
    }
    // Brings the frames into order once, after all the objects are registered, and before the
    // counter exists.
    form->geometry().RestackSelectionFrames();
    form->edit().SelectAll2Click();
    const qsizetype before = page()->objects().size();
    // Created after the setup and the selection, so that it counts the restacking of the clone
    // command alone.
    RestackCount restacks(page());
    form->edit().Clone2Click();
    const qsizetype after = page()->objects().size();
    // The label and 40 buttons make 41 objects before and 82 after, which puts the limit below at
    // 4 * 10 * 82 = 3280. Restacking 41 objects and their 41 frames for each of 41 copies would
    // give 3362 at the least.
    ASSERT_EQ(after, 2 * before);
    // Each child of the page (object, frame, eight grips) a few times.
    EXPECT_LT(restacks.count, 4 * 10 * after) << restacks.count;
}


TEST_F(EditCommands, NudgeKeysMoveAnObjectSelectedWithTheMouseWhereverTheFocusIs)
{
    start({{"Button1", QRect(100, 100, 40, 20)}});
    focusDesignArea();
    // The button stands at 100, which is no multiple of the grid step of 8; with snapping off the
    // click cannot shift it, and the expected places can be counted from 100.
    page()->Resizer1->SnaptoGrid = false;
    // The point is relative to the frame. A real click is used instead of select() because the way
    // the focus goes after it is what is being tested.
    QTest::mouseClick(frame(QStringLiteral("Button1")), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(selectedNames(), QStringList{QStringLiteral("Button1")});
    // Selecting fills the inspector, which takes the focus off the grid
    // into its off-screen box: that box must not keep the keys.
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QRect after;
    } cases[] = {
        {Qt::Key_Left, Qt::ControlModifier, QRect(99, 100, 40, 20)},
        {Qt::Key_Right, Qt::ControlModifier, QRect(100, 100, 40, 20)},
        {Qt::Key_Up, Qt::ControlModifier, QRect(100, 99, 40, 20)},
        {Qt::Key_Down, Qt::ControlModifier, QRect(100, 100, 40, 20)},
        {Qt::Key_Right, Qt::ShiftModifier, QRect(100, 100, 41, 20)},
        {Qt::Key_Left, Qt::ShiftModifier, QRect(100, 100, 40, 20)},
        {Qt::Key_Down, Qt::ShiftModifier, QRect(100, 100, 40, 21)},
    };
    // Nothing is selected or focused again between the keys, so a nudge must also leave the
    // selection and the key handling as they were. Each result is the start of the next: x goes
    // from 100 to 99 and back.
    for (const auto &c : cases) {
        key(c.key, c.mods);
        EXPECT_EQ(object(QStringLiteral("Button1"))->geometry(), c.after) << c.key << " " << int(c.mods);
        EXPECT_EQ(frame(QStringLiteral("Button1"))->geometry(), c.after) << c.key << " " << int(c.mods);
    }
    // The object list has the focus: the keys still nudge.
    form->ComboBox1->setFocus();
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(object(QStringLiteral("Button1"))->pos(), QPoint(99, 100));

    // A cell being edited keeps the keys for its own text.
    const QRect before = object(QStringLiteral("Button1"))->geometry();
    designertest::clickValue(form->ValueEdit, QStringLiteral("Caption"));
    QLineEdit *cell = form->ValueEdit->cellEditor();
    ASSERT_EQ(QApplication::focusWidget(), cell);
    cell->setText(QStringLiteral("one two"));
    // Position 7 is the end of "one two". Ctrl+Left goes back one word to 4, before the "t";
    // Shift+Left then selects the character at index 3, the space. Both results are the line
    // edit's own handling of the keys.
    cell->setCursorPosition(7);
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(cell->cursorPosition(), 4);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(cell->selectedText(), QStringLiteral(" "));
    EXPECT_EQ(object(QStringLiteral("Button1"))->geometry(), before);
}

} // namespace
