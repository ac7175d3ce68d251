/*
 * Changes the editor's state and settings through setters that store the value first and then emit
 * a signal, so a slot already sees the new state. Page, selection and modified setters stay silent
 * when nothing changes. The CD root and grid are also copied to the shared application state
 * before their signals go out.
 */
#include "designer/DesignerDocument.h"

#include "designer/EditForm.h"
#include "designer/Resizer.h"
#include "storage/ProjectModel.h"

DesignerDocument::DesignerDocument(DesignerSettings &settings) : m_settings(settings) {}

void DesignerDocument::setCurrentPage(A_CForm *page)
{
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
    emit selectionChanged();
}

// Null when there is no current page, or when its form is gone or is not a TEditForm.
TEditForm *DesignerDocument::currentForm() const
{
    return state.CurrentPage ? qobject_cast<TEditForm *>(state.CurrentPage->PageForm.data()) : nullptr;
}

TResizer *DesignerDocument::currentResizer() const { return qobject_cast<TResizer *>(state.CurrentResizer.data()); }

// Shares selectionChanged with setCurrentResizer, so a slot must read the state to learn which of
// the two changed.
void DesignerDocument::setSelectedItem(QObject *frame)
{
    if (state.SelectedItem == frame)
        return;
    state.SelectedItem = frame;
    emit selectionChanged();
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

// Replaces the state in one step before the first signal, so no slot sees a half-cleared mix. The
// signals go out even where a value was already at its default; the settings are left alone.
void DesignerDocument::resetState()
{
    state = EditorState();
    emit currentToolChanged(state.CurrentTool);
    emit currentPageChanged(nullptr);
    emit selectionChanged();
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
