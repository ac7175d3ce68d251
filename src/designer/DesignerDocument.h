#pragma once
// The open project as the designer edits it: the page on the design area,
// the selection, the tool the next page click uses, the modified flag, the
// CD root and the grid steps. Code changes them through the setters here,
// which keep the shared application state that the player also reads in
// step and signal each change; the main window's views (tool buttons, edit
// commands, status bar, the current page's frames) refresh from the signals.
#include "designer/DesignerSettings.h"
#include "inspector/InspectorState.h"

#include <QObject>
#include <QPointer>
#include <QString>

struct A_CForm;
class TEditForm;
class TResizer;

// The inspector's flags and last cell come first: the project readers and
// the selection code set them with the rest of the editor's state.
struct EditorState : InspectorState {
    A_CForm *CurrentPage = nullptr;              // the page on the design area
    QPointer<QObject> CurrentResizer;            // the current page's selection manager
    QPointer<QObject> SelectedItem;              // frame of the single selected object (framedObject)
    QPointer<QObject> InspectedControl;          // what the inspector shows
    QPointer<QObject> PreviousInspectedControl;  // what it showed before
    int CurrentTool = 0;                         // kind code the next page click makes; 0 selects
    bool ProjectModified = false;
};

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    // `settings` holds the stored CD root and grid steps; the document is
    // their only writer after they were read.
    explicit DesignerDocument(DesignerSettings &settings);

    // The editor state. Views read it; changes go through the setters.
    EditorState state;

    A_CForm *currentPage() const { return state.CurrentPage; }
    // The page on the design area and its selection manager.
    void setCurrentPage(A_CForm *page);
    void setCurrentResizer(QObject *resizer);
    // The current page's form and selection manager, or null.
    TEditForm *currentForm() const;
    TResizer *currentResizer() const;
    QObject *selectedItem() const { return state.SelectedItem.data(); }
    void setSelectedItem(QObject *frame);
    int currentTool() const { return state.CurrentTool; }
    void setCurrentTool(int code);
    bool isModified() const { return state.ProjectModified; }
    void setModified(bool modified = true);

    QString cdRoot() const { return m_settings.DefaultPath; }
    void setCdRoot(const QString &root);
    int gridX() const { return m_settings.GridX; }
    int gridY() const { return m_settings.GridY; }
    void setGrid(int x, int y);
    // Copies the CD root and grid steps into the shared application state
    // after the settings were read, and tells the views.
    void settingsRead();

    // Forgets the editor state of a closed window or a new start; the
    // views hear of the tool and the page.
    void resetState();

    // Tells the views that something they show changed without a setter of
    // its own: the current page's objects, names or frames, its caption, a
    // dialog's edits. The window brings its page tab, object list, grips and
    // edit commands up to date at once.
    void contentChanged() { emit changed(); }
    // Tells the views that the page list changed or the current page was
    // made anew: the window shows the page of its active tab again.
    void pageListChanged() { emit pagesChanged(); }

signals:
    void currentPageChanged(A_CForm *page);
    void selectionChanged();
    void currentToolChanged(int code);
    void modifiedChanged(bool modified);
    void cdRootChanged(const QString &root);
    void gridChanged(int x, int y);
    void changed();
    void pagesChanged();

private:
    void publishShared() const;

    DesignerSettings &m_settings;
};
