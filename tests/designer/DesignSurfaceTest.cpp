// The design surface at work with real mouse events: selecting, moving and
// sizing through the frames and grips, the rubber band, tool clicks,
// template drops, the page switch and deletion, and a project read back.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/GridForm.h"
#include "designer/window/MainForm.h"
#include "designer/document/ProjectCommands.h"
#include "designer/document/EditCommands.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/surface/Resizer.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectFactory.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "objects/PageObject.h"
#include "objects/ProjectWriter.h"
#include "platform/Colors.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "CrowdedProject.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Whether grip `tag` of `m` shows; a frame has no grips until it is first
// selected.
bool gripShown(const TMover *m, int tag)
{
    // The size is tested first: without grips the list is empty and Grips[tag] would reach past
    // its end. isVisible() is true only while the page itself is on the screen too.
    return m->Grips.size() == 8 && m->Grips[tag]->isVisible();
}

// Whether all eight grips of `m` show.
bool allGripsShown(const TMover *m)
{
    // The size test matters here as well, since all_of over an empty list is true and a frame
    // without grips would pass.
    return m->Grips.size() == 8 &&
           std::all_of(m->Grips.begin(), m->Grips.end(), [](const TSizer *g) { return g->isVisible(); });
}

// Runs the designer on a project written to a temporary folder and drives it with mouse, key and
// drop events sent straight to its widgets. A test writes the project, then the ini naming its
// folder, then calls start(), and afterwards compares the objects, their frames, the editor state
// and the main window. Message boxes, dialogs and sounds go to fakes, whose answers have to be set
// before the call that asks.
class DesignSurface : public DesignerFixture {
protected:

    // DefaultPath names the CD root that the designer opens. `options` goes into the [Option]
    // section and must end with a line break, because [Start] follows it directly.
    void writeIni(const QByteArray &options = QByteArray())
    {
        QFile f(QDir(folder.path()).filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Option]\r\n" + options + "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    }
    // The sample: "Main" with Label1 (10,10 100x20) and Button1 (10,50
    // 80x25), and "Info" with Label2.
    void startWithSample(const QByteArray &options = QByteArray())
    {
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        // The ASSERTs in these helpers leave only the helper itself, not the test that called it.
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        writeIni(options);
        start();
    }
    void start()
    {
        showDesigner(QSize(1000, 700), Shown::Exposed);
        // Without this check a failure in showDesigner would go on to use a page that may not be
        // there.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        // With snapping and the parent limit off, a drag moves things by exactly the pointer's
        // offset, even off the page. Tests about snapping switch it on again.
        page()->Resizer1->SnaptoGrid = false;
        page()->Resizer1->KeepInParent = false;
    }
    // The points are in the coordinates of `w`. They hold for the whole drag because a frame stays
    // where it is until the release.
    static void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(w, Qt::LeftButton, mods, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, mods, to);
    }

};

TEST_F(DesignSurface, ReadObjectsGetFramesAndTheirPageIsListed)
{
    startWithSample();
    TResizer *r = page()->Resizer1;
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(r->Movers.size(), 2);
    EXPECT_EQ(r->Movers[0]->ControlName, QStringLiteral("Label1"));
    EXPECT_EQ(r->Movers[0]->ControlClassName, QStringLiteral("TMLabel"));
    EXPECT_EQ(r->Movers[0]->objectName(), QStringLiteral("Mover_Label1"));
    // A frame lies exactly over its object, so a point in the frame is the same point in the
    // object.
    EXPECT_EQ(r->Movers[0]->geometry(), object("Label1")->geometry());
    EXPECT_EQ(r->Movers[1]->ControlName, QStringLiteral("Button1"));
    EXPECT_EQ(designer().editor.CurrentResizer.data(), r);
    // The object list: the page, then one entry per frame.
    ASSERT_EQ(form->ComboBox1->count(), 3);
    EXPECT_TRUE(form->ComboBox1->itemText(1).endsWith(QStringLiteral("::<::Label1::>::TMLabel")));
    // The button is missing here because the list names text objects only.
    EXPECT_EQ(appState().PageList[0]->TextObjectNames, QStringList{QStringLiteral("Label1")});
}

// Frames keep no timers of their own: an open page of many objects would
// otherwise wake the designer ten times a second per object while nothing
// happens. The grips still follow a selection on the shared clock.
TEST_F(DesignSurface, FramesShareOneGripClockAndGripsStillFollowTheSelection)
{
    startWithSample();
    // Looks for timers among the children of the frames; the clock that updates the grips must not
    // be one of them.
    for (TMover *m : page()->Resizer1->Movers) {
        for (QTimer *t : m->findChildren<QTimer *>())
            EXPECT_FALSE(t->isActive()) << m->objectName().toStdString();
    }
    TMover *label = frame("Label1");
    // A frame has no grips until it is first selected.
    EXPECT_TRUE(label->Grips.isEmpty());
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(label->Selected);
    // Nothing calls GripTimer here, so the grips can appear only through the shared clock, which
    // runs while the wait handles events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gripShown(label, 7); }, 2000));
    EXPECT_FALSE(label->gripsOutOfDate());
    // A frame whose state has not changed has nothing to do on a tick.
    EXPECT_FALSE(frame("Button1")->gripsOutOfDate());
    QTest::mouseClick(frame("Button1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A plain click on another frame unselects this one. Its grips still show until the next tick,
    // and that difference is what gripsOutOfDate reports.
    EXPECT_TRUE(label->gripsOutOfDate());
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->Grips[7]->isHidden(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gripShown(frame("Button1"), 7); }, 2000));
}

