#pragma once
// The open project as the designer edits it: the page on the design area,
// the selection, the tool the next page click uses, the modified flag, the
// CD root and the grid steps. Code changes them through the setters here,
// which keep the shared application state that the player also reads in
// step and signal each change; the main window's views (tool buttons, edit
// commands, status bar, the current page's frames, the inspector and the
// object selector) refresh from the signals.
#include "designer/document/DesignerSettings.h"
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

// What the inspector shows after the last selectionChanged.
enum class SelectionShown {
    Unchanged, // bookkeeping: the selection was forgotten or its manager replaced
    Object,    // the one selected object (SelectedItem)
    Page,      // the current page: no object is selected
    Several,   // several objects: the grid gives way to "Multi - Selected"
    Nothing,   // no project is open: the grid holds no row, the object selector no entry
};

struct SelectionNote {
    SelectionShown shown = SelectionShown::Unchanged;
    // Whether the inspector's rows are filled again; a page the inspector
    // showed already keeps its rows where the door asks for that.
    bool refill = false;
    // Only the rows: the object selector and the status bar stay.
    bool rowsOnly = false;
    // Whether the single selected object (or none) changed: the edit
    // commands' enabling follows it.
    bool selectedItemChanged = true;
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
    // Forgets the single selected object without a new inspection (its
    // frame goes, or the page form was shown anew).
    void setSelectedItem(QObject *frame);

    // ---- The selection doors ----
    // Every selection change, made by a click, the object selector, a
    // command or a page switch, goes through one of these. Each records
    // what the inspector shows and emits selectionChanged once; the window
    // fills the inspector, sets the object selector and the status bar and
    // enables the edit commands from `selectionNote()`.
    // One object is selected, by its frame: the inspector shows its rows.
    void selectObject(QObject *frame);
    // No object is selected: the inspector shows the current page. With
    // `onlyIfNew` its rows are filled only when it showed something else.
    void selectPage(bool onlyIfNew = false);
    // Several objects are selected: the inspector shows none of them.
    void selectSeveral();
    // The page's or the selected object's stored values changed outside
    // the inspector: the inspector fills the rows of `shown` again.
    void inspectedValuesChanged(SelectionShown shown);
    // No selection and nothing inspected: the pages are being freed.
    void forgetSelection();
    // The project was closed: no page, no selection, and the inspector and
    // the object selector show nothing until a project is open again.
    void projectClosed();
    // The inspector shows the current page already (a project was just
    // read or made); no signal.
    void notePageInspected();
    const SelectionNote &selectionNote() const { return m_note; }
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
    void noteSelection(SelectionNote note);

    SelectionNote m_note;

    DesignerSettings &m_settings;
};
