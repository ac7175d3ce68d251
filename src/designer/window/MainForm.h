#pragma once
// The designer's main window: menus, the two tool bars, the inspector pane
// with its object list, the page tabs above one design area, the
// object-template pane and the status bar. Its creation reads the settings,
// its first showing shows the splash and opens the project of the last CD
// root (or the wizard), and closing it ends the designer.
#include "designer/document/BlankPage.h"
#include "designer/surface/EditForm.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/library/PageTemplateLibrary.h"
#include "inspector/ValueListEditor.h"
#include "objects/ObjectList.h"
#include "platform/ShowingStep.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class DesignerDialogs;
class EditCommands;
class ProjectCommands;
class PageTemplateCommands;
class ObjectLibraryPane;
class GeometryCommands;
class FolderFileWriter;
class QAction;
class QActionGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class TPictureValue;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;
class QToolBar;
class QToolButton;
class MainFormWorkspace;
class MainFormHosts;
class TEditForm;
class TInspector;
class TValueEditors;
class TMover;
class TProjectOptionsForm;
class TResizer;
class TCustomhint;
class TTempForm;
struct A_CForm;
struct LoadedProject;

class TMainForm : public QMainWindow, public ObjectListHost, public DesignSurfaceHost {
    Q_OBJECT
public:
    // Runs the creation steps; `converter` is the converter mode of the
    // start-up, which needs nothing but the window itself.
    explicit TMainForm(bool converter = false, QWidget *parent = nullptr);
    ~TMainForm() override;

    DesignerDialogs &dialogs() { return *m_dialogs; }
    // The command groups; each menu and tool-bar row calls one of them.
    GeometryCommands &geometry() { return *m_geometry; }
    EditCommands &edit() { return *m_edit; }
    ObjectLibraryPane &library() { return *m_library; }
    PageTemplateCommands &pageTemplateCommands() { return *m_pageTemplateCommands; }
    ProjectCommands &project() { return *m_project; }

    // ---- Components ----
    QMenuBar *MainMenu1 = nullptr;
    QToolBar *ToolBar2 = nullptr; // file, page, edit and exit buttons
    QToolBar *ToolBar1 = nullptr; // the object tools
    QActionGroup *ToolGroup = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel0 = nullptr; // what the inspector shows
    QLabel *StatusPanel1 = nullptr; // the CD root
    QSplitter *Splitter1 = nullptr; // inspector | pages
    QWidget *Panel2 = nullptr;      // the inspector pane
    QWidget *Panel3 = nullptr;      // top of the inspector: the object list
    QComboBox *ComboBox1 = nullptr; // the object list
    QScrollArea *ScrollBox2 = nullptr;
    ValueListEditor *ValueEdit = nullptr; // the inspector grid
    QLabel *Label1 = nullptr;          // "Multi - Selected"
    QSplitter *Splitter3 = nullptr;    // pages above the template pane
    QTabWidget *PageControl1 = nullptr; // one tab per page
    QScrollArea *ScrollBox1 = nullptr;  // the design area on the current page's tab
    QWidget *DesignArea = nullptr;      // inside ScrollBox1: parent of the page forms
    QLabel *Image1 = nullptr;           // the design area's picture
    QWidget *ScrollBox6 = nullptr;
    QLabel *Image5 = nullptr;           // the page-shadow overlay
    QLabel *Label3 = nullptr;           // hidden: measures the object list's names
    QWidget *Panel5 = nullptr;          // the object-template pane
    QTabWidget *PageControl2 = nullptr; // one tab per template group
    QScrollArea *ScrollBox4 = nullptr;
    QListWidget *ListView1 = nullptr;   // the templates of the active group
    QWidget *Panel6 = nullptr;          // the CD-icon box
    QLabel *Image2 = nullptr;
    QWidget *Panel7 = nullptr;
    QLineEdit *Edit2 = nullptr;         // focus sink, off-screen
    QMenu *PopupMenu1 = nullptr;        // the design surface's context menu
    QMenu *PopupMenu2 = nullptr;        // Size drop-down
    QMenu *PopupMenu3 = nullptr;        // Align drop-down
    QMenu *PopupMenu4 = nullptr;        // template list
    QMenu *PopupMenu5 = nullptr;        // page tabs