// An idle designer runs no timer: the grip clock stops once every frame's
// grips are as they should be, and a change of a frame's state, made the
// way the commands make it, starts it again.
TEST_F(DesignSurface, TheGripClockRestsWhileNothingChangesAndWakesOnAChange)
{
    startWithSample();
    // Opening the project may leave the clock running for a while, so the test waits for rest
    // before it measures a start.
    EXPECT_TRUE(QTest::qWaitFor([] { return !gripClockRunning(); }, 2000));
    TMover *label = frame("Label1");
    // The plain assignment has to wake the clock: no other call is made that could.
    label->Selected = true;
    EXPECT_TRUE(gripClockRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gripShown(label, 7); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([] { return !gripClockRunning(); }, 2000));
    // Setting the value it has changes nothing and wakes nothing.
    label->Selected = true;
    // Asked at once, without a wait, since a clock started by mistake could have stopped again by
    // then.
    EXPECT_FALSE(gripClockRunning());
    // A new kind of selection recolours the grips.
    label->SelType = 1;
    EXPECT_TRUE(gripClockRunning());
    // SelType 1 picks MultiColor for the grips; the colour changes on a tick, not in the
    // assignment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->Grips[0]->Color == TColor(label->MultiColor); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([] { return !gripClockRunning(); }, 2000));
    // Unselecting hides the grips but does not remove them, so Grips[7] can still be asked.
    label->Selected = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->Grips[7]->isHidden(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([] { return !gripClockRunning(); }, 2000));
}

// Many frames whose grips change at once (Select All on a full page) are
// brought up to date in one go with the pointer held by the window and the
// page repainted once: afterwards every grip shows, nothing holds the
// pointer and the page paints again.
TEST_F(DesignSurface, ManyFramesSelectedAtOnceAllShowTheirGripsAndReleaseThePointer)
{
    // Sixty frames are enough to make Select All a bulk change; the count is checked below, so a
    // project that lost objects could not pass unnoticed.
    CrowdedProject crowded(60, false);
    QString error;
    ASSERT_TRUE(crowded.write(cd, &error)) << error.toStdString();
    writeSettings("[Option]\r\n");
    showDesigner(QSize(1000, 700), Shown::Active);
    ASSERT_TRUE(page());
    // The pointer is put over the page, where the new grips come up beneath or near it.
    QCursor::setPos(page()->mapToGlobal(QPoint(30, 30)));
    form->edit().SelectAll2Click();
    const QList<TMover *> frames = page()->Resizer1->Movers;
    ASSERT_EQ(frames.size(), 60);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // An unselected frame counts as done, as it has no grips to show.
            return std::all_of(frames.begin(), frames.end(), [](TMover *m) {
                return !m->Selected || allGripsShown(m);
            });
        },
        3000));
    // A grab left behind would send later mouse events to the wrong widget.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // With updates left off the page would stay as it was last painted.
    EXPECT_TRUE(page()->updatesEnabled());
    EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](TMover *m) { return m->gripsOutOfDate(); }));
}

// Objects made after the page was read lie above its grips until those
// show: Select All then brings every grip it shows above every object and
// frame of the page, the old frames' as well as the new ones'.
TEST_F(DesignSurface, SelectAllShowsEveryGripAboveTheObjectsMadeAfterThePageWasRead)
{
    startWithSample();
    // The clicks below land on this grid: (203, 130) gives (200, 128) and (403, 230) gives (400,
    // 224), so the two new labels do not overlap.
    designer().document.setGrid(8, 8);
    for (const QPoint at : {QPoint(203, 130), QPoint(403, 230)}) {
        // A click that makes an object puts the tool back to okSelect, so the tool is chosen again
        // for each point.
        designer().editor.CurrentTool = okLabel;
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, at);
    }
    const QList<TMover *> frames = page()->Resizer1->Movers;
    // Two frames were read with the page and two came from the clicks.
    ASSERT_EQ(frames.size(), 4);
    form->edit().SelectAll2Click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(frames.begin(), frames.end(), [](TMover *m) {
                return allGripsShown(m);
            });
        },
        3000));
    // Qt keeps sibling widgets in children() in stacking order, the topmost last, so a higher
    // index means lying above.
    const QObjectList &stack = page()->children();
    // Becomes the index of the topmost object or frame. Each grip has to beat this one number,
    // which is stricter than lying above its own frame.
    qsizetype highest = -1;
    for (QWidget *o : page()->objects())
        highest = std::max(highest, stack.indexOf(o));
    for (TMover *m : frames)
        highest = std::max(highest, stack.indexOf(m));
    for (TMover *m : frames)
        for (TSizer *g : m->Grips)
            EXPECT_GT(stack.indexOf(g), highest) << m->objectName().toStdString() << " grip " << g->Tag;
}

TEST_F(DesignSurface, AClickSelectsAndMarksTheProjectModifiedEvenWithoutAMove)
{
    startWithSample();
    // Cleared first, so that only the click can have set it again.
    designer().editor.ProjectModified = false;
    TMover *label = frame("Label1");
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(label->Selected);
    EXPECT_FALSE(frame("Button1")->Selected);
    EXPECT_EQ(object("Label1")->pos(), QPoint(10, 10));
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_EQ(designer().editor.SelectedItem.data(), label);
    EXPECT_EQ(designer().editor.InspectedControl.data(), object("Label1"));
    // Entry 0 is the page and the frames follow in order, so Label1 is entry 1.
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Objects 1/2 Properties"));
}

