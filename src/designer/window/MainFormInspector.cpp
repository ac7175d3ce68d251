// The main window's side of the property inspector: it makes the inspector,
// places its grid and the "Multi - Selected" label in the inspector pane,
// forwards the inspector's operations and lets it see the workspace.
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/document/EditCommands.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/window/MainFormWorkspace.h"
#include "designer/window/ObjectSelector.h"
#include "designer/surface/Resizer.h"
#include "designer/dialogs/ValueEditors.h"
#include "inspector/Inspector.h"
#include "objects/ObjectList.h"
#include "platform/Picture.h"
#include "storage/ProjectModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Gives null for a null pointer and for an object that is not a TMover. The frame methods below
// rely on this to ignore such frames.
TMover *mover(QObject *frame) { return qobject_cast<TMover *>(frame); }
} // namespace

// The order matters: the inspector is built on the workspace, and the value editors are built on
// both. The other methods here that forward to m_inspector or m_valueEditors need this one to have
// run first.
void TMainForm::placeInspector(QWidget *body, QVBoxLayout *layout)
{
    m_workspace = std::make_unique<MainFormWorkspace>(this);
    m_inspector = std::make_unique<TInspector>(m_workspace.get(), &designer().editor);
    // The context gets a plain pointer; m_inspector keeps the ownership.
    designer().inspector = m_inspector.get();
    ValueEdit = m_inspector->ValueEdit;
    ValueEdit->setParent(body);
    // A hidden widget takes no room in the layout. The grid and Label1 have the same stretch, so
    // whichever one is shown fills the pane.
    ValueEdit->hide();
    layout->addWidget(ValueEdit, 1);
    Label1 = m_inspector->Label1;
    Label1->setParent(body);
    layout->addWidget(Label1, 1);
    m_valueEditors = std::make_unique<TValueEditors>(m_workspace.get(), m_inspector.get(), this);
    // The callbacks reach back into this window when they are called, so the copy dialog is
    // fetched at that time and not while the pane is being built.
    m_valueEditors->folderDialog = [this] { return m_dialogs->copyFile(); };
    m_valueEditors->setCdIcon = [this](const TPictureValue *picture) { setCdIcon(picture); };
    ValueEdit->onEditButtonClick = [this] { ValueEditEditButtonClick(); };
}

void TMainForm::ValueEditEditButtonClick() { m_valueEditors->ValueEditEditButtonClick(); }

void TMainForm::BuildPickLists() { m_inspector->BuildPickLists(); }

// Brings the grid, the object list and the status bar in line with the document's selection note.
// The note's kind picks the case, refill asks for the rows to be read again, and rowsOnly stops
// before the list and status bar are touched.
void TMainForm::showSelection()
{
    DesignerContext &d = designer();
    const SelectionNote &note = d.document.selectionNote();
    TResizer *resizer = currentResizer();
    // Blocked signals keep this change of index from reaching handlers as if the user had picked
    // an entry. An index of -1 leaves the box without an entry.
    auto setEntry = [this](int index) {
        ComboBox1->blockSignals(true);
        ComboBox1->setCurrentIndex(index);
        ComboBox1->blockSignals(false);
    };
    // While the inspector fills, its change handlers leave the project be.
    auto fill = [&d](const auto &rows) {
        d.editor.SelectingObject = true;
        rows();
        d.editor.SelectingObject = false;
    };
    switch (note.shown) {
    case SelectionShown::Unchanged:
        break;
    case SelectionShown::Object: {
        // The selected item may be gone or may not be a frame; then the case ends with the display
        // as it was.
        TMover *frame = mover(d.editor.SelectedItem);
        if (!frame)
            break;
        if (!note.rowsOnly)
            showInspectorGrid(true);
        if (note.refill)
            fill([&] { m_inspector->ShowObjectProperties(frame); });
        if (note.rowsOnly)
            break;
        // The object list shows the object's entry and the status bar counts
        // it; an object the list does not hold leaves both as they were.
        if (frame->Control) {
            const QString name = frame->Control->objectName();
            for (int i = 0; i < ComboBox1->count(); ++i)
                if (objectItemParts(ComboBox1->itemText(i)).name == name) {
                    setEntry(i);
                    // Entry 0 belongs to the page, as the page case below shows, so the index
                    // serves as the object's number. Index 3 with five frames gives "Objects 3/5
                    // Properties". Without a resizer the total is 0.
                    setStatusText(QStringLiteral("Objects %1/%2 Properties")
                                      .arg(i)
                                      .arg(resizer ? resizer->Movers.size() : 0));
                    break;
                }
        }
        break;
    }
    case SelectionShown::Page: {
        A_CForm *page = d.editor.CurrentPage;
        if (!note.rowsOnly)
            showInspectorGrid(true);
        if (note.refill)
            fill([&] { m_inspector->ShowPageProperties(page); });
        if (note.rowsOnly)
            break;
        // The page's entry is the first one; an empty list has none to choose, hence -1.
        setEntry(ComboBox1->count() > 0 ? 0 : -1);
        setStatusText((page ? page->PageName : QString()) + QStringLiteral(" Properties"));
        break;
    }
    case SelectionShown::Several:
        // Several objects have no single set of rows, so the grid gives way to the label and its
        // rows are not refilled.
        showInspectorGrid(false);
        setEntry(-1);
        setStatusText(QStringLiteral("All Properties"));
        break;
    case SelectionShown::Nothing:
        // The empty grid, not "Multi - Selected": nothing is inspected. A
        // granted close keeps the inspector from applying edits.
        showInspectorGrid(true);
        m_inspector->ShowNothing();
        setEntry(-1);
        setStatusText(QString());
        break;
    }
    // Runs after each kind of note, Unchanged included, because the breaks above leave only the
    // switch or the search loop.
    if (note.selectedItemChanged)
        m_edit->UpdateEditCommands();
}

