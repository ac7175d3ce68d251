#pragma once
// What each command group needs of the main window, and no more. The
// commands read and change the open project through the DesignerDocument
// and tell the views of their changes through its signals; these small
// interfaces give them the few widgets and window routines that are not
// the document's. The main window's MainFormHosts implements them all.
#include <QList>
#include <QSize>
#include <QString>

class QAction;
class QComboBox;
class QListWidget;
class QScrollArea;
class QTabWidget;
class QWidget;
class TPictureValue;
struct A_CForm;
class TEditForm;
class ValueListEditor;

// The window itself: the parent of message boxes and of new page forms.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;
    virtual QWidget *window() = 0;
    // The widget the page forms live on, and the size of the part of it
    // that shows.
    virtual QWidget *designArea() = 0;
    virtual QSize designAreaViewport() = 0;
    // Appends a tab for a new page without switching pages; with
    // `makeCurrent` the tab becomes the active one (still without the
    // switch: the command tells the document when the page list changed).
    virtual int addPageTab(const QString &tabName, const QString &caption, bool makeCurrent) = 0;
    // A new or read page form's place in the design area: centred where
    // the room allows it.
    virtual void placeInDesignArea(TEditForm *form) = 0;
};

// The edit commands: the object list, the inspector pane, the menu rows
// they enable and the status text.
class EditWindow : public CommandWindow {
public:
    // Every menu item and tool button of this name (a menu row and its
    // pop-up copies).
    virtual QList<QAction *> actionsNamed(const QString &name) = 0;
    virtual QComboBox *objectList() = 0;
    // The object list's click: selects the page or object of its entry.
    virtual void objectListClick() = 0;
    // The inspector pane, to tell whether it has the focus.
    virtual QWidget *inspectorPane() = 0;
    // The inspector's grid, to tell whether one of its cells is being
    // edited.
    virtual ValueListEditor *inspectorGrid() = 0;
    virtual void showInspectorGrid(bool visible) = 0;
    virtual void showPageProperties(A_CForm *page) = 0;
    virtual void setStatusText(const QString &text) = 0;
};

// The page-template commands: the object list to select the page with,
// and the page shadow that a replaced page loses.
class PageTemplateWindow : public CommandWindow {
public:
    virtual QComboBox *objectList() = 0;
    virtual void objectListClick() = 0;
    virtual void hidePageShadow() = 0;
};

// The object-template pane's widgets.
class LibraryWindow {
public:
    virtual ~LibraryWindow() = default;
    virtual QWidget *window() = 0;
    virtual QTabWidget *libraryTabs() = 0;
    virtual QListWidget *libraryList() = 0;
    virtual QScrollArea *libraryListBox() = 0;
};

// The project commands: the pages read into the window, the CD-icon box,
// the focus sink and the status bar.
class ProjectWindow {
public:
    virtual ~ProjectWindow() = default;
    virtual QWidget *window() = 0;
    // Frees every page of the window.
    virtual void closeProject() = 0;
    // Reads a project into the window's pages; false (after one error box
    // where there was an error) when nothing was read.
    virtual bool loadProjectFolder(const QString &binPath) = 0;
    // `carriesProject` tells whether the file carries a packed project at
    // all (then a false means it did not read).
    virtual bool loadProjectExecutable(const QString &exePath, bool *carriesProject = nullptr) = 0;
    // Makes the first page tab the active one and switches to its page.
    virtual void showFirstPage() = 0;
    // The CD-icon box: whether it shows a picture, and what it shows.
    virtual bool cdIconChosen() = 0;
    virtual void setCdIcon(const TPictureValue *picture) = 0;
    // Moves the keyboard focus off every editor, which ends an open
    // inspector edit.
    virtual void takeFocus() = 0;
    virtual void showStatusMessage(const QString &text) = 0;
};