TEST_F(DesignSurface, CtrlClickTogglesTheSelectionAndStartsNoDrag)
{
    startWithSample();
    TMover *label = frame("Label1");
    int moved = 0;
    // The designer's own handler is kept and called from the counting one, so that the main window
    // still follows the selection.
    auto original = page()->Resizer1->OnMoved;
    page()->Resizer1->OnMoved = [&](QObject *sender) {
        ++moved;
        EXPECT_EQ(sender, page()->Resizer1);
        original(sender);
    };
    // With Ctrl held the press only toggles the selection. The 40 by 30 pixel move that follows
    // must neither start a drag nor show an outline.
    drag(label, QPoint(5, 5), QPoint(45, 35), Qt::ControlModifier);
    EXPECT_TRUE(label->Selected);
    EXPECT_FALSE(label->Dragging);
    // One notification for the whole gesture, sent although nothing changed its place.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(object("Label1")->pos(), QPoint(10, 10));
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
    // The same click on a selected frame takes it out of the selection again.
    QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(label->Selected);
    // A locked object is selected by Ctrl+click too.
    frame("Button1")->Locked = true;
    QTest::mouseClick(frame("Button1"), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_TRUE(frame("Button1")->Selected);
}

TEST_F(DesignSurface, DraggingMovesEverySelectedObjectButTheLockedOne)
{
    startWithSample();
    TMover *label = frame("Label1");
    TMover *button = frame("Button1");
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    // Locked only after it joined the selection, so the button is selected during the drag and
    // must still stay where it is.
    button->Locked = true;
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // From (5, 5) to (25, 21) is an offset of (20, 16), which takes the label from (10, 10) to
    // (30, 26).
    QTest::mouseMove(label, QPoint(25, 21));
    // While dragging nothing moves; the outline shows where it goes.
    EXPECT_EQ(object("Label1")->pos(), QPoint(10, 10));
    ASSERT_FALSE(page()->Resizer1->overlay()->isHidden());
    // One rectangle for two selected frames: the locked one gets no outline.
    EXPECT_EQ(page()->Resizer1->overlay()->outlines(), QList<QRect>{QRect(30, 26, 100, 20)});
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(25, 21));
    EXPECT_EQ(object("Label1")->pos(), QPoint(30, 26));
    EXPECT_EQ(label->pos(), QPoint(30, 26));
    EXPECT_EQ(object("Button1")->pos(), QPoint(10, 50));
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
    // The locked one shows the lock colour, the other the multi colour.
    form->RefreshDesignerState();
    // The refresh sets SelType on the frames; the grips take the colour from it in GripTimer,
    // called here so that no tick is needed.
    button->GripTimer();
    label->GripTimer();
    EXPECT_EQ(button->SelType, 2);
    EXPECT_EQ(label->SelType, 1);
    const DesignerSettings &s = designer().settings;
    for (TSizer *g : button->Grips) {
        EXPECT_TRUE(g->isVisible());
        EXPECT_EQ(g->Color, s.LColor);
    }
    EXPECT_EQ(label->Grips[0]->Color, s.MColor);
    // The corner grip starts 3 pixels left of and above the object's bottom right corner and so
    // straddles it.
    EXPECT_EQ(label->Grips[7]->pos(), QPoint(30 + 100 - 3, 26 + 20 - 3));
}

TEST_F(DesignSurface, DragsSnapTheirOffsetToTheGrid)
{
    startWithSample();
    TResizer *r = page()->Resizer1;
    // start() switched snapping off, so it is switched on here.
    r->SnaptoGrid = true;
    r->setGrid(8, 8);
    TMover *label = frame("Label1");
    drag(label, QPoint(5, 5), QPoint(12, 14)); // +7, +9
    // The offset is cut down to whole steps: 7 becomes 0 and 9 becomes 8. Rounding to the nearest
    // step would have moved x as well.
    EXPECT_EQ(object("Label1")->pos(), QPoint(10, 18));
    drag(label, QPoint(20, 5), QPoint(3, 5)); // -17
    // Negative offsets are cut towards zero: -17 becomes -16, not -24, and 10 - 16 is -6. Leaving
    // the page is possible because KeepInParent is off.
    EXPECT_EQ(object("Label1")->pos(), QPoint(-6, 18));
}

