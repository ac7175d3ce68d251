#pragma once
// What each command group and page dialog needs of the main window, and
// no more. The commands read and change the open project through the
// DesignerDocument and tell the views of their changes through its
// signals; these small interfaces give them the few widgets and window
// routines that are not the document's. The main window's MainFormHosts
// implements them all.
#include "designer/document/BlankPage.h"
#include "designer/library/PageTemplateLibrary.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

class QAction;
class QComboBox;
class QListWidget;
class QScrollArea;
class QTabWidget;
class QWidget;
class TCreateFolderForm;
class TPictureValue;
class TProjectOptionsForm;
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

// The edit commands: the object list, the inspector pane and the menu rows
// they enable. What a selection shows follows the document's signal.
class EditWindow : public CommandWindow {
public:
    // Every menu item and tool button of this name (a menu row and its
    // pop-up copies).
    virtual QList<QAction *> actionsNamed(const QString &name) = 0;
    virtual QComboBox *objectList() = 0;
    // The inspector pane, to tell whether it has the focus.
    virtual QWidget *inspectorPane() = 0;
    // The inspector's grid, to tell whether one of its cells is being
    // edited.
    virtual ValueListEditor *inspectorGrid() = 0;
};

// The page-template commands: the object list to select the page with,
// and the page shadow that a replaced page loses.
class PageTemplateWindow : public CommandWindow {
public:
    virtual QComboBox *objectList() = 0;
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
    // The CD-icon box: whether it shows a picture, that picture as an icon
    // file, and what it shows.
    virtual bool cdIconChosen() = 0;
    virtual QByteArray cdIconFile() = 0;
    virtual void setCdIcon(const TPictureValue *picture) = 0;
    // Moves the keyboard focus off every editor, which ends an open
    // inspector edit.
    virtual void takeFocus() = 0;
    virtual void showStatusMessage(const QString &text) = 0;
};

// The pages the window adds for the New Page dialog and the wizard.
class PageMakerWindow {
public:
    virtual ~PageMakerWindow() = default;
    // A blank page with its tab appended (not made active).
    virtual A_CForm *addBlankPage(const BlankPageNames &names, BlankPageCreator creator) = 0;
    // Makes the first page tab the active one and switches to its page.
    virtual void showFirstPage() = 0;
};

// The New Page dialog: the free sub-page name, the clone of the current
// page and the page tabs.
class NewPageWindow : public PageMakerWindow {
public:
    // The first sub-page tab name no page has; empty when all are taken.
    virtual QString nextSubPageName() = 0;
    // Clones the current page into a new sub page; false when none was made.
    virtual bool cloneCurrentPage() = 0;
    // Makes the last page tab the active one and switches to its page.
    virtual void showLastPage() = 0;
    // The active page tab takes these names.
    virtual void renameCurrentTab(const QString &tabName, const QString &caption) = 0;
};

// The new-project wizard: the dialogs it opens and the open project it
// replaces.
class NewProjectWindow : public PageMakerWindow {
public:
    // Hides the saving window when it shows.
    virtual void hideSavingWindow() = 0;
    virtual TCreateFolderForm *createFolderDialog() = 0;
    // Project Options filled from the project header, ready to be shown.
    virtual TProjectOptionsForm *projectOptionsDialog() = 0;
    // Frees every page of the window.
    virtual void closeProject() = 0;
};

// The page-template manager's list of the templates on disk.
class PageTemplateList {
public:
    virtual ~PageTemplateList() = default;
    // Reads the templates of `group` from these file names into the list.
    virtual void listPageTemplates(const QString &group, const QStringList &files) = 0;
    virtual QList<mt_PageBack> &pageTemplateEntries() = 0;
};
