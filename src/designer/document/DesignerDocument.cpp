/*
 * Applies changes to the editor state and tells the views by signals. The selection methods move
 * the inspected control to the previous one, set the new one and hand a note to noteSelection,
 * which stores it and emits. The CD root and grid steps go to the settings first, then through
 * publishShared to the shared application state, then out as signals. State is written before its
 * signal goes out, so a slot can read the new values straight from the document.
 */
#include "designer/document/DesignerDocument.h"

#include "designer/surface/EditForm.h"
#include "designer/surface/Resizer.h"
#include "storage/ProjectModel.h"

DesignerDocument::DesignerDocument(DesignerSettings &settings) : m_settings(settings) {}

void DesignerDocument::setCurrentPage(A_CForm *page)
{
    // Setting the page already shown emits nothing. The resizer and the selection are not touched
    // here, so they need their own calls on a page switch.
    if (state.CurrentPage == page)
        return;
    state.CurrentPage = page;
    emit currentPageChanged(page);
}

void DesignerDocument::setCurrentResizer(QObject *resizer)
{
    if (state.CurrentResizer == resizer)
        return;
    state.CurrentResizer = resizer;
    // The default note asks for no refill but marks the selected item as changed, so the edit
    // commands are enabled anew.
    noteSelection({});
}

TEditForm *DesignerDocument::currentForm() const
{
    return state.CurrentPage ? qobject_cast<TEditForm *>(state.CurrentPage->PageForm.data()) : nullptr;
}

TResizer *DesignerDocument::currentResizer() const { return qobject_cast<TResizer *>(state.CurrentResizer.data()); }

void DesignerDocument::setSelectedItem(QObject *frame)
{
    if (state.SelectedItem == frame)
        return;
    state.SelectedItem = frame;
    noteSelection({});
}

void DesignerDocument::noteSelection(SelectionNote note)
{
    // The note is stored before the signal because slots read it through selectionNote(). It holds
    // just the latest change, so a slot that runs later finds the newest note.
    m_note = note;
    emit selectionChanged();
}

void DesignerDocument::selectObject(QObject *frame)
{
    // The selected item is set before the fill: the action rows name their
    // key by it ("Click Action").
    const bool changed = state.SelectedItem != frame;
    state.SelectedItem = frame;
    state.PreviousInspectedControl = state.InspectedControl;
    auto *mover = qobject_cast<TMover *>(frame);
    // A frame that is not a TMover, or null, leaves nothing inspected, though it is still recorded
    // as the selected item.
    state.InspectedControl = mover ? mover->Control.data() : nullptr;
    noteSelection({SelectionShown::Object, true, false, changed});
}

void DesignerDocument::selectPage(bool onlyIfNew)
{
    if (TResizer *resizer = currentResizer())
        for (TMover *m : std::as_const(resizer->Movers))
            m->Selected = false;
    // Read before the pointer is cleared; true only if a selected object was still alive.
    const bool changed = state.SelectedItem;
    state.SelectedItem = nullptr;
    state.PreviousInspectedControl = state.InspectedControl;
    state.InspectedControl = state.CurrentPage ? state.CurrentPage->PageForm.data() : nullptr;
    // With onlyIfNew, a page inspected twice in a row gives equal pointers and keeps its rows.
    // After selectSeveral the previous control is null, so the page's rows are filled again.
    noteSelection({SelectionShown::Page, !onlyIfNew || state.InspectedControl != state.PreviousInspectedControl, false,
                   changed});
}

void DesignerDocument::selectSeveral()
{
    const bool changed = state.SelectedItem;
    state.SelectedItem = nullptr;
    state.PreviousInspectedControl = state.InspectedControl;
    state.InspectedControl = nullptr;
    noteSelection({SelectionShown::Several, false, false, changed});
}

void DesignerDocument::inspectedValuesChanged(SelectionShown shown)
{
    noteSelection({shown, true, true, false});
}

void DesignerDocument::forgetSelection()
{
    state.InspectedControl = nullptr;
    state.PreviousInspectedControl = nullptr;
    // The inspected pointers are cleared whether or not a signal follows; views hear of it only if
    // an item was selected.
    const bool had = state.SelectedItem;
    state.SelectedItem = nullptr;
    if (had)
        noteSelection({});
}

void DesignerDocument::projectClosed()
{
    state.SelectedItem = nullptr;
    state.InspectedControl = nullptr;
    state.PreviousInspectedControl = nullptr;
    noteSelection({SelectionShown::Nothing, true, false, true});
}

void DesignerDocument::notePageInspected()
{
    A_CForm *page = state.CurrentPage;
    state.InspectedControl = page ? page->PageForm.data() : nullptr;
    // Both pointers are made equal, and a following selectPage(true) for this page asks for no
    // refill.
    state.PreviousInspectedControl = state.InspectedControl;
}

void DesignerDocument::setCurrentTool(int code)
{
    // The tool buttons follow every choice, also a repeated one: a click on
    // the checked button of an exclusive group leaves it checked.
    state.CurrentTool = code;
    emit currentToolChanged(code);
}

void DesignerDocument::setModified(bool modified)
{
    if (state.ProjectModified == modified)
        return;
    state.ProjectModified = modified;
    emit modifiedChanged(modified);
}

void DesignerDocument::setCdRoot(const QString &root)
{
    m_settings.DefaultPath = root;
    publishShared();
    emit cdRootChanged(root);
}

void DesignerDocument::setGrid(int x, int y)
{
    // The steps are stored as given; the clamp to the allowed range is applied when the file is
    // read.
    m_settings.GridX = x;
    m_settings.GridY = y;
    publishShared();
    emit gridChanged(x, y);
}

void DesignerDocument::settingsRead()
{
    publishShared();
    emit cdRootChanged(m_settings.DefaultPath);
    emit gridChanged(m_settings.GridX, m_settings.GridY);
}

void DesignerDocument::resetState()
{
    // The whole state is replaced before the first signal, so no slot sees a mix of old and new.
    // The CD root and grid steps live in the settings and survive.
    state = EditorState();
    emit currentToolChanged(state.CurrentTool);
    emit currentPageChanged(nullptr);
    noteSelection({});
    emit modifiedChanged(false);
}

void DesignerDocument::publishShared() const
{
    // The player's preview and the project writer read these from the
    // shared state; nothing else writes them.
    DesignerSettingsValues &shared = appState().DesignerSettings;
    shared.DefaultPath = m_settings.DefaultPath;
    shared.GridX = m_settings.GridX;
    shared.GridY = m_settings.GridY;
}