TEST_F(DesignSurface, ADragWhoseReleaseIsLostMovesNothingAndLeavesNoOutline)
{
    startWithSample();
    TMover *label = frame("Label1");
    // The press and the move start a real drag, and the outline is checked before the release goes
    // missing.
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(label, QPoint(40, 40));
    ASSERT_FALSE(page()->Resizer1->overlay()->isHidden());
    // A move without a button: the release went to someone else.
    QMouseEvent stray(QEvent::MouseMove, QPointF(45, 45), label->mapToGlobal(QPointF(45, 45)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // Built by hand and sent directly, so that it reports no pressed button while the frame still
    // takes itself to be dragged.
    QCoreApplication::sendEvent(label, &stray);
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
    EXPECT_FALSE(label->Dragging);
    EXPECT_EQ(object("Label1")->pos(), QPoint(10, 10));
    // A pop-up during a drag ends it the same way.
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(45, 45));
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(label, QPoint(40, 40));
    // After cancelDrag the release that still follows must not complete the move.
    page()->Resizer1->cancelDrag();
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_EQ(object("Label1")->pos(), QPoint(10, 10));
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
}

TEST_F(DesignSurface, AGripResizeSizesAndRaisesNoMovedNotification)
{
    startWithSample();
    TMover *button = frame("Button1");
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Calling GripTimer makes the grips show at once, so that one can be dragged.
    button->GripTimer();
    int moved = 0;
    // Replaces the designer's handler instead of wrapping it, so the main window hears nothing of
    // moves in this test.
    page()->Resizer1->OnMoved = [&](QObject *) { ++moved; };
    TSizer *corner = button->Grips[7];
    ASSERT_TRUE(corner->isVisible());
    drag(corner, QPoint(2, 2), QPoint(22, 12));
    // The grip went 20 right and 10 down, so 80x25 becomes 100x35 while the top left corner stays.
    EXPECT_EQ(object("Button1")->geometry(), QRect(10, 50, 100, 35));
    EXPECT_EQ(moved, 0);
    // The grip follows the new corner without another call to GripTimer.
    EXPECT_EQ(corner->pos(), QPoint(10 + 100 - 3, 50 + 35 - 3));
    // The left grip dragged past the right edge flips the object.
    drag(button->Grips[3], QPoint(2, 2), QPoint(132, 2));
    // The left edge goes from 10 by 130 to 140, past the right edge at 110. The two edges swap,
    // which leaves x 110 and a width of 30.
    EXPECT_EQ(object("Button1")->geometry(), QRect(110, 50, 30, 35));
}

TEST_F(DesignSurface, AnAutoSizedLabelKeepsItsSizeAndShowsNoOutline)
{
    startWithSample();
    QWidget *label = object("Label1");
    QString error;
    ASSERT_TRUE(writePropertyText(label, "AutoSize", QStringLiteral("True"), &error)) << error.toStdString();
    // The label and then its frame are given 100x20 after AutoSize is written, so the size
    // compared at the end has a known start.
    label->setGeometry(10, 10, 100, 20);
    TMover *f = frame("Label1");
    f->setGeometry(label->geometry());
    QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    f->GripTimer();
    QTest::mousePress(f->Grips[7], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseMove(f->Grips[7], QPoint(30, 30));
    // The grip has been pulled 28 pixels each way by now, which would show an outline for an
    // object that can be sized.
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
    QTest::mouseRelease(f->Grips[7], Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(label->size(), QSize(100, 20));
}

TEST_F(DesignSurface, EachToolsClickMakesItsObjectAtTheGridPointAndResetsTheTool)
{
    startWithSample();
    // The grid is set through the document here, so the 8 pixel steps do not depend on the
    // settings file.
    designer().document.setGrid(8, 8);
    const QPoint at(203, 130);
    // Runs over the list of kinds itself, so a kind added to it is tested without a change here.
    for (int code : creatableKinds()) {
        const PageObjectKind *kind = kindOfCode(code);
        ASSERT_TRUE(kind);
        // Cleared on each pass, or the flag left by the kind before would hide one that does not
        // set it.
        designer().editor.ProjectModified = false;
        designer().editor.CurrentTool = code;
        const int before = int(page()->Resizer1->Movers.size());
        // The click goes straight to ImageDesign. The objects made by earlier passes lie at this
        // same point and would otherwise be hit first.
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, at);
        // Must hold before last() is read, or the checks below would look at an older frame.
        ASSERT_EQ(int(page()->Resizer1->Movers.size()), before + 1) << kind->tag;
        TMover *made = page()->Resizer1->Movers.last();
        ASSERT_TRUE(made->Control) << kind->tag;
        EXPECT_EQ(made->ControlClassName, QString::fromLatin1(kind->tag));
        // 203 is 25 whole steps of 8 and 130 is 16, which gives (200, 128).
        EXPECT_EQ(made->Control->pos(), QPoint(200, 128)) << kind->tag;
        const QString base = QString::fromLatin1(kind->baseName);
        // Label1 and Button1 are already on the page, so these two kinds get number 2 and the
        // others start at 1.
        const QString expected = base + (code == okLabel || code == okButton ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(made->Control->objectName(), expected);
        EXPECT_EQ(made->CommentName, expected);
        EXPECT_TRUE(made->Selected);
        // The count is 1, so the new object has replaced the earlier selection instead of joining
        // it.
        EXPECT_EQ(page()->Resizer1->UpdateSelection(), 1);
        // A tool serves for one object; the toolbar has to show the change too, which the next
        // line checks.
        EXPECT_EQ(designer().editor.CurrentTool, okSelect) << kind->tag;
        EXPECT_TRUE(form->action(QStringLiteral("ToolButton_Select"))->isChecked());
        EXPECT_TRUE(designer().editor.ProjectModified);
        EXPECT_EQ(designer().editor.SelectedItem.data(), made);
        // Frames lie above every object.
        for (QWidget *o : page()->objects())
            EXPECT_LT(page()->children().indexOf(o), page()->children().indexOf(made)) << kind->tag;
        // Clicked again with the select tool, the background deselects.
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, QPoint(5, 295));
        // The next pass therefore starts with nothing selected.
        EXPECT_FALSE(made->Selected);
    }
    // Media players and slide shows made by a click have no hover sound.
    for (TMover *m : page()->Resizer1->Movers)
        if (m->ControlClassName == QLatin1String("TMMediaPlayer") || m->ControlClassName == QLatin1String("TMSlideShow")) {
            EXPECT_FALSE(m->SoundEnabel);
        }
    EXPECT_TRUE(appState().PageList[0]->TextObjectNames.contains(QStringLiteral("Label2")));
}

TEST_F(DesignSurface, ARightClickWithAToolCreatesNothingAndKeepsTheTool)
{
    startWithSample();
    designer().editor.CurrentTool = okLabel;
    QTest::mouseClick(page()->ImageDesign, Qt::RightButton, Qt::NoModifier, QPoint(200, 130));
    // Frames and objects are counted separately, so that an object made without a frame, or a
    // frame without an object, would be noticed.
    EXPECT_EQ(page()->Resizer1->Movers.size(), 2);
    EXPECT_EQ(page()->objects().size(), 2);
    // The tool stays chosen, ready for a left click.
    EXPECT_EQ(designer().editor.CurrentTool, okLabel);
}

TEST_F(DesignSurface, TheBandSelectsTheSameObjectsDrawnEitherWay)
{
    startWithSample();
    // The names come in the order of the frames, not in the order in which the band met them.
    auto selected = [this] {
        QStringList names;
        for (TMover *m : page()->Resizer1->Movers)
            if (m->Selected)
                names << m->ControlName;
        return names;
    };
    // The four ways to draw one rectangle, from each of its corners. It reaches x 60 and so covers
    // only part of Label1, which is enough to select it; Button1 starts at y 50, below the band.
    const QList<QPair<QPoint, QPoint>> corners{{{5, 5}, {60, 40}}, {{60, 40}, {5, 5}}, {{60, 5}, {5, 40}},
                                               {{5, 40}, {60, 5}}};
    for (const auto &c : corners) {
        drag(page()->ImageDesign, c.first, c.second);
        EXPECT_EQ(selected(), QStringList{QStringLiteral("Label1")});
        // isVisibleTo asks whether the widget would show if the form does, so the result does not
        // depend on the window's own state.
        EXPECT_TRUE(form->ValueEdit->isVisibleTo(form.get()));
    }
    // Over two objects: "All Properties" and no grid.
    drag(page()->ImageDesign, QPoint(120, 60), QPoint(5, 5));
    // The band reaches down to y 60 and so crosses Button1 as well. Label1 comes first although
    // the band was drawn from the button's side.
    EXPECT_EQ(selected(), (QStringList{QStringLiteral("Label1"), QStringLiteral("Button1")}));
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("All Properties"));
    EXPECT_FALSE(form->ValueEdit->isVisibleTo(form.get()));
    // No single entry of the list stands for several objects.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(page()->Resizer1->overlay()->isHidden());
    // Over nothing: the page's rows.
    drag(page()->ImageDesign, QPoint(300, 200), QPoint(350, 250));
    // An empty band also unselects what was selected before it.
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Main Properties"));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(designer().editor.InspectedControl.data(), page());
}

// A label template "Label001" in the library group "Texts" of `designerFolder`.
void writeLabelTemplate(const QString &designerFolder)
{
    // The label has no parent and belongs to this function, which deletes it at the end.
    auto *label = LoaderSample::label(QStringLiteral("Fancy"), QStringLiteral("From the library"));
    // Differs from the name the object gets on the page, so the test can see that the drop
    // replaces it.
    label->common.CommentName = QStringLiteral("Whatever");
    const QString group = objectGroupFolder(designerFolder, QStringLiteral("Texts"));
    ASSERT_TRUE(QDir().mkpath(group));
    QString error;
    // An EXPECT and not an ASSERT, so that the delete below is reached when writing fails.
    EXPECT_TRUE(writeObjectTemplateFile(QDir(group).filePath(QStringLiteral("Label001")), label, &error))
        << error.toStdString();
    delete label;
}

TEST_F(DesignSurface, OnlyTheLibrarysOwnDragTypeIsAcceptedAndADropLandsOnTheGrid)
{
    startWithSample();
    designer().settings.GridX = 8;
    designer().settings.GridY = 8;
    QWidget *target = page()->ImageDesign;
    // Sends a drag enter event and returns whether the surface took it. The event lives only for
    // the call; the data stays with the caller.
    auto enter = [&](QMimeData *data) {
        QDragEnterEvent e(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
        return e.isAccepted();
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QDir(folder.path()).filePath(QStringLiteral("picture.bmp")))});
    EXPECT_FALSE(enter(&file));
    QDropEvent fileDrop(QPointF(100, 100), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent although the enter was refused, to show that the drop handler looks at the
    // type itself.
    QCoreApplication::sendEvent(target, &fileDrop);
    EXPECT_EQ(page()->objects().size(), 2);

    QMimeData ours;
    // The drag data gives only the names of the group and the template, so the template file has
    // to be in the library before the drop.
    writeLabelTemplate(folder.path());
    ours.setData(QLatin1String(kObjectTemplateMimeType), templateDragData(QStringLiteral("Texts"), QStringLiteral("Label001")));
    EXPECT_TRUE(enter(&ours));
    QDropEvent drop(QPointF(103, 95), Qt::CopyAction, &ours, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    ASSERT_EQ(page()->objects().size(), 3);
    QWidget *made = page()->objects().first(); // a label lies in the lower layer
    // The order of the objects follows their layers and not their age, so the new label is looked
    // up by its name.
    for (QWidget *o : page()->objects())
        if (o->objectName() == QLatin1String("Label2"))
            made = o;
    EXPECT_EQ(made->objectName(), QStringLiteral("Label2"));
    // 103 is 12 whole steps of 8 and 95 is 11, so the corner lands on (96, 88); rounding would
    // have given (104, 96).
    EXPECT_EQ(made->pos(), QPoint(96, 88)); // truncated, not rounded
    // The comment name stored in the template, "Whatever", has given way to the new object's name.
    EXPECT_EQ(dynamic_cast<PageObject *>(made)->common.CommentName, QStringLiteral("Label2"));
    TMover *f = page()->Resizer1->moverOf(made);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Selected);
    EXPECT_EQ(f->CommentName, QStringLiteral("Label2"));
}

TEST_F(DesignSurface, TheGridDialogSetsTheStepsDotsAndSnapping)
{
    startWithSample("DisplayGrid=1\r\nGridColor=0\r\n");
    // Takes the dialog's place when the menu command opens it; the checks inside also prove that
    // the right dialog was opened.
    fakes.dialogs.script = [](QWidget *dialog, const QString &name) {
        auto *grid = qobject_cast<TGridForm *>(dialog);
        EXPECT_EQ(name, QStringLiteral("GridForm"));
        grid->FormShow();
        // The ini gives no GridX, so this is the default step, shown by FormShow.
        EXPECT_EQ(grid->SpinEdit1->value(), 8);
        grid->SpinEdit1->setValue(16);
        grid->SpinEdit2->setValue(12);
        grid->Button1Click();
        return int(QDialog::Accepted);
    };
    form->GridSize1Click();
    EXPECT_EQ(designer().settings.GridX, 16);
    EXPECT_EQ(designer().settings.GridY, 12);
    // The steps are kept twice, in the settings and in the page's resizer, and a drag goes by the
    // resizer's copy. Both have to change.
    EXPECT_EQ(page()->Resizer1->GridX, 16);
    EXPECT_EQ(page()->Resizer1->GridY, 12);
    // The dots are read from the picture behind the objects, so no label or frame can cover them.
    const QImage &bg = page()->ImageDesign->picture;
    ASSERT_EQ(bg.size(), page()->size());
    const QRgb dot = qRgb(0, 0, 0);
    EXPECT_EQ(bg.pixel(16, 12), dot);
    EXPECT_EQ(bg.pixel(32, 24), dot);
    // The dots begin in column 0, not one step in.
    EXPECT_EQ(bg.pixel(0, 12), dot);
    // (8, 8) was a dot of the old grid. The next two points each miss in one direction only: (16,
    // 8) has a right column and a wrong row, (24, 12) the reverse.
    EXPECT_NE(bg.pixel(8, 8), dot);
    EXPECT_NE(bg.pixel(16, 8), dot);
    EXPECT_NE(bg.pixel(24, 12), dot);
    page()->Resizer1->SnaptoGrid = true;
    drag(frame("Label1"), QPoint(5, 5), QPoint(5 + 20, 5 + 20));
    // 20 pixels each way holds one step of 16 across and one of 12 down.
    EXPECT_EQ(object("Label1")->pos(), QPoint(10 + 16, 10 + 12));
}

TEST(GridStep, EntriesAreBroughtIntoRange)
{
    // Steps run from 2 to 99. Text that is no number counts as the lowest step, and blanks around
    // a number are ignored.
    EXPECT_EQ(TGridForm::stepFromText(QStringLiteral("1")), 2);
    EXPECT_EQ(TGridForm::stepFromText(QStringLiteral("0")), 2);
    EXPECT_EQ(TGridForm::stepFromText(QStringLiteral("150")), 99);
    EXPECT_EQ(TGridForm::stepFromText(QStringLiteral("x")), 2);
    EXPECT_EQ(TGridForm::stepFromText(QStringLiteral(" 16 ")), 16);
    // A resizer without a page will do here. setGrid has a lower limit of its own, so a step that
    // did not come through the dialog is raised to 2 as well.
    TResizer r;
    r.setGrid(1, 0);
    EXPECT_EQ(r.GridX, 2);
    EXPECT_EQ(r.GridY, 2);
}

TEST_F(DesignSurface, APageFormGrantsOnlyThePageManagementsClose)
{
    startWithSample();
    // close() returns false when the widget refuses its close event, which leaves the page open.
    EXPECT_FALSE(page()->close());
    EXPECT_TRUE(page()->isVisible());
}

} // namespace