    // The action of a menu item or tool button by its object name, or null.
    QAction *action(const QString &name) const;
    // Every action of that name: the menu, pop-up and tool-bar copies. The
    // pages on the design area hold none, and are not searched: they hold
    // thousands of objects, frames and grips.
    QList<QAction *> actionsNamed(const QString &name) const;

    // ---- Routines most commands use ----
    void RefreshDesignerState();
    static int GetObjectKind(const QObject *control);
    void RestoreStandardHints();

    // ---- Window events ----
    // The first showing: the splash and the window's set-up before the
    // window system is asked to show the window, the project's opening
    // right after.
    void FormShow();
    void setVisible(bool visible) override;
    bool FormCloseQuery();
    void FormClose();
    void FormResize();

    // ---- The project in the window ----
    // Reads a project folder's "autorun.bin" into the page list, one tab and
    // one page form per page; the main page becomes current. The project
    // is read whole before it takes the place of the open one: a project
    // that does not read is told in one error box and the open project
    // stays as it was.
    bool LoadProjectFolder(const QString &binPath);
    // A single executable in the CD root, read the same way; false when it
    // carries no packed project (then nothing is shown) or one that does
    // not read (one error box). `carriesProject` tells which.
    bool LoadProjectExecutable(const QString &exePath, bool *carriesProject = nullptr);
    // Frees every page (form, objects, frames, name lists, tab, record) and
    // the object clipboard; the design area goes back onto the window.
    void CloseProject();
    // The page switch: the page of the active tab (the main page when
    // there is one tab) becomes current, its form on the design area.
    void PageControl1Change();
    // Page commands.
    void DeletePage1Click();
    // The page form on the design area, or null.
    TEditForm *currentPageForm() const;

    // The kind code that the next click on a page creates.
    int CurrentTool() const;
    // The current page's selection manager, or null.
    TResizer *currentResizer() const;

    // The object list's click: selects the page or the object of its
    // current entry and has the inspector show it.
    void ComboBox1Click();
    // The object list's page entry becomes current, as clicked.
    void selectPageEntry();
    // The property inspector; these forward to it.
    TInspector *inspector() const { return m_inspector.get(); }
    // The inspector's "..." editors.
    TValueEditors *valueEditors() const { return m_valueEditors.get(); }
    void ValueEditEditButtonClick();
    void BuildPickLists();
    void ApplyPropertyEdit(bool filling, int col, int row, bool positionFlag);
    // The page-shadow overlay behind the current page form.
    void ShowPageShadow(bool show);

    // The designer's balloon-hint component, made on first use; Project
    // Options edits it together with the project header.
    TCustomhint *CustomHint = nullptr;

    // "CD Icon..." and a click on the CD-icon box: the image editor in icon
    // mode on the box's picture; on OK the box shows the chosen picture, or
    // none. Nothing is written.
    void CDIcon1Click();
    // The CD-icon box shows this picture (null: none) and keeps its bytes
    // for the next edit.
    void setCdIcon(const TPictureValue *picture);
    // The picture the CD-icon box shows; empty when it shows none.
    TPictureValue *cdIconPicture();

    // ---- Preview (PreviewPage.cpp) ----
    // Shows the current page in a fresh page window at design time,
    // modally, and frees it again.
    void PreviewPage();

    // The inspector's grid, or the "Multi - Selected" label in its place.
    void showInspectorGrid(bool visible);
    // The status bar's first panel: what the inspector shows.
    void setStatusText(const QString &text);