void TMainForm::ApplyPropertyEdit(bool filling, int col, int row, bool positionFlag)
{
    m_inspector->ApplyPropertyEdit(filling, col, row, positionFlag);
}

// ---- The workspace ----

int MainFormWorkspace::UpdateSelection()
{
    // Without a current resizer there are no frames to count, so the result is 0.
    TResizer *r = m_form->currentResizer();
    return r ? r->UpdateSelection() : 0;
}

QObject *MainFormWorkspace::GetSelectedMover()
{
    TResizer *r = m_form->currentResizer();
    return r ? r->GetSelectedMover() : nullptr;
}

QObject *MainFormWorkspace::SelectedItem() { return designer().editor.SelectedItem.data(); }
QObject *MainFormWorkspace::InspectedControl() { return designer().editor.InspectedControl.data(); }

// Null has two meanings here: the object is not a frame, or the frame holds no control.
QWidget *MainFormWorkspace::frameControl(QObject *frame)
{
    TMover *m = mover(frame);
    return m ? m->Control.data() : nullptr;
}

// Read from the frame itself and not through its control, so it also answers when Control is null.
// frameControlName does the same.
QString MainFormWorkspace::frameControlClassName(QObject *frame)
{
    TMover *m = mover(frame);
    return m ? m->ControlClassName : QString();
}

QString MainFormWorkspace::frameControlName(QObject *frame)
{
    TMover *m = mover(frame);
    return m ? m->ControlName : QString();
}

// An object that is not a frame counts as unlocked.
bool MainFormWorkspace::frameLocked(QObject *frame)
{
    TMover *m = mover(frame);
    return m && m->Locked;
}

void MainFormWorkspace::setFrameCommentName(QObject *frame, const QString &name)
{
    if (TMover *m = mover(frame))
        m->CommentName = name;
}

void MainFormWorkspace::setFrameSound(QObject *frame, bool sound, const QString &soundType)
{
    if (TMover *m = mover(frame)) {
        m->Sound = sound;
        m->SoundType = soundType;
    }
}

// Copies the control's rectangle to the frame after the control has moved or changed size. The
// grips are placed last, once the frame has its new geometry.
void MainFormWorkspace::frameFollowControl(QObject *frame)
{
    TMover *m = mover(frame);
    if (!m || !m->Control)
        return;
    m->setGeometry(m->Control->geometry());
    m->placeGrips();
}

void MainFormWorkspace::invalidateFrame(QObject *frame)
{
    // update() only schedules a repaint, so several calls in a row can end in one painting.
    if (TMover *m = mover(frame))
        m->update();
}

A_CForm *MainFormWorkspace::CurrentPage() { return designer().editor.CurrentPage; }
QWidget *MainFormWorkspace::pageWindow() { return m_form->currentPageForm(); }
QStringList MainFormWorkspace::SubPageNames() { return appState().SubPageNames; }
QWidget *MainFormWorkspace::Edit2() { return m_form->Edit2; }
void MainFormWorkspace::setStatusText(const QString &text) { m_form->setStatusText(text); }
void MainFormWorkspace::RefreshDesignerState() { designer().document.contentChanged(); }
int MainFormWorkspace::objectListIndex() { return m_form->ComboBox1->currentIndex(); }
// Signals are not blocked here, unlike in showSelection, so handlers of the box's index change do
// run.
void MainFormWorkspace::setObjectListIndex(int index) { m_form->ComboBox1->setCurrentIndex(index); }
// The leading :: selects the global function; without it the method would call itself.
void MainFormWorkspace::RefillObjectCombo() { ::RefillObjectCombo(); }
// Marks the project as modified and nothing more, while RefreshDesignerState above reports a
// content change to the document.
void MainFormWorkspace::storedValueChanged() { designer().document.setModified(true); }