namespace {

// What a project must keep about an object when it is written and read back. The defaulted
// comparison takes in the three fields, so whole lists can be compared with one EXPECT_EQ.
struct Placed {
    QString name;
    QRect geometry;
    QString className;
    bool operator==(const Placed &) const = default;
};

// Takes any page surface, so a page of the sample and a page open in the designer can be compared.
QList<Placed> placedObjects(const PageSurface &surface)
{
    QList<Placed> list;
    for (QWidget *o : surface.objects())
        list.append({o->objectName(), o->geometry(), QString::fromLatin1(storedClassName(o))});
    // Sorted by name, so a different stacking order after reading does not count as a difference.
    // The names should differ within a page, since std::sort leaves the order of equal ones open.
    std::sort(list.begin(), list.end(), [](const Placed &a, const Placed &b) { return a.name < b.name; });
    return list;
}

// The names come in the order of PageList, so a comparison also checks the order of the pages.
QStringList tabNames()
{
    QStringList names;
    for (auto &p : appState().PageList)
        names << p->TabName;
    return names;
}

TEST_F(DesignSurface, AProjectWithEveryKindOpensAsWrittenAndLosesADeletedPage)
{
    LoaderSample sample;
    SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 640, 480);
    int i = 0;
    for (int code : creatableKinds()) {
        const PageObjectKind *kind = kindOfCode(code);
        // The objects are staggered by 24 and 16 pixels, so no two share a position and a mix-up
        // after reading would show.
        QWidget *o = creatorOf(code)(QPoint(8 + 24 * i, 8 + 16 * i), &main);
        ASSERT_TRUE(o) << kind->tag;
        o->setObjectName(QString::fromLatin1(kind->baseName) + QStringLiteral("1"));
        // Not every widget need be a PageObject, so the comment name is set only where the cast
        // succeeds.
        if (auto *po = dynamic_cast<PageObject *>(o))
            po->common.CommentName = o->objectName();
        main.addObject(o);
        ++i;
    }
    // Keeps the test from passing with a short or empty list of kinds.
    ASSERT_GE(i, 10);
    SamplePage &splash =
        sample.addPage(QStringLiteral("Splash"), QStringLiteral("SplashPage"), QStringLiteral("Welcome"), 300, 200);
    splash.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Hi")));
    sample.addSub(QStringLiteral("Info"), QStringLiteral("Sub1"));
    // Taken from the sample itself before it is written, so both readings below are compared with
    // the source and not with each other.
    const QList<Placed> written = placedObjects(main);
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    writeIni();
    start();
    // Opening must raise no message; the count of boxes further down also relies on starting at
    // none.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());

    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "SplashPage", "Sub1"}));
    ASSERT_EQ(form->PageControl1->count(), 3);
    // The tab shows the page's name, "Splash", while TabName holds "SplashPage".
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("Splash"));
    EXPECT_EQ(placedObjects(*page()), written);
    ASSERT_EQ(page()->Resizer1->Movers.size(), written.size());
    for (TMover *m : page()->Resizer1->Movers) {
        EXPECT_EQ(m->geometry(), m->Control->geometry()) << m->ControlName.toStdString();
        EXPECT_EQ(m->CommentName, m->ControlName);
    }

    // The splash page goes; the project written again reads back without it.
    form->PageControl1->setCurrentIndex(1);
    // The delete command works on the current page, so the switch has to have happened first.
    ASSERT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("SplashPage"));
    designer().editor.ProjectModified = false;
    // The answer is laid out before the command, which asks its question while it runs.
    fakes.boxes.answers = {seams::Answer::Yes};
    form->DeletePage1Click();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Delete \"Splash\" Continue ?"));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    EXPECT_TRUE(designer().editor.ProjectModified);
    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "Sub1"}));
    EXPECT_EQ(form->PageControl1->count(), 2);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_EQ(designer().editor.CurrentPage->TabName, QStringLiteral("MainPage"));
    // One scroll box serves the tabs and moves to the current one, so it must have left the
    // deleted page's tab.
    EXPECT_EQ(form->ScrollBox1->parentWidget(), form->PageControl1->widget(0));

    // Saved before the project is closed, as closing empties the page list.
    ASSERT_TRUE(SaveProjectFolder(&error)) << error.toStdString();
    form->CloseProject();
    EXPECT_TRUE(appState().PageList.empty());
    EXPECT_EQ(form->PageControl1->count(), 0);
    ASSERT_TRUE(form->LoadProjectFolder(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));
    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "Sub1"}));
    // The main page has now been written, read, written and read again, and still equals the first
    // list.
    EXPECT_EQ(placedObjects(*page()), written);
}