    // ---- Design surface host ----
    void restackSelectionFrames() override;
    void showPageShadow(bool show) override { ShowPageShadow(show); }
    void deleteSelection() override;
    void popupPageMenu(const QPoint &globalPos) override;
    QWidget *focusArea() override;
    void currentPageResized() override;
    void currentPageMoved() override;
    // The design area takes the current page with its frame and at least
    // the visible room.
    void fitDesignArea();
    // The room of the design area on a page tab.
    QSize designRoom() const;
    // A page form's place in the design area: centred where the room
    // allows it, the room being what the scroll bars the page needs leave.
    void placeInDesignArea(TEditForm *form);

    // ---- Object list host ----
    const A_CForm *currentPage() const override;
    QList<FrameInfo> frames() const override;
    void setListCommentName(int frame, const QString &name) override;
    void setObjectListItems(const QStringList &items) override;
    void appendObjectListItem(const QString &item) override;

public slots:
    // Option menu.
    void GridSize1Click();
    void GridColor1Click();
    void BackColor1Click();
    void DesignColor1Click();
    // Commands of this window.
    void PreviewPage2Click();
    void StartAction1Click();
    void ClickAction1Click();
    void Projectoption1Click();
    void About1Click();
    void Whatsnew1Click();
    void HelpContents1Click();
    void echnicSupport1Click();
    void HomePage1Click();
    void Exit1Click();
    void PopupMenu1Popup();

    // ---- New pages (BlankPage.cpp) ----
    // A blank page with the fixed defaults, its tab appended (not made
    // active); the creator decides timing, selection and whether the
    // design area moves onto the new tab.
    A_CForm *AddBlankPage(const BlankPageNames &names, BlankPageCreator creator);
    // Project Options filled from the project header, ready to be shown;
    // the menu command and the wizard share it.
    TProjectOptionsForm *loadProjectOptions();

signals:
    // The first showing has finished: the project is open or the wizard
    // has been answered.
    void firstShowDone();

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // Keeps the frame, title bar included, inside the room the window was
    // given once the window manager has framed the window.
    void keepFrameInRoom();
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // actionsNamed's answers so far.
    mutable QHash<QString, QList<QPointer<QAction>>> m_actionsByName;
    void FormCreate();
    // The views that follow the document: tool buttons, status bar, the
    // current page's grid, the edit commands.
    void watchDocument();
    // A selection change: the inspector, the object list, the status bar
    // and the edit commands' enabling show what the document notes.
    void showSelection();
    void buildMenus();
    void buildToolBars();
    void buildPanes();
    void clearPages();
    // Puts the pages of a read project into the page list, one tab each,
    // and makes the main page current.
    void takeProject(LoadedProject &loaded);
    // Makes the inspector and puts its grid and label into the pane.
    void placeInspector(QWidget *body, QVBoxLayout *layout);

    std::unique_ptr<DesignerDialogs> m_dialogs;
    // What the command groups see of the window.
    std::unique_ptr<MainFormHosts> m_hosts;
    std::unique_ptr<GeometryCommands> m_geometry;
    EditCommands *m_edit = nullptr; // a child of the window
    ObjectLibraryPane *m_library = nullptr; // a child of the window
    std::unique_ptr<PageTemplateCommands> m_pageTemplateCommands;
    std::unique_ptr<ProjectCommands> m_project;
    bool m_converter = false;
    bool m_shown = false;
    // The start-up's opening of the project, once the window is being shown.
    ShowingStep m_openProject;
    // Where the window with its frame belongs at start-up: the screen's
    // width and its height less 29 pixels, inside the available area.
    QRect m_frameRoom;
    bool m_frameFitted = false;
    QAction *m_exitButton = nullptr;
    // The tool buttons by the kind code they choose.
    QHash<int, QAction *> m_toolActions;
    // Declared in this order so that the inspector goes before what it sees.
    std::unique_ptr<MainFormWorkspace> m_workspace;
    std::unique_ptr<TInspector> m_inspector;
    std::unique_ptr<TValueEditors> m_valueEditors;
};