TEST_F(DesignSurface, DeletingASubPageDropsItsNameAndNoAnswerKeepsIt)
{
    startWithSample();
    EXPECT_EQ(appState().SubPageNames, QStringList{QStringLiteral("Info")});
    form->PageControl1->setCurrentIndex(1);
    fakes.boxes.answers = {seams::Answer::No};
    form->DeletePage1Click();
    // After No the page is still there, which lets the same command be tried again with Yes.
    EXPECT_EQ(appState().PageList.size(), 2u);
    fakes.boxes.answers = {seams::Answer::Yes};
    form->PageControl1->setCurrentIndex(1);
    form->DeletePage1Click();
    EXPECT_EQ(appState().PageList.size(), 1u);
    // The list of sub page names is kept beside PageList, so the deletion has to clear the name
    // there as well.
    EXPECT_TRUE(appState().SubPageNames.isEmpty());
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Main Properties"));
}

TEST_F(DesignSurface, TheMainPageCannotBeDeletedUnderAnyLetterCase)
{
    for (const QString &tab : {QStringLiteral("MainPage"), QStringLiteral("mainpage"), QStringLiteral("MAINpage")}) {
        // The window goes first, because it works on the state that the next two lines reset.
        form.reset();
        resetAppState();
        resetDesigner();
        // The reset clears the role and the folder too, so both are set again before the designer
        // starts.
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        // Removes the project of the pass before, so nothing of it can be read with the new one.
        QDir(QDir(cd).filePath(QStringLiteral("AutoRunSrc"))).removeRecursively();
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), tab, QStringLiteral("Menu"), 300, 200);
        main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Hi")));
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        writeIni();
        // The boxes add up over the passes and are counted below.
        fakes.boxes.shown.clear();
        start();
        // With one tab the main page is found without regard to case.
        ASSERT_TRUE(designer().editor.CurrentPage);
        designer().editor.ProjectModified = false;
        fakes.boxes.answers = {seams::Answer::Yes};
        form->DeletePage1Click();
        // Two boxes: the question, which is answered with Yes, and then the refusal.
        ASSERT_EQ(fakes.boxes.shown.size(), 2) << tab.toStdString();
        // The refusal quotes the tab name as the project spells it, not a fixed "MainPage".
        EXPECT_EQ(fakes.boxes.shown[1].text, QStringLiteral("Do not Delete \"") + tab + QStringLiteral("\"!"));
        EXPECT_EQ(appState().PageList.size(), 1u);
        EXPECT_EQ(page()->objects().size(), 1);
        // The project counts as modified although the page was kept.
        EXPECT_TRUE(designer().editor.ProjectModified);
    }
}

TEST_F(DesignSurface, ThePageSwitchUnselectsEverythingAndGivesFramesTheHintSwitch)
{
    startWithSample("DesignHint=1\r\n");
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Away and back again: the checks are about the page that is entered, so it has to be left
    // first.
    form->PageControl1->setCurrentIndex(1);
    form->PageControl1->setCurrentIndex(0);
    for (TMover *m : page()->Resizer1->Movers) {
        EXPECT_FALSE(m->Selected);
        EXPECT_TRUE(m->showHint());
    }
    // With nothing selected the list and the inspector go back to the page itself, entry 0.
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(designer().editor.InspectedControl.data(), page());
    auto *info = qobject_cast<TEditForm *>(appState().PageList[1]->PageForm.data());
    // Only the current page's form shows; the other stays open but hidden.
    EXPECT_FALSE(info->isVisible());
}

TEST_F(DesignSurface, OpenReadsTheChosenRootOrOpensTheWizardWithoutClosing)
{
    startWithSample();
    const QString other = QDir(folder.path()).filePath(QStringLiteral("empty"));
    QDir().mkpath(other);
    // Stands in for the folder dialog: it stores the chosen root and returns true, or false for a
    // cancel. The folder is captured by reference and has to outlive its use.
    form->project().selectCdRoot = [&](const QString &, QString *chosen) {
        *chosen = other;
        return true;
    };
    fakes.dialogs.ran.clear();
    form->project().Open2Click();
    // The chosen folder holds no project, so the wizard is opened instead.
    EXPECT_EQ(fakes.dialogs.ran, QStringList{QStringLiteral("NewProjectForm")});
    // The wizard not finished, the open project stays with its own CD root.
    EXPECT_EQ(designer().settings.DefaultPath, cd);
    EXPECT_EQ(appState().PageList.size(), 2u); // only a finished wizard replaces it, not Open
    // Back to the root with the project: it is read again.
    form->project().selectCdRoot = [&](const QString &, QString *chosen) {
        *chosen = cd;
        return true;
    };
    fakes.dialogs.ran.clear();
    // Unlike the first time a project is found, so no dialog runs and the old pages are replaced,
    // not doubled.
    form->project().Open2Click();
    EXPECT_TRUE(fakes.dialogs.ran.isEmpty());
    EXPECT_EQ(tabNames(), (QStringList{"MainPage", "Sub1"}));
    EXPECT_EQ(page()->Resizer1->Movers.size(), 2);
    // Cancelled: nothing changes.
    form->project().selectCdRoot = [](const QString &, QString *) { return false; };
    form->project().Open2Click();
    EXPECT_EQ(designer().settings.DefaultPath, cd);
}

} // namespace

namespace {

TEST_F(DesignSurface, HoveringShowsTheCommentNameAndPlaysOnlyARealSound)
{
    startWithSample("DesignSound=1\r\nDesignHint=1\r\n");
    TMover *label = frame("Label1");
    label->setShowHint(true);
    // Sends the enter event directly, so neither the real pointer nor a tool tip delay plays a
    // part.
    auto hover = [](QWidget *w) {
        QEnterEvent e(QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), w->mapToGlobal(QPointF(3, 3)));
        QCoreApplication::sendEvent(w, &e);
    };
    EXPECT_EQ(label->SoundType, QStringLiteral("None"));
    hover(label);
    // The sound type "None" keeps the frame silent although DesignSound is on.
    EXPECT_TRUE(fakes.sound.played.isEmpty());
    // Hovering puts place and size in one line with a semicolon; after a move, as checked below,
    // they take a line each.
    EXPECT_EQ(label->HintLines, (QStringList{QStringLiteral("Label1"), QStringLiteral("Origin: 10,10;Size: 100x20")}));
    EXPECT_EQ(label->toolTip(), QStringLiteral("Label1\nOrigin: 10,10;Size: 100x20"));
    label->SoundType = QStringLiteral("Sound3");
    hover(label);
    EXPECT_EQ(fakes.sound.played.size(), 1);
    // Without the design-sound switch nothing plays.
    form->edit().SetDesignSound(false);
    // The sound type is still "Sound3", so only the switch can be what keeps the count at 1.
    hover(label);
    EXPECT_EQ(fakes.sound.played.size(), 1);
    // Moving the frame gives the hint its name and new place.
    label->move(30, 40);
    EXPECT_EQ(label->HintLines,
              (QStringList{QStringLiteral("Label1"), QStringLiteral("Origin: 30,40"), QStringLiteral("Size: 100x20")}));
    // The object follows its frame when the frame is moved by code, too.
    EXPECT_EQ(object("Label1")->pos(), QPoint(30, 40));
}

} // namespace

namespace {

TEST_F(DesignSurface, TheDeleteKeyFreesTheSelectedObjectsWithTheirFrames)
{
    startWithSample();
    designer().editor.ProjectModified = false;
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Cleared a second time because the click alone marks the project modified; the check at the
    // end is about the deletion.
    designer().editor.ProjectModified = false;
    // The key goes to the page, not to the frame.
    QTest::keyClick(page(), Qt::Key_Delete);
    EXPECT_FALSE(object("Label1"));
    ASSERT_EQ(page()->Resizer1->Movers.size(), 1);
    EXPECT_EQ(page()->Resizer1->Movers[0]->ControlName, QStringLiteral("Button1"));
    // The name must leave the list of text objects together with the label.
    EXPECT_TRUE(appState().PageList[0]->TextObjectNames.isEmpty());
    // What remains is the page's own entry and the one for Button1.
    EXPECT_EQ(form->ComboBox1->count(), 2);
    EXPECT_TRUE(designer().editor.ProjectModified);
}

} // namespace

namespace {

TEST_F(DesignSurface, TheShadowOverlayMixesTheAreaAndShadowColoursAtItsOffset)
{
    startWithSample("BackColor=16777215\r\n"); // a white design area
    // Borrowed from PageList, which stays the owner; the values are set directly and take effect
    // with the next ShowPageShadow.
    A_CForm *main = appState().PageList[0].get();
    main->Shadow = true;
    main->ShadowColor = 0; // black
    main->ShadowAlpha = 40;
    main->ShadowXoff = 10;
    main->ShadowYoff = 6;
    form->ShowPageShadow(true);
    ASSERT_TRUE(form->Image5->isVisibleTo(form.get()));
    // The shadow is as large as the page with its window frame and is only shifted by the two
    // offsets.
    const QRect outer = page()->geometry().marginsAdded(page()->frameMargins());
    EXPECT_EQ(form->Image5->geometry(), outer.translated(10, 6));
    const QImage shadow = form->Image5->pixmap().toImage();
    // Alpha 40 leaves 60 percent of the white area and adds 40 percent of black, which is nothing.
    EXPECT_EQ(shadow.pixel(5, 5) & 0xFFFFFF, qRgb(153, 153, 153) & 0xFFFFFF); // 255 x 60 / 100
    form->ShowPageShadow(false);
    EXPECT_FALSE(form->Image5->isVisibleTo(form.get()));
}

} // namespace
