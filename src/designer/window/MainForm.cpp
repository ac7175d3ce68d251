/*
 * Builds the designer's main window and ties it to the shared document. Menus are described as
 * lists of MenuEntry, which fillMenu turns into actions that are found again by object name. Many
 * commands go to the command classes, which work on the document; its signals come back through
 * watchDocument to PageControl1Change, showSelection and RefreshDesignerState. The open project is
 * appState().PageList, and a single design area, ScrollBox1, moves from tab to tab to show the
 * current page. It has to be taken off its tab before that tab is deleted.
 */
#include "designer/window/MainForm.h"

#include <QMoveEvent>
#include <QResizeEvent>
#include <QWindow>
#include "designer/window/CdIconBox.h"
#include "designer/dialogs/ValueEditors.h"
#include "designer/library/PageTemplates.h"
#include "designer/library/ConvertForm.h"
#include "designer/library/TemplateListView.h"

#include "designer/document/DesignerContext.h"
#include "designer/document/StartMarker.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/window/DesignerIcon.h"
#include "designer/document/EditCommands.h"
#include "designer/document/GeometryCommands.h"
#include "designer/document/ProjectCommands.h"
#include "designer/library/PageTemplateCommands.h"
#include "designer/library/ObjectLibraryPane.h"
#include "designer/dialogs/GridForm.h"
#include "designer/dialogs/ListPopup.h"
#include "designer/surface/Resizer.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/window/MainFormHosts.h"
#include "designer/window/MainFormWorkspace.h"
#include "designer/document/ObjectKindCode.h"
#include "designer/window/ObjectSelector.h"
#include "inspector/Inspector.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/dialogs/SplashForm.h"
#include "objects/HintManager.h"
#include "objects/ImageBase.h"
#include "objects/ObjectKinds.h"
#include "objects/ProjectReader.h"
#include "player/PageShadowPicture.h"
#include "player/BackgroundPainter.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "platform/Numbers.h"
#include "storage/CdRootProject.h"
#include "storage/PropertyTable.h"
#include "platform/Seams.h"
#include "platform/WindowAlpha.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

using Handler = std::function<void()>;

// A handler that runs `method` of `target`.
template <class T>
Handler on(T *target, void (T::*method)())
{
    // Captures the bare object pointer and the member pointer, so the target has to live as long
    // as any action that can still call the handler.
    return [target, method] { (target->*method)(); };
}

// One entry of a menu: an item (name, caption, shortcut, handler), a
// separator ("-"), or a sub-menu whose items follow up to its end marker.
struct MenuEntry {
    // The texts are bare pointers, which works because the lists are written with string literals;
    // fillMenu copies them into strings. Name and caption may be null for an end marker, as
    // fillMenu reads neither there.
    const char *name;
    const char *caption;
    const char *shortcut = nullptr;
    // An item may have neither this nor toggled. It is then made like any other and does nothing
    // when triggered, as Bevel does in the Objects menu.
    Handler handler = nullptr;
    // SubMenu and EndSubMenu act as brackets in a flat list: what stands between them goes into
    // the inner menu. They must balance, since fillMenu keeps its stack by them.
    enum Kind { Item, Separator, SubMenu, EndSubMenu } kind = Item;
    bool hidden = false;
    bool disabled = false;
    bool checked = false; // a check item, checked at start
    bool checkable = false;
    // A check item's handler, given the item's new state.
    std::function<void(bool)> toggled{};
};

MenuEntry item(const char *name, const char *caption, Handler h = {}, const char *shortcut = nullptr)
{
    return MenuEntry{name, caption, shortcut, std::move(h)};
}
MenuEntry sep() { return MenuEntry{nullptr, "-", nullptr, nullptr, MenuEntry::Separator}; }
MenuEntry sub(const char *name, const char *caption, bool disabled = false)
{
    MenuEntry e{name, caption, nullptr, nullptr, MenuEntry::SubMenu};
    e.disabled = disabled;
    return e;
}
MenuEntry endSub() { return MenuEntry{nullptr, nullptr, nullptr, nullptr, MenuEntry::EndSubMenu}; }
// Takes the entry by value and hands back the changed copy, so it can be wrapped around item()
// inside a list. The function check works the same way.
MenuEntry hidden(MenuEntry e)
{
    e.hidden = true;
    return e;
}
MenuEntry check(MenuEntry e, bool on, std::function<void(bool)> toggled = {})
{
    e.checkable = true;
    e.checked = on;
    e.toggled = std::move(toggled);
    return e;
}

// The Align and Size sub-menus, shared by the Edit menu, the design
// surface's pop-up and the two drop-down buttons; `suffix` keeps the names
// of each copy apart.
QList<MenuEntry> alignItems(TMainForm *f, bool disable)
{
    GeometryCommands *g = &f->geometry();
    QList<MenuEntry> e{item("AligntoGrid1", "Align to Grid", on(g, &GeometryCommands::AligntoGrid2Click)), sep(),
                       item("AlignLeft1", "Align Left", on(g, &GeometryCommands::AlignLeft2Click)),
                       item("AlignCenter1", "Align Center", on(g, &GeometryCommands::AlignCenter2Click)),
                       item("AlignRight1", "Align Right", on(g, &GeometryCommands::AlignRight2Click)), sep(),
                       item("AlignTop1", "Align Top", on(g, &GeometryCommands::AlignTop2Click)),
                       item("AlignMiddle1", "Align Middle", on(g, &GeometryCommands::AlignMiddle2Click)),
                       item("AlignBottom1", "Align Bottom", on(g, &GeometryCommands::AlignBottom2Click))};
    // Greys the items and leaves the separators as they are. The entry that opens the sub-menu has
    // its own state, given through sub().
    if (disable)
        for (MenuEntry &x : e)
            if (x.kind == MenuEntry::Item)
                x.disabled = true;
    return e;
}
QList<MenuEntry> sizeItems(TMainForm *f)
{
    GeometryCommands *g = &f->geometry();
    return {item("WidthSizetoSmallest1", "Width Size to Smallest", on(g, &GeometryCommands::WidthSizetoSmallest2Click)),
            item("WidthSizetoLargest1", "Width Size to Largest", on(g, &GeometryCommands::WidthSizetoLargest2Click)),
            item("WidthSizetoValue1", "Width Size to Value", on(g, &GeometryCommands::WidthSizetoValue2Click)), sep(),
            item("HeightSizetoSmallest1", "Height Size to Smallest", on(g, &GeometryCommands::HeightSizetoSmallest2Click)),
            item("HeightSizetolargest1", "Height Size to largest", on(g, &GeometryCommands::HeightSizetoLargest2Click)),
            item("HeightSizetoValue1", "Height Size to  Value", on(g, &GeometryCommands::HeightSizetoValue2Click))};
}

QList<MenuEntry> fileMenu(TMainForm *f)
{
    return {item("New2", "New Project...", on(&f->project(), &ProjectCommands::New2Click), "Ctrl+N"),
            sep(),
            item("Projectoption1", "Project Options", on(f, &TMainForm::Projectoption1Click)),
            sep(),
            item("Open2", "Open...", on(&f->project(), &ProjectCommands::Open2Click), "Ctrl+O"),
            item("Save2", "Save Normal", on(&f->project(), &ProjectCommands::Save2Click), "Ctrl+S"),
            item("SaveRun", "Save Normal and Run...", on(&f->project(), &ProjectCommands::SaveRunClick), "Ctrl+T"),
            item("SaveExecutable1", "Save Single Executable", on(&f->project(), &ProjectCommands::SaveExecutable1Click), "Ctrl+M"),
            item("SaveSingleExecutableandRun1", "Save Single Executable and Run...", on(&f->project(), &ProjectCommands::SaveSingleExecutableandRun1Click)),
            sep(),
            item("CDIcon1", "CD Icon...", on(f, &TMainForm::CDIcon1Click)),
            sep(),
            item("ExeFilesSetting1", "Executable File Icon", on(&f->project(), &ProjectCommands::ExeFilesSetting1Click)),
            sep(),
            item("Publish1", "Publish CD", on(&f->project(), &ProjectCommands::Publish1Click)),
            sep(),
            item("Exit1", "Exit", on(f, &TMainForm::Exit1Click), "Ctrl+E")};
}

// The hidden Objects menu: the tools again, for their keys. Bevel and
// Flash have no command here.
QList<MenuEntry> objectsMenu()
{
    const struct {
        const char *name, *caption;
        int code; // -1: no command
    } tools[] = {
        {"ObjNone", "None", okSelect},           {"ObjLabel", "Label", okLabel},
        {"ObjButton", "Button", okButton},       {"ObjImageBotton", "ImageBotton", okImageButton},
        {"ObjImage", "Image", okImage},          {"ObjBevel", "Bevel", -1},
        {"ObjALabel", "ALabel", okALabel},       {"ObjALinkLabel", "ALinkLabel", okALinkLabel},
        {"ObjText", "Text", okText},             {"ObjScroolText", "ScroolText", okScrollText},
        {"ObjMemo", "Memo", okMemo},             {"ObjRichText", "RichText", okRichText},
        {"ObjFlash", "Flash", -1},               {"ObjBrowser", "Browser", okBrowser},
        {"ObjAvi", "Avi", okAvi},                {"ObjMediaPlayer", "MediaPlayer", okMediaPlayer},
        {"ObjSlideShow", "SlideShow", okSlideShow}, {"ObjEdit", "Edit", okEdit},
        {"ObjRadioButton", "RadioButton", okRadioButton}, {"ObjCheckBox", "CheckBox", okCheckBox},
    };
    QList<MenuEntry> e;
    for (const auto &t : tools) {
        // A separator goes in front of each tool but the first, so the menu neither starts nor
        // ends with one.
        if (!e.isEmpty())
            e.append(sep());
        Handler h;
        // The tool is set in the document, not on the tool bar; the document's currentToolChanged
        // signal then checks the matching button (see watchDocument). A code of -1 leaves the
        // handler empty.
        if (t.code >= 0)
            h = [code = t.code] { designer().document.setCurrentTool(code); };
        e.append(item(t.name, t.caption, h));
    }
    return e;
}

// The editing commands shared by the Edit menu and the design surface's
// pop-up; only the Lock caption is spaced differently.
QList<MenuEntry> editCommands(TMainForm *f, const char *lockCaption, bool popup)
{
    EditCommands *ed = &f->edit();
    QList<MenuEntry> e{item("StartAction1", "&Start Action", on(f, &TMainForm::StartAction1Click)),
                       item("ClickAction1", "&Click Action", on(f, &TMainForm::ClickAction1Click)), sep(),
                       sub("Align1", "Align", true)};
    // The two copies start differently. In the Edit menu the Align sub-menu and its items are off
    // while Size is on; in the pop-up both sub-menus are off but the items inside them are on.
    // These are start states: UpdateEditCommands runs once the menus exist and again at each
    // refresh.
    e += alignItems(f, !popup);
    e += {endSub(), sub("Size1", "Size", popup)};
    e += sizeItems(f);
    e += {endSub(), sep(),
          item("Copy1", "Copy                Ctrl+C", on(ed, &EditCommands::Copy2Click)),
          item("Paste1", "Paste               Ctrl+V", on(ed, &EditCommands::Paste2Click)),
          item("Delete1", "Delete              Del", on(ed, &EditCommands::Delete2Click)),
          item("Clear1", "Clear", on(ed, &EditCommands::Clear2Click)), sep(),
          item("BringtoFront1", "Bring to Front", on(&f->geometry(), &GeometryCommands::BringtoFront2Click)),
          item("SendtoBack1", "Send to Back", on(&f->geometry(), &GeometryCommands::SendtoBack2Click)), sep(),
          // Lock shows a check mark while a selected object is locked.
          check(item("Lock1", lockCaption, on(ed, &EditCommands::Lock2Click)), false), sep(),
          item("Clone1", "Clone               Ctrl+N", on(ed, &EditCommands::Clone2Click)), sep(),
          item("SelectAll1", "Select All", on(ed, &EditCommands::SelectAll2Click))};
    return e;
}

QList<MenuEntry> editMenu(TMainForm *f)
{
    QList<MenuEntry> e = editCommands(f, "Lock                 Ctrl+L", false);
    GeometryCommands *g = &f->geometry();
    const struct {
        const char *name, *key;
        void (GeometryCommands::*command)();
    } nudges[] = {{"CtrlUp", "Ctrl+Up", &GeometryCommands::CtrlUpClick},
                  {"CtrlDown", "Ctrl+Down", &GeometryCommands::CtrlDownClick},
                  {"CtrlRight", "Ctrl+Right", &GeometryCommands::CtrlRightClick},
                  {"CtrlLeft", "Ctrl+Left", &GeometryCommands::CtrlLeftClick},
                  {"ShiftUp", "Shift+Up", &GeometryCommands::ShiftUpClick},
                  {"ShiftDown", "Shift+Down", &GeometryCommands::ShiftDownClick},
                  {"ShiftRight", "Shift+Right", &GeometryCommands::ShiftRightClick},
                  {"ShiftLeft", "Shift+Left", &GeometryCommands::ShiftLeftClick}};
    // The nudges exist for their keys alone, so the name also serves as the caption. Being hidden
    // and having a key, each of them gets a second action from fillMenu, and that one answers the
    // key.
    for (const auto &n : nudges)
        e.append(hidden(item(n.name, n.name, on(g, n.command), n.key)));
    return e;
}

QList<MenuEntry> pageMenu(TMainForm *f)
{
    return {item("AddPage1", "Add Page", on(&f->project(), &ProjectCommands::AddPage1Click)), sep(), item("DeletePage1", "Delete Current Page", on(f, &TMainForm::DeletePage1Click)),
            item("CloneCurrentPage1", "Clone Current Page", on(&f->edit(), &EditCommands::CloneCurrentPage1Click)), sep(),
            item("PreviewPage2", "Preview Page...", on(f, &TMainForm::PreviewPage2Click), "Ctrl+R"),
            item("GetPage1", "Load From Template...", on(&f->pageTemplateCommands(), &PageTemplateCommands::GetPage1Click))};
}

// The current page's background again, with the grid as the settings say.
void repaintCurrentGrid(TEditForm *form)
{
    // The grid is painted as part of the page's background, so a changed grid setting shows only
    // after the whole background is painted again. Without a page there is nothing to do.
    const A_CForm *page = designer().editor.CurrentPage;
    if (!form || !page)
        return;
    const DesignerSettings &s = designer().settings;
    PaintPageFormBackground(form, form->pageColor(), page->GradualColor, page->BackImageStyle,
                            gradientStyleCode(page->GradualStyle), s.DisplayGrid, s.GridX, s.GridY, s.GridColor);
}

QList<MenuEntry> viewMenu(TMainForm *f)
{
    // The handlers reach the bars and panes through the window when an item is chosen. They cannot
    // take the widgets themselves here, because the menus are built before the tool bars and panes
    // exist.
    return {check(item("Toolbar", "Toolbar"), true, [f](bool on) { f->ToolBar2->setVisible(on); }),
            check(item("Objects2", "Objects"), true, [f](bool on) { f->ToolBar1->setVisible(on); }),
            check(item("Statusbar2", "Statusbar"), true, [f](bool on) { f->StatusBar1->setVisible(on); }),
            check(item("PropertyEditor1", "Property Editor"), true, [f](bool on) { f->Panel2->setVisible(on); }),
            check(item("ObjectTemplates1", "Object Templates"), true, [f](bool on) {
                f->Panel5->setVisible(on);
                // Handle i of a QSplitter lies in front of widget i, so this is the bar above the
                // template pane. It is shown and hidden together with the pane.
                f->Splitter3->handle(f->Splitter3->indexOf(f->Panel5))->setVisible(on);
            })};
}

// The option switches write the designer's settings.
QList<MenuEntry> optionMenu(TMainForm *f)
{
    // The switches are all made unchecked because the settings are not loaded yet when the menus
    // are built. FormCreate loads them and FormShow then sets the marks.
    return {check(item("DisplayGrid1", "Display Grid"), false,
                  [f](bool on) {
                      designer().settings.DisplayGrid = on;
                      repaintCurrentGrid(f->currentPageForm());
                  }),
            // The switches act on the page being edited at once; pages shown
            // later take them from the settings.
            check(item("SnapToGrid1", "Snap To Grid"), false,
                  [f](bool on) {
                      designer().settings.SnaptoGrid = on;
                      // Without a page there is no resizer, and the setting is then all that
                      // changes.
                      if (TResizer *resizer = f->currentResizer())
                          resizer->SnaptoGrid = on;
                  }),
            check(item("KeepInForm1", "Keep In Page"), false,
                  [f](bool on) {
                      designer().settings.KeepInForm = on;
                      if (TResizer *resizer = f->currentResizer())
                          resizer->KeepInParent = on;
                  }),
            check(item("DesignSound1", "Design Sound"), false,
                  [f](bool on) {
                      designer().settings.DesignSound = on;
                      f->edit().SetDesignSound(on);
                  }),
            check(item("DesignHint1", "Design Hint"), false,
                  [f](bool on) {
                      designer().settings.DesignHint = on;
                      // Hints are switched on each frame by itself. PageControl1Change does the
                      // same from the settings for a page that is shown later.
                      if (TResizer *resizer = f->currentResizer())
                          for (TMover *m : std::as_const(resizer->Movers))
                              m->setShowHint(on);
                  }),
            sep(),
            item("GridSize1", "Grid Size", on(f, &TMainForm::GridSize1Click)),
            item("GridColor1", "Grid Color", on(f, &TMainForm::GridColor1Click)),
            sep(),
            item("BackColor1", "Back Color", on(f, &TMainForm::BackColor1Click)),
            sep(),
            item("DesignColor1", "Design Color", on(f, &TMainForm::DesignColor1Click))};
}

QList<MenuEntry> toolsMenu(TMainForm *f)
{
    return {item("PageGroup1", "Page Templates Group...", on(&f->pageTemplateCommands(), &PageTemplateCommands::PageGroup1Click)), sep(),
            item("CreateNewLibPage1", "Insert Object Template Group...", on(&f->library(), &ObjectLibraryPane::CreateNewLibPage1Click)),
            item("DeleteLibPage1", "Delete Object Template Group...", on(&f->library(), &ObjectLibraryPane::DeleteLibPage1Click)), sep(),
            item("Add1", "Add Page BackImage To Current Object Template Group", on(&f->library(), &ObjectLibraryPane::Add1Click)),
            item("SaveObjectToLib1", "Add Selected Object To Current Object Template Group",
                 on(&f->library(), &ObjectLibraryPane::SaveObjectToLib1Click)),
            item("DeleteTemplateItem1", "Delete Current Template Group Item", on(&f->library(), &ObjectLibraryPane::DeleteTemplateItem1Click))};
}

QList<MenuEntry> helpMenu(TMainForm *f)
{
    return {item("HelpContents1", "Menuloom &Help", on(f, &TMainForm::HelpContents1Click)),
            item("echnicSupport1", "Technic Support", on(f, &TMainForm::echnicSupport1Click)),
            item("HomePage1", "&Home Page", on(f, &TMainForm::HomePage1Click)),
            sep(),
            item("Whatsnew1", "What's new", on(f, &TMainForm::Whatsnew1Click)),
            sep(),
            item("About1", "A&bout", on(f, &TMainForm::About1Click)),
            hidden(item("Template1", "Template", on(&f->pageTemplateCommands(), &PageTemplateCommands::openConverter)))};
}

// Fills `menu` from `entries`; item names get `suffix` so that each copy of
// a shared item has a name of its own.
void fillMenu(TMainForm *form, QMenu *menu, const QList<MenuEntry> &entries, const QString &suffix)
{
    // The last menu on the stack receives the entries. A SubMenu entry pushes its menu and
    // EndSubMenu pops it, so after Align1, its items and endSub() the outer menu is last again.
    // One end marker too many would take the outer menu itself off and leave last() with nothing
    // to return.
    QList<QMenu *> stack{menu};
    for (const MenuEntry &e : entries) {
        QMenu *target = stack.last();
        switch (e.kind) {
        case MenuEntry::Separator:
            target->addSeparator();
            break;
        case MenuEntry::EndSubMenu:
            stack.removeLast();
            break;
        case MenuEntry::SubMenu: {
            QMenu *subMenu = target->addMenu(QString::fromLatin1(e.caption));
            // The name goes on the menu and again on its action. Look-ups by name match actions,
            // so a sub-menu can be found through actionsNamed only by the second one.
            subMenu->setObjectName(QString::fromLatin1(e.name) + suffix);
            subMenu->menuAction()->setObjectName(QString::fromLatin1(e.name) + suffix);
            subMenu->menuAction()->setEnabled(!e.disabled);
            stack.append(subMenu);
            break;
        }
        case MenuEntry::Item: {
            // The window is the parent, not the menu. Actions are therefore its children in the
            // order they are made, which is also the order actionsNamed finds them in.
            auto *a = new QAction(QString::fromLatin1(e.caption), form);
            a->setObjectName(QString::fromLatin1(e.name) + suffix);
            if (e.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            a->setVisible(!e.hidden);
            a->setEnabled(!e.disabled);
            if (e.checkable) {
                a->setCheckable(true);
                a->setChecked(e.checked);
            }
            // QAction::triggered passes the checked state, which a plain handler does not take;
            // the lambda drops it.
            if (e.handler)
                QObject::connect(a, &QAction::triggered, form, [h = e.handler] { h(); });
            // Connected to triggered and not to QAction::toggled. Calling setChecked from code, as
            // FormShow does with the loaded settings, therefore moves the mark without running the
            // handler and writing the setting back.
            if (e.toggled)
                QObject::connect(a, &QAction::triggered, form, [t = e.toggled](bool on) { t(on); });
            target->addAction(a);
            // Hidden items keep their shortcuts working. A hidden item's
            // shortcut never fires, so its key is also held by an action of
            // the window that no menu shows.
            if (e.hidden && e.shortcut) {
                form->addAction(a);
                if (e.handler) {
                    // For CtrlUp this second action is named CtrlUpKey. The key is not ambiguous
                    // between the two, because the shortcut of the hidden one does not fire.
                    auto *keys = new QAction(form);
                    keys->setObjectName(a->objectName() + QStringLiteral("Key"));
                    keys->setShortcut(a->shortcut());
                    QObject::connect(keys, &QAction::triggered, form, [h = e.handler] { h(); });
                    form->addAction(keys);
                }
            }
            break;
        }
        }
    }
}

// Keeps a tool button from showing its caption as a hint: it has none.
class NoHint : public QObject {
public:
    using QObject::QObject;
    // Clearing the tip is not enough, since QAction falls back to its text when no tip is set. The
    // tip event itself is swallowed, and other events pass.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

// Runs `resized` after every resize of the watched widget.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject *parent, std::function<void()> resized)
        : QObject(parent)
        , m_resized(std::move(resized))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends this event after the new size is in place, so the callback already sees it.
        if (event->type() == QEvent::Resize)
            m_resized();
        // The event is passed on, so the watched widget still does its own work for the new size.
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

// The command objects take references to one another, so each has to be made after those it is
// given: dialogs and hosts first, geometry before edit, edit before the page template commands.
// C++ makes members in the order the class declares them, not in the order of this list, so the
// declarations have to keep that order too.
TMainForm::TMainForm(bool converter, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(std::make_unique<DesignerDialogs>(this))
    , m_hosts(std::make_unique<MainFormHosts>(*this))
    , m_geometry(std::make_unique<GeometryCommands>(designer().document, *m_dialogs))
    , m_edit(new EditCommands(designer().document, *m_hosts, *m_geometry))
    , m_library(new ObjectLibraryPane(designer().document, *m_hosts, *m_dialogs))
    , m_pageTemplateCommands(
          std::make_unique<PageTemplateCommands>(designer().document, *m_hosts, *m_edit, *m_dialogs))
    , m_project(std::make_unique<ProjectCommands>(designer().document, *m_hosts, *m_dialogs))
    , m_converter(converter)
{
    setObjectName(QStringLiteral("MainForm"));
    m_dialogs->setPageWindows({m_hosts.get(), m_hosts.get(), m_hosts.get()});
    // The designer's icon is the application's: the information windows
    // and the pages show it.
    if (qApp->windowIcon().isNull())
        qApp->setWindowIcon(designerIcon());
    setWindowIcon(qApp->windowIcon());
    setWindowTitle(QStringLiteral("Menuloom"));
    // The order counts. The Align and Size tool buttons take pop-up menus made by buildMenus,
    // watchDocument connects to StatusPanel1 from buildPanes, and FormCreate colours the design
    // area and resizes the finished window.
    buildMenus();
    buildToolBars();
    buildPanes();
    // No page yet: the edit commands stand as for an empty selection.
    m_edit->UpdateEditCommands();
    setDesignSurfaceHost(this);
    watchDocument();
    m_project->selectCdRoot = [this](const QString &start, QString *chosen) { return m_project->askCdRoot(start, chosen); };
    m_project->installSaveChangesPrompt();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Freeing the pages below tells the document; the window no longer hears it.
    disconnect(&designer().document, nullptr, this, nullptr);
    m_project->removeSaveChangesPrompt();
    // A global host is cleared only while it still points to this window, so another window that
    // has registered itself since keeps its place. The same test guards the surface host and the
    // inspector below.
    if (objectListHost() == this)
        setObjectListHost(nullptr);
    // The pages go while this window is still registered as their design surface host; that
    // registration is dropped afterwards.
    clearPages();
    if (designSurfaceHost() == this)
        setDesignSurfaceHost(nullptr);
    if (designer().inspector == m_inspector.get())
        designer().inspector = nullptr;
}

void TMainForm::watchDocument()
{
    DesignerDocument *doc = &designer().document;
    // The look-up gives null for a code without a button. Checking the button does not emit
    // triggered, so the tool is not set in the document a second time and no loop arises.
    connect(doc, &DesignerDocument::currentToolChanged, this, [this](int code) {
        if (QAction *a = m_toolActions.value(code))
            a->setChecked(true);
    });
    connect(doc, &DesignerDocument::cdRootChanged, StatusPanel1, &QLabel::setText);
    // The grid is kept in two places that show at once, the resizer's snapping and the page's
    // painted background. Either may be missing while no page is open.
    connect(doc, &DesignerDocument::gridChanged, this, [this](int x, int y) {
        if (TResizer *resizer = currentResizer())
            resizer->setGrid(x, y);
        if (TEditForm *form = currentPageForm())
            form->repaintBackground();
    });
    connect(doc, &DesignerDocument::selectionChanged, this, &TMainForm::showSelection);
    connect(doc, &DesignerDocument::changed, this, &TMainForm::RefreshDesignerState);
    // A change of the pages runs the same routine as a change of tab: it looks up the page for the
    // current tab, moves the design area there and, if a page was found, ends with a refresh.
    connect(doc, &DesignerDocument::pagesChanged, this, &TMainForm::PageControl1Change);
}

void TMainForm::buildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const struct {
        const char *name, *caption;
        QList<MenuEntry> entries;
        bool hidden;
    } menus[] = {
        {"MenuFile", "File", fileMenu(this), false},       {"MenuObjects", "Objects", objectsMenu(), true},
        {"MenuEdit", "Edit", editMenu(this), false},       {"MenuPage", "Page", pageMenu(this), false},
        {"MenuView", "View", viewMenu(this), false},       {"MenuOption", "Option", optionMenu(this), false},
        {"MenuTools", "Tools", toolsMenu(this), false},    {"MenuHelp", "Help", helpMenu(this), false},
    };
    for (const auto &m : menus) {
        QMenu *menu = MainMenu1->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
        // The main menus pass an empty suffix and keep the plain names. The pop-ups below add
        // theirs, so Copy1 is the Edit menu's item and Copy1_PopupMenu1 the pop-up's.
        fillMenu(this, menu, m.entries, QString());
        if (m.hidden) {
            menu->menuAction()->setVisible(false);
            // The tool shortcuts of a hidden menu stay reachable.
            addActions(menu->actions());
        }
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    fillMenu(this, PopupMenu1, editCommands(this, "Lock                Ctrl+L", true), QStringLiteral("_PopupMenu1"));
    // The state is refreshed right before the pop-up opens, so its items fit the selection at that
    // moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    fillMenu(this, PopupMenu3, alignItems(this, false), QStringLiteral("_PopupMenu3"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    fillMenu(this, PopupMenu2, sizeItems(this), QStringLiteral("_PopupMenu2"));
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    fillMenu(this, PopupMenu4, {item("DeleteTemplateItem1", "Delete Current Template Group Item", on(m_library, &ObjectLibraryPane::DeleteTemplateItem1Click))},
             QStringLiteral("_PopupMenu4"));
    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    fillMenu(this, PopupMenu5,
             {item("AddPage1", "Add Page", on(m_project.get(), &ProjectCommands::AddPage1Click)), sep(), item("DeletePage1", "Delete Current Page", on(this, &TMainForm::DeletePage1Click)),
              item("CloneCurrentPage1", "Clone Current Page", on(m_edit, &EditCommands::CloneCurrentPage1Click))},
             QStringLiteral("_PopupMenu5"));
}

void TMainForm::buildToolBars()
{
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, ToolBar2);
    const struct {
        const char *name, *hint;
        Handler h;
        QStyle::StandardPixmap glyph;
    } buttons[] = {
        {"ToolButtonNew", "New Project", on(m_project.get(), &ProjectCommands::New2Click), QStyle::SP_FileIcon},
        {"ToolButtonOpen", "Open", on(m_project.get(), &ProjectCommands::Open2Click), QStyle::SP_DialogOpenButton},
        {"ToolButtonSave", "Save Normal", on(m_project.get(), &ProjectCommands::Save2Click), QStyle::SP_DialogSaveButton},
        {"ToolButtonSaveExecutable", "Save Single Executable", on(m_project.get(), &ProjectCommands::SaveExecutable1Click), QStyle::SP_DriveCDIcon},
        {"ToolButtonSaveRun", "Save Normal and Run...", on(m_project.get(), &ProjectCommands::SaveRunClick), QStyle::SP_MediaPlay},
        {"ToolButtonSaveExecutableRun", "Save Single Executable and Run...", on(m_project.get(), &ProjectCommands::SaveSingleExecutableandRun1Click), QStyle::SP_MediaSeekForward},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"ToolButtonAddPage", "Add Page", on(m_project.get(), &ProjectCommands::AddPage1Click), QStyle::SP_FileDialogNewFolder},
        {"ToolButtonDeletePage", "Delete Page", on(this, &TMainForm::DeletePage1Click), QStyle::SP_TrashIcon},
        {"ToolButtonPreviewPage", "Preview Page", on(this, &TMainForm::PreviewPage2Click), QStyle::SP_FileDialogContentsView},
        {"ToolButtonGetPage", "Load From Template...", on(m_pageTemplateCommands.get(), &PageTemplateCommands::GetPage1Click), QStyle::SP_DirOpenIcon},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"ToolButtonBringtoFront", "BringtoFront", on(m_geometry.get(), &GeometryCommands::BringtoFront2Click), QStyle::SP_ArrowUp},
        {"ToolButtonSendtoBack", "SendtoBack", on(m_geometry.get(), &GeometryCommands::SendtoBack2Click), QStyle::SP_ArrowDown},
        {"ToolButtonCopy", "Copy", on(m_edit, &EditCommands::Copy2Click), QStyle::SP_FileLinkIcon},
        {"ToolButtonPaste", "Paste", on(m_edit, &EditCommands::Paste2Click), QStyle::SP_DialogApplyButton},
        {"ToolButtonClone", "Clone", on(m_edit, &EditCommands::Clone2Click), QStyle::SP_FileDialogDetailedView},
        {"ToolButtonDelete", "Delete", on(m_edit, &EditCommands::Delete2Click), QStyle::SP_DialogDiscardButton},
        {"ToolButtonLock", "Lock", on(m_edit, &EditCommands::Lock2Click), QStyle::SP_MessageBoxWarning},
        {"ToolButtonSelectAll", "Select All", on(m_edit, &EditCommands::SelectAll2Click), QStyle::SP_DialogYesButton},
        {"ToolButtonAlign", "Align", nullptr, QStyle::SP_ToolBarHorizontalExtensionButton},
        {"ToolButtonSize", "Size", nullptr, QStyle::SP_TitleBarMaxButton},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    };
    for (const auto &b : buttons) {
        // A row without a name stands for a separator.
        if (!b.name) {
            ToolBar2->addSeparator();
            continue;
        }
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(b.name));
        a->setToolTip(QString::fromLatin1(b.hint));
        a->setText(QString::fromLatin1(b.hint));
        a->setIcon(style()->standardIcon(b.glyph));
        // Align and Size have no handler, as they do nothing but open their menus.
        if (b.h)
            connect(a, &QAction::triggered, this, [h = b.h] { h(); });
        // Lock stays down while a selected object is locked.
        if (qstrcmp(b.name, "ToolButtonLock") == 0)
            a->setCheckable(true);
        if (qstrcmp(b.name, "ToolButtonAlign") == 0)
            a->setMenu(PopupMenu3);
        if (qstrcmp(b.name, "ToolButtonSize") == 0)
            a->setMenu(PopupMenu2);
        ToolBar2->addAction(a);
        // The button exists only once the action is on the tool bar, so this has to follow
        // addAction. With InstantPopup a click anywhere on the button opens the menu; in the
        // default mode the click would trigger the action, which has no handler.
        if (a->menu())
            if (auto *tb = qobject_cast<QToolButton *>(ToolBar2->widgetForAction(a)))
                tb->setPopupMode(QToolButton::InstantPopup);
    }
    // The CD-icon box.
    Panel6 = new QWidget(ToolBar2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedSize(34, 30);
    Image2 = new QLabel(Panel6);
    Image2->setObjectName(QStringLiteral("Image2"));
    // Leaves one pixel free on each side within the 34 by 30 panel. setCdIcon scales larger
    // pictures down to this size.
    Image2->setGeometry(1, 1, 32, 28);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setScaledContents(false);
    Image2->setToolTip(QStringLiteral("CD Icon"));
    installCdIconClick(Image2, [this] { CDIcon1Click(); });
    ToolBar2->addWidget(Panel6);
    ToolBar2->addSeparator();
    m_exitButton = new QAction(this);
    m_exitButton->setObjectName(QStringLiteral("ToolButtonExit"));
    m_exitButton->setToolTip(QStringLiteral("Exit"));
    m_exitButton->setText(QStringLiteral("Exit"));
    m_exitButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(m_exitButton, &QAction::triggered, this, &TMainForm::Exit1Click);
    ToolBar2->addAction(m_exitButton);
    Panel7 = new QWidget(ToolBar2);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar2->addWidget(Panel7);

    addToolBarBreak();
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToolGroup = new QActionGroup(this);
    // One tool at a time is pressed: checking a button, by click or from code, releases the one
    // before.
    ToolGroup->setExclusive(true);
    const struct {
        const char *name, *hint, *text;
        int code;
    } tools[] = {
        {"ToolButton_Select", nullptr, "Select", okSelect},
        {"ToolButton_Label", "Add Label", "Label", okLabel},
        {"ToolButton_Button", "Add Button", "Button", okButton},
        {"ToolButton_ImageButton", "Add ImageButton", "ImgBtn", okImageButton},
        {"ToolButton_Image", "Add Image", "Image", okImage},
        {"ToolButton_Bevel", "Add Bevel", "Bevel", okBevel},
        {"ToolButton_ALabel", "Add ALabel", "ALabel", okALabel},
        {"ToolButton_Link", "Add ALinkLabel", "Link", okALinkLabel},
        {"ToolButton_Text", "Add Text", "Text", okText},
        {"ToolButton_ScrollText", "Add ScrollText", "Scroll", okScrollText},
        {"ToolButton_Memo", "Add Memo", "Memo", okMemo},
        {"ToolButton_RichTextBox", "Add RichText", "Rich", okRichText},
        {"ToolButton_Flash", "Add Flash", "Flash", okFlash},
        {"ToolButton_Browser", "Add Browser", "Web", okBrowser},
        {"ToolButton_AVI", "Add AVI", "AVI", okAvi},
        {"ToolButton_MediaPlayer", "Add MediaPlayer", "Media", okMediaPlayer},
        {"ToolButton_SlideShow", "Add Slide Show", "Slides", okSlideShow},
        {"ToolButton_Edit", "Add Edit", "Edit", okEdit},
        {"ToolButton_RadioButton", "Add RadioButton", "Radio", okRadioButton},
        {"ToolButton_CheckBox", "Add CheckBox", "Check", okCheckBox},
    };
    for (const auto &t : tools) {
        auto *a = new QAction(QString::fromLatin1(t.text), this);
        a->setObjectName(QString::fromLatin1(t.name));
        // Without a hint of its own the tool shows no tip.
        a->setToolTip(t.hint ? QString::fromLatin1(t.hint) : QString());
        a->setCheckable(true);
        ToolGroup->addAction(a);
        const int code = t.code;
        connect(a, &QAction::triggered, this, [code] { designer().document.setCurrentTool(code); });
        // The currentToolChanged handler finds the button by this code. The codes in the table
        // have to differ, since a second button with the same code would replace the first in the
        // map.
        m_toolActions.insert(code, a);
        ToolBar1->addAction(a);
        if (!t.hint)
            if (QWidget *w = ToolBar1->widgetForAction(a))
                w->installEventFilter(new NoHint(w));
    }
    // Sets the mark alone. No triggered signal is sent, so nothing is written to the document
    // here.
    action(QStringLiteral("ToolButton_Select"))->setChecked(true);
}

void TMainForm::buildPanes()
{
    auto *central = new QWidget(this);
    auto *centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    centralLayout->addWidget(Splitter1);

    // The inspector pane.
    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *inspector = new QVBoxLayout(Panel2);
    inspector->setContentsMargins(0, 0, 0, 0);
    inspector->setSpacing(0);
    Panel3 = new QWidget(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(25);
    auto *top = new QVBoxLayout(Panel3);
    top->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new ObjectCombo(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // 265 by 23 pixels at the pane's left, however wide the pane; its list
    // shows 16 items at a time.
    ComboBox1->setFixedSize(265, 23);
    dropDownAsList(ComboBox1, 16);
    // QComboBox emits activated when the user picks an entry, not when code sets the index. That
    // is why selectPageEntry calls ComboBox1Click itself.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Click(); });
    top->addWidget(ComboBox1, 0, Qt::AlignLeft);
    inspector->addWidget(Panel3);
    ScrollBox2 = new QScrollArea(Panel2);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setWidgetResizable(true);
    // The grid scrolls its own rows; the pane never scrolls sideways.
    ScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inspectorBody = new QWidget;
    inspectorBody->setAutoFillBackground(true);
    QPalette white = inspectorBody->palette();
    white.setColor(QPalette::Window, Qt::white);
    inspectorBody->setPalette(white);
    auto *body = new QVBoxLayout(inspectorBody);
    body->setContentsMargins(0, 0, 0, 0);
    placeInspector(inspectorBody, body);
    ScrollBox2->setWidget(inspectorBody);
    inspector->addWidget(ScrollBox2, 1);
    // Read once the inspector has been placed above. The width is used twice, for the pane itself
    // and for the splitter's first sizes further down.
    const int paneWidth = m_inspector->paneWidth();
    Panel2->resize(paneWidth, Panel2->height());

    // The pages above the template pane.
    Splitter3 = new QSplitter(Qt::Vertical, Splitter1);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(4);
    PageControl1 = new QTabWidget(Splitter3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PageControl1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu5->popup(PageControl1->mapToGlobal(at)); });
    // The index is -1 when the last tab has gone, and there is no page to change to then.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            PageControl1Change();
    });
    // The design area and the template list wait on the window itself until
    // a tab takes them.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The design area is sized by fitDesignArea. Were the scroll area allowed to resize it, a page
    // larger than the room would not be given scroll bars by its own size.
    ScrollBox1->setWidgetResizable(false);
    DesignArea = new QWidget;
    DesignArea->setObjectName(QStringLiteral("DesignArea"));
    DesignArea->setAutoFillBackground(true);
    Image1 = new QLabel(DesignArea);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Holds the shadow picture Image5 behind the page. ShowPageShadow stretches it over the design
    // area and lowers it beneath the page forms.
    ScrollBox6 = new QWidget(DesignArea);
    ScrollBox6->setObjectName(QStringLiteral("ScrollBox6"));
    Image5 = new QLabel(ScrollBox6);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->hide();
    // A hidden label whose font measures the names in the object list.
    Label3 = new QLabel(DesignArea);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    ComboBox1->setItemDelegate(new ObjectListDelegate(Label3, ComboBox1));
    // The cast holds because ComboBox1 was made as an ObjectCombo above; the member is used
    // elsewhere through the plain combo box's functions.
    static_cast<ObjectCombo *>(ComboBox1)->setMeasureLabel(Label3);
    ScrollBox1->setWidget(DesignArea);
    ScrollBox1->hide();
    // The design area takes the room the window gives it, more when the
    // panes around it are hidden.
    ScrollBox1->viewport()->installEventFilter(new ResizeWatcher(ScrollBox1, [this] { currentPageMoved(); }));

    Panel5 = new QWidget(Splitter3);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *templates = new QVBoxLayout(Panel5);
    templates->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget(Panel5);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->tabBar()->setAttribute(Qt::WA_Hover);
    templates->addWidget(PageControl2);
    ScrollBox4 = new QScrollArea(this);
    ScrollBox4->setObjectName(QStringLiteral("ScrollBox4"));
    ScrollBox4->setWidgetResizable(true);
    ListView1 = new TTemplateListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("Drag the item to the current page"));
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu4->popup(ListView1->mapToGlobal(at)); });
    ScrollBox4->setWidget(ListView1);
    ScrollBox4->hide();
    Panel5->setMinimumHeight(60);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setSizes({600, 125});
    // The pane keeps the width the author drags it to; the pages take what
    // a resize of the window gives or takes.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The author can narrow the inspector pane but not drag it shut. It goes away through the
    // Property Editor switch in the View menu.
    Splitter1->setCollapsible(0, false);
    Splitter1->setSizes({paneWidth, 1000});
    setCentralWidget(central);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(201);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(200);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);

    // Off-screen focus sink.
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Lies outside the window's visible part and is not hidden, because a hidden widget cannot
    // take the focus. PreviewPage2Click uses it.
    Edit2->setGeometry(-200, -200, 20, 20);
}

namespace {
// The actions named `name` under `parent`, in the order findChildren gives
// them (depth first, children in order), leaving `skipped` out.
void collectActions(const QObject *parent, const QString &name, const QObject *skipped, QList<QAction *> &found)
{
    for (QObject *child : parent->children()) {
        // Leaves out the whole branch below the skipped object and not just the object.
        // actionsNamed passes DesignArea, so the pages and whatever objects they hold are not
        // walked through.
        if (child == skipped)
            continue;
        if (auto *a = qobject_cast<QAction *>(child); a && a->objectName() == name)
            found << a;
        collectActions(child, name, skipped, found);
    }
}
} // namespace

QList<QAction *> TMainForm::actionsNamed(const QString &name) const
{
    // The window's actions are all made with it; each name is looked up
    // once and kept while its actions live.
    auto known = m_actionsByName.constFind(name);
    if (known != m_actionsByName.constEnd()) {
        QList<QAction *> found;
        for (const QPointer<QAction> &a : *known)
            if (a)
                found << a.data();
        // The kept list counts only if all of its actions are still alive. If one has been
        // deleted, fewer are found and the tree is searched again. An action added later under a
        // name already kept is not noticed, so actions that share a name have to exist before the
        // first look-up.
        if (found.size() == known->size())
            return found;
    }
    QList<QAction *> found;
    collectActions(this, name, DesignArea, found);
    // A name without a match is not kept, so it is searched for again at the next call and is
    // found once such an action exists.
    if (!found.isEmpty()) {
        QList<QPointer<QAction>> kept;
        for (QAction *a : std::as_const(found))
            kept << a;
        m_actionsByName.insert(name, kept);
    }
    return found;
}

QAction *TMainForm::action(const QString &name) const
{
    // Gives the first match, or null for an unknown name. Callers such as FormShow use the result
    // without a test, so the names they pass have to agree with those in the menu lists.
    const auto all = actionsNamed(name);
    return all.isEmpty() ? nullptr : all.first();
}

void TMainForm::FormCreate()
{
    AppState &state = appState();
    // The shared project state is reset for the converter as well. What follows the test on
    // m_converter belongs to the designer alone.
    state.ProjectOptions = ProjectHeader();
    state.PackedFiles.clear();
    DesignerContext &d = designer();
    d.converterMode = m_converter;
    if (m_converter)
        return;
    d.document.resetState();
    d.Closing = false;
    state.SubPageNames.clear();
    // The settings are loaded before the library is built and before the design area takes its
    // back colour from them.
    d.loadSettings(state.DesignerFolder);

    m_library->buildObjectLibrary();

    QPalette pal = DesignArea->palette();
    pal.setColor(QPalette::Window, toQColor(d.settings.BackColor));
    DesignArea->setPalette(pal);
    // The window's frame, not its content, goes to the top left: a window
    // manager puts its title bar above the content, and a title bar above
    // the screen's top could be neither grabbed nor moved. The frame's
    // size is known once the window is framed (keepFrameInRoom).
    const QRect screen = seams::screen().geometry();
    const QRect available = seams::screen().availableGeometry();
    // The room stops 29 pixels above the bottom of the screen and never passes the available area:
    // a screen of 1920 by 1080 that is wholly available gives 1920 by 1051. Should the two not
    // meet at all, the available area is taken as it is.
    m_frameRoom = QRect(screen.x(), screen.y(), screen.width(), screen.height() - 29).intersected(available);
    if (m_frameRoom.isEmpty())
        m_frameRoom = available;
    // A first placing as if there were no frame. keepFrameInRoom corrects it once the frame's
    // margins are known.
    move(m_frameRoom.topLeft());
    resize(m_frameRoom.size());
    clearPages();
    d.ClipboardObjects.clear();
    setObjectListHost(this);
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    // The margins may become known at some time after the window is shown. They are therefore
    // asked for at each move and resize until they are there.
    QMainWindow::moveEvent(event);
    keepFrameInRoom();
}

void TMainForm::keepFrameInRoom()
{
    if (m_frameFitted || !isVisible() || m_frameRoom.isEmpty())
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        return; // not framed (yet): without a window manager there is none
    // Set before the window is resized and moved below. Both send events that lead back into this
    // function, and the flag makes those calls return at once. It also means that the fitting is
    // done a single time and later moves by the user stand.
    m_frameFitted = true;
    // For a top-level window pos() is the corner of the frame while size() is that of the content.
    // Growing the size by the margins gives the whole framed rectangle.
    const QRect framed(pos(), size().grownBy(frame));
    if (m_frameRoom.contains(framed))
        return;
    // The content shrinks by the frame so that frame and all fit the room.
    const QSize content = m_frameRoom.size().shrunkBy(frame);
    if (content.isValid())
        resize(size().boundedTo(content));
    move(m_frameRoom.topLeft());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events can come more than once in a window's life. The start-up work belongs to the
    // first of them.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // The window goes to the screen once this showing returns: drawn
        // already, not as an empty inside until its first painting.
        if (!m_converter)
            paintBeforeMapping(*this);
    }
}

void TMainForm::FormShow()
{
    DesignerContext &d = designer();
    if (m_converter) {
        // The template converter runs alone and ends the program.
        const int code = runConverterMode(m_dialogs->convert());
        // QCoreApplication::exit has an effect only while the event loop runs, and this may run
        // before the loop has started. Queued, the call waits for the loop and then ends it with
        // the converter's code.
        QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
        return;
    }
    seams::dialogs().run(m_dialogs->splash(), QStringLiteral("SplashForm"));

    action(QStringLiteral("DesignSound1"))->setChecked(d.settings.DesignSound);
    action(QStringLiteral("DesignHint1"))->setChecked(d.settings.DesignHint);
    action(QStringLiteral("DisplayGrid1"))->setChecked(d.settings.DisplayGrid);
    action(QStringLiteral("SnapToGrid1"))->setChecked(d.settings.SnaptoGrid);
    action(QStringLiteral("KeepInForm1"))->setChecked(d.settings.KeepInForm);
    setWindowTitle(QStringLiteral("Menuloom"));
    if (PageControl2->count() > 0) {
        PageControl2->setCurrentIndex(0);
        // Called by hand because setCurrentIndex sends no signal when tab 0 is current already.
        m_library->ShowObjectLibraryPage(PageControl2, 0);
    }
    clearPages();
    RestoreStandardHints();
    // Before the project loads: loading fills the grid with the first
    // page's rows, whose drop-downs take their entries from these lists.
    BuildPickLists();

    // The project is opened once the window system has been asked to show
    // the window (see setVisible), so that the boxes of its reading and the
    // wizard stand over the designer drawn. Should the window be shown some
    // other way, it is opened from the event loop.
    m_openProject.arm(this, [this] {
        // The designer on the screen, drawn, while its project is read.
        seams::paintShownWindows();
        forgetPaintBeforeMapping(*this);
        // Runs once the window has been shown and drawn. firstShowDone follows when the opening
        // has returned, whatever came of it.
        m_project->openAtStart();
        emit firstShowDone();
    });
}

void TMainForm::setVisible(bool visible)
{
    // The base class comes first: it sends the show event, in which FormShow arms m_openProject.
    // Run before that, there would be nothing armed yet. In converter mode FormShow returns before
    // the arming.
    QMainWindow::setVisible(visible);
    if (visible)
        m_openProject.run();
}


bool TMainForm::FormCloseQuery()
{
    DesignerContext &d = designer();
    if (m_converter)
        return true;
    // Without an installed prompt the close is granted. Otherwise the prompt learns whether the
    // project was modified and decides.
    const bool granted = !d.askSaveChanges || d.askSaveChanges(d.editor.ProjectModified);
    if (granted) {
        // Both flags stay set after a granted close, so the inspector applies no edits while the
        // pages are taken down.
        d.editor.SelectingObject = true;
        d.Closing = true;
        return true;
    }
    // A refused close leaves the inspector working: its edits are applied
    // again at once, not only after the next selection.
    d.editor.SelectingObject = false;
    RefreshDesignerState();
    return false;
}

void TMainForm::FormClose()
{
    if (m_converter)
        return;
    designer().Closing = true;
    CloseProject();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The question comes before anything is taken down, so a refused close leaves the project open
    // as it was. FormClose runs only after consent.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
    keepFrameInRoom();
}

void TMainForm::FormResize()
{
    // The tool bar's blank panel takes what the Exit button leaves.
    if (!m_exitButton || !ToolBar2)
        return;
    // The tool bar's layout gives the expanding panel the room to the right
    // of the Exit button.
    Panel7->setMinimumWidth(0);
}

// ---- Project ----

void TMainForm::clearPages()
{
    DesignerContext &d = designer();
    // The document lets go of the page and the selection before the objects behind them are
    // deleted below.
    d.document.setCurrentPage(nullptr);
    d.document.forgetSelection();
    // The design area stands in a tab's layout and is a child of that tab. Were it left there,
    // deleting the tab further down would delete it too, together with everything in it. Its
    // parent becomes the window until a page is shown again.
    if (ScrollBox1) {
        ScrollBox1->hide();
        ScrollBox1->setParent(this);
    }
    AppState &state = appState();
    // The index is unsigned, so the test comes before the decrement: with three pages it runs 2,
    // 1, 0, and an empty list is not entered at all.
    for (size_t i = state.PageList.size(); i-- > 0;) {
        A_CForm &page = *state.PageList[i];
        // The form frees its objects and its selection manager with its frames.
        delete page.PageForm.data();
        page.TextObjectNames.clear();
        page.ImageObjectNames.clear();
        page.MediaObjectNames.clear();
    }
    state.PageList.clear();
    if (PageControl1) {
        // Removing tabs changes the current one, and each change would run PageControl1Change in
        // the middle of the clearing. The signals stay off until the last tab has gone.
        PageControl1->blockSignals(true);
        while (PageControl1->count() > 0) {
            QWidget *tab = PageControl1->widget(PageControl1->count() - 1);
            PageControl1->removeTab(PageControl1->count() - 1);
            // QTabWidget::removeTab takes the widget off the tabs but does not delete it.
            delete tab;
        }
        PageControl1->blockSignals(false);
    }
    if (ComboBox1)
        ComboBox1->clear();
    d.ClipboardObjects.clear();
}

void TMainForm::CloseProject()
{
    // The pages are about to go: nothing on them is painted again. Disabled
    // with updates on, every shown widget of a page would be marked to be
    // painted again, and the toolkit would then take each one off that
    // list as the page goes, a search of the list for each widget.
    PageControl1->setUpdatesEnabled(false);
    PageControl1->setEnabled(false);
    clearPages();
    PageControl1->setEnabled(true);
    PageControl1->setUpdatesEnabled(true);
    // Nothing of the closed project stays in the inspector or the object
    // selector, where a typed value would go nowhere, nor in the CD-icon
    // box or the status bar's word on the last save.
    designer().document.projectClosed();
    setCdIcon(nullptr);
    StatusBar1->clearMessage();
}


namespace {
// A page form of the designer, hidden until its page becomes current.
PageMaker designPageMaker(QWidget *designArea)
{
    // The page argument is not used. Border, place and frames are given to the form in
    // takeProject, after the whole project has been read.
    return [designArea](A_CForm &) -> PageSurface * {
        auto *form = new TEditForm(designArea);
        form->hide();
        return form;
    };
}
} // namespace

bool TMainForm::LoadProjectFolder(const QString &binPath)
{
    // The path names a file, but the reader is given the folder it lies in.
    const QFileInfo bin(binPath);
    const QString folder = bin.absolutePath();
    // A folder or file that is a link out of the CD root goes to the reader,
    // which refuses it with its error.
    if (!bin.isFile() && !bin.isSymLink() && !QFileInfo(folder).isSymLink())
        return false;
    LoadedProject loaded;
    ProjectError error;
    // While this runs, the forms being read and those of the open project stand side by side in
    // the design area, the new ones hidden. The open project's own state is not touched before the
    // read has succeeded.
    if (!loadProjectFolder(folder, ReaderPolicy::designerFolder(), designPageMaker(DesignArea), &loaded, &error)) {
        seams::messageBoxes().show(error.message(), QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok,
                                   this);
        return false;
    }
    // Only a project that read whole takes the place of the open one.
    CloseProject();
    takeProject(loaded);
    return true;
}

bool TMainForm::LoadProjectExecutable(const QString &exePath, bool *carriesProject)
{
    LoadedProject loaded;
    ProjectError error;
    bool found = false;
    const bool read = loadProjectExecutable(exePath, ReaderPolicy::designerExecutable(), designPageMaker(DesignArea),
                                            &loaded, &found, &error);
    // Reported on failure too. The caller can thus tell a program that holds no project from one
    // whose project did not read.
    if (carriesProject)
        *carriesProject = found;
    if (!read) {
        // A plain player carries no project, which is no error: the caller
        // opens the wizard. One that does is told as the player tells it.
        if (found)
            seams::messageBoxes().show(error.message(), QStringLiteral("Error"), seams::Icon::Error,
                                       seams::Buttons::Ok, this);
        return false;
    }
    CloseProject();
    // Moves this one member out and leaves the rest of loaded for takeProject, which does not use
    // the packed files. It has to follow CloseProject, so that the old project is gone first.
    appState().PackedFiles = std::move(loaded.packedFiles);
    takeProject(loaded);
    return true;
}

void TMainForm::takeProject(LoadedProject &loaded)
{
    // Objects whose pictures cannot be shown are told once; the project
    // opens with everything else.
    if (!loaded.pictureErrors.empty())
        seams::messageBoxes().show(pictureErrorText(loaded.pictureErrors), QStringLiteral("Error"), seams::Icon::Error,
                                   seams::Buttons::Ok, this);
    DesignerContext &d = designer();
    AppState &state = appState();
    // A project without a header leaves ProjectOptions as they are.
    if (loaded.hasHeader)
        state.ProjectOptions = loaded.header;
    state.PageList = std::move(loaded.pages);
    state.SubPageNames.clear();
    // Adding the first tab makes it current and would run PageControl1Change before its page is
    // ready. The signals stay off for the whole loop, and the change is run once at the end by
    // hand.
    PageControl1->blockSignals(true);
    for (auto &page : state.PageList) {
        auto *tab = new QWidget;
        // The tab's object name is its link to the page: PageControl1Change and DeletePage1Click
        // compare it with TabName. The visible caption is PageName, which can change.
        tab->setObjectName(page->TabName);
        auto *l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        PageControl1->addTab(tab, page->PageName);
        // A sub page is known by the first three letters of its tab name in any case, so Sub1 and
        // SUB2 are listed and MainPage is not.
        if (page->TabName.left(3).toUpper() == QLatin1String("SUB"))
            state.SubPageNames << page->PageName;
        auto *form = qobject_cast<TEditForm *>(page->PageForm.data());
        // A page whose form is not a TEditForm keeps its tab and its place in the list, but gets
        // no frames.
        if (!form)
            continue;
        form->setParent(DesignArea);
        form->setBorderWord(page->BorderStyle);
        placeInDesignArea(form);
        form->hide();
        // The frames of all objects are registered as one batch between beginFrames and endFrames.
        // The stacking order is put right afterwards, when the objects and their frames are all
        // there.
        form->Resizer1->beginFrames();
        for (QWidget *object : form->objects())
            registerPageObject(form->Resizer1, object, page.get(), FrameOrigin::Other, false);
        form->Resizer1->endFrames();
        form->restack();
        // Each page is made current in its turn, which leaves the last one current after the loop.
        // PageControl1Change below then switches to the page that belongs to tab 0.
        d.document.setCurrentPage(page.get());
        d.document.setCurrentResizer(form->Resizer1);
        d.editor.InspectorCol = 0;
        d.editor.InspectorRow = 1;
        d.editor.InspectorFilling = true;
    }
    PageControl1->setCurrentIndex(0);
    PageControl1->blockSignals(false);
    if (!state.PageList.empty())
        PageControl1Change();
}

void TMainForm::PageControl1Change()
{
    AppState &state = appState();
    DesignerContext &d = designer();
    // The page being left loses its frame selection first, while it is still the current one and
    // its resizer can be reached through the document.
    if (d.editor.CurrentPage)
        if (TResizer *resizer = currentResizer())
            for (TMover *m : std::as_const(resizer->Movers))
                m->Selected = false;
    d.document.setCurrentPage(nullptr);
    A_CForm *found = nullptr;
    // With a single tab the page is looked up as MainPage, whatever the tab's object is called.
    // With more tabs the name of the active one decides.
    const bool single = PageControl1->count() == 1;
    const QString active = PageControl1->currentWidget() ? PageControl1->currentWidget()->objectName() : QString();
    const QString wanted = single ? QStringLiteral("MainPage") : active;
    for (auto &p : state.PageList) {
        // The first page with the wanted name is taken, without regard to case. Any further page,
        // even one of the same name, is treated as not selected and its form is closed.
        if (!found && p->TabName.compare(wanted, Qt::CaseInsensitive) == 0) {
            p->Selected = true;
            found = p.get();
            continue;
        }
        p->Selected = false;
        if (auto *form = qobject_cast<TEditForm *>(p->PageForm.data())) {
            form->closePage();
            // The size of a page being closed is remembered only when the project has more than
            // one tab.
            if (!single) {
                form->LastWidth = form->width();
                form->LastHeight = form->height();
            }
        }
    }
    // The list is built anew without the page being shown. With MainPage, Sub1 and Sub2 and the
    // tab of Sub1 active, it holds just the PageName of Sub2; on MainPage it holds both.
    if (found && !single) {
        state.SubPageNames.clear();
        for (auto &p : state.PageList)
            if (p.get() != found && p->TabName.left(3).toUpper() == QLatin1String("SUB"))
                state.SubPageNames << p->PageName;
    }
    if (!found)
        return;
    d.document.setCurrentPage(found);
    QWidget *tab = nullptr;
    // Counts down, so of several tabs with the same name the last is taken. If none fits, the
    // current tab serves.
    for (int i = PageControl1->count(); i-- > 0;)
        if (PageControl1->widget(i)->objectName().compare(found->TabName, Qt::CaseInsensitive) == 0) {
            tab = PageControl1->widget(i);
            break;
        }
    if (!tab)
        tab = PageControl1->currentWidget();
    // Adding the scroll area to this layout also makes it a child of the tab, which takes it away
    // from the tab it stood on before. It may have been hidden by clearPages, so it is shown again
    // below.
    if (tab && tab->layout())
        tab->layout()->addWidget(ScrollBox1);
    ScrollBox1->show();
    if (auto *form = qobject_cast<TEditForm *>(found->PageForm.data())) {
        // Comes after the scroll area has been put on the tab, because the size of its viewport
        // enters into the size of the design area.
        fitDesignArea();
        form->repaintBackground();
        form->AllowClose = false;
        form->show();
        form->raise();
    }
    if (TResizer *resizer = currentResizer()) {
        for (TMover *m : std::as_const(resizer->Movers)) {
            m->Selected = false;
            m->setShowHint(d.settings.DesignHint);
            if (m->Control && m->Control->inherits("TMMemo")) {
                m->Control->update();
                m->update();
            }
        }
        RefillObjectCombo();
    }
    // A TMPHtml whose Files text is empty or blank shows its own object name as its caption. One
    // whose Files cannot be read as text is left as it is.
    if (auto *form = qobject_cast<QWidget *>(found->PageForm.data()))
        for (QObject *child : form->children()) {
            if (!child->inherits("TMPHtml"))
                continue;
            QString files;
            if (readPropertyText(child, "Files", &files) && files.trimmed().isEmpty())
                writePropertyText(child, "Caption", child->objectName());
        }
    // Picks entry 0 of the freshly filled object list, which runs ComboBox1Click and its
    // selection. It has to come after RefillObjectCombo.
    selectPageEntry();
    m_edit->SetDesignSound(d.settings.DesignSound);
    RefreshDesignerState();
    StatusPanel0->setText(found->PageName + QStringLiteral(" Properties"));
}

void TMainForm::DeletePage1Click()
{
    DesignerContext &d = designer();
    AppState &state = appState();
    // The selection is moved to the list's first entry before the question is asked, so it no
    // longer lies on an object the user had picked.
    selectPageEntry();
    A_CForm *current = d.editor.CurrentPage;
    if (!current)
        return;
    const seams::Answer answer = seams::messageBoxes().show(
        QStringLiteral("Delete \"") + current->PageName + QStringLiteral("\" Continue ?"), QStringLiteral("Information"),
        seams::Icon::Information, seams::Buttons::YesNo, this);
    if (answer != seams::Answer::Yes) {
        RefreshDesignerState();
        return;
    }
    d.document.setModified(true);
    // The main page is found without regard to case everywhere else, so it
    // is protected the same way: the only main page can never go.
    if (current->TabName.compare(QLatin1String("MainPage"), Qt::CaseInsensitive) == 0) {
        seams::messageBoxes().show(QStringLiteral("Do not Delete \"") + current->TabName + QStringLiteral("\"!"),
                                   QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok, this);
        RefreshDesignerState();
        return;
    }
    // Copied, because the page that current points to is erased in the loop while the name is
    // still needed to find its tab.
    const QString tabName = current->TabName;
    for (size_t i = state.PageList.size(); i-- > 0;) {
        A_CForm &page = *state.PageList[i];
        if (page.TabName != tabName)
            continue;
        // PageName, not TabName, is what the list holds. The main page is not in it, and then the
        // index is -1.
        const qsizetype sub = state.SubPageNames.lastIndexOf(page.PageName);
        if (sub >= 0)
            state.SubPageNames.removeAt(sub);
        d.ClipboardObjects.clear();
        if (TResizer *resizer = currentResizer()) {
            // Runs from the end, so that taking a frame out does not shift those still to come.
            // The object is deleted before its frame is removed.
            for (qsizetype k = resizer->Movers.size(); k-- > 0;) {
                TMover *m = resizer->Movers[k];
                delete m->Control.data();
                resizer->removeMover(m);
            }
        }
        // The document drops its resizer and its selection before the form they belong to is
        // deleted.
        d.document.setCurrentResizer(nullptr);
        d.document.forgetSelection();
        delete page.PageForm.data();
        // From here on current points to a page that no longer exists and must not be used. The
        // loop ends at its break, after the tab has been removed too.
        state.PageList.erase(state.PageList.begin() + qsizetype(i));
        d.document.setCurrentPage(nullptr);
        // As in clearPages, the design area has to leave the tab before the tab is deleted.
        ScrollBox1->hide();
        ScrollBox1->setParent(this);
        PageControl1->blockSignals(true);
        for (int t = PageControl1->count(); t-- > 0;)
            if (PageControl1->widget(t)->objectName() == tabName) {
                QWidget *tab = PageControl1->widget(t);
                PageControl1->removeTab(t);
                delete tab;
                break;
            }
        PageControl1->blockSignals(false);
        break;
    }
    // The index is set silently and the change then run by hand. It thus runs exactly once here,
    // even when tab 0 was current already and no signal would have come.
    PageControl1->blockSignals(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->blockSignals(false);
    PageControl1Change();
    RefreshDesignerState();
}

TEditForm *TMainForm::currentPageForm() const { return designer().document.currentForm(); }

TResizer *TMainForm::currentResizer() const { return designer().document.currentResizer(); }

void TMainForm::ComboBox1Click()
{
    DesignerContext &d = designer();
    // An empty text means that the list has no entry to act on, and while closing no selection is
    // changed. A refresh is done in both cases.
    if (d.Closing || ComboBox1->currentText().isEmpty()) {
        RefreshDesignerState();
        return;
    }
    const ObjectItemParts item = objectItemParts(ComboBox1->currentText());
    TResizer *resizer = currentResizer();
    if (item.className == QLatin1String("TForm")) {
        d.document.selectPage();
    } else if (resizer) {
        // Frames with another name lose their selection on the way, so a choice in the list
        // replaces a selection of several objects. If no frame has the name, all end up unselected
        // and the document is not told of an object.
        for (TMover *m : std::as_const(resizer->Movers)) {
            if (m->ControlName != item.name) {
                m->Selected = false;
                continue;
            }
            m->Selected = true;
            d.document.selectObject(m);
        }
    }
    ComboBox1->setFocus();
    RefreshDesignerState();
}

void TMainForm::selectPageEntry()
{
    // With an empty list the index becomes -1, and ComboBox1Click then does no more than refresh.
    // The signals are blocked for the index alone; the selection itself is made by the call below.
    ComboBox1->blockSignals(true);
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox1->blockSignals(false);
    ComboBox1Click();
}

void TMainForm::ShowPageShadow(bool show)
{
    A_CForm *page = designer().editor.CurrentPage;
    TEditForm *form = currentPageForm();
    if (!page || !form)
        return;
    if (!show) {
        Image5->hide();
        return;
    }
    // The overlay covers the page window with its frame; the shape region
    // lies in the client area, inside the frame.
    const QRect outer = form->geometry().marginsAdded(form->frameMargins());
    // The shape region is counted from the page's client corner but the picture from the frame's
    // corner, so it is shifted by the left and top margins.
    const QImage picture = pageShadowPicture(
        outer.size(), DesignArea->palette().color(QPalette::Window), toQColor(page->ShadowColor), page->ShadowAlpha,
        page->PageShape, !form->ShapeImage->Picture().isEmpty(),
        form->shapeRegion().translated(form->frameMargins().left(), form->frameMargins().top()));
    // The holder covers the whole design area and is put at the bottom of the stack, so the shadow
    // lies beneath the page.
    ScrollBox6->setGeometry(DesignArea->rect());
    ScrollBox6->lower();
    Image5->setPixmap(QPixmap::fromImage(picture));
    // The picture is as large as the page with its frame and is moved by the offsets: a frame at
    // 40, 30 with offsets of 6 and 8 has its shadow at 46, 38. Negative offsets move it left or
    // up.
    Image5->setGeometry(QRect(outer.topLeft() + QPoint(page->ShadowXoff, page->ShadowYoff), outer.size()));
    Image5->show();
    ScrollBox6->show();
}

QSize TMainForm::designRoom() const
{
    // The design area fills the page tabs' room, whether or not it stands
    // on a tab yet: that room is laid out with the window, the design area
    // only once a tab holds it.
    QWidget *room = PageControl1->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // QTabWidget keeps its pages in a QStackedWidget of its own, whose size leaves out the tab
    // bar. Should there be none, the size of the whole tab widget is used. The scroll area's frame
    // is then taken off on both sides, down to 0 at least.
    const QSize size = room ? room->size() : PageControl1->size();
    const int frame = 2 * ScrollBox1->frameWidth();
    return QSize(std::max(0, size.width() - frame), std::max(0, size.height() - frame));
}

void TMainForm::placeInDesignArea(TEditForm *form)
{
    // Centred, frame included, in each direction that the room is larger
    // than the page; at the room's edge in a direction it is not. A page
    // taller than the room brings a vertical scroll bar, which takes its
    // width from the room, and a page wider than the room a horizontal one.
    QSize room = designRoom();
    const QSize outer = form->size().grownBy(form->frameMargins());
    const int across = ScrollBox1->verticalScrollBar()->sizeHint().width();
    const int down = ScrollBox1->horizontalScrollBar()->sizeHint().height();
    // In a room of 800 by 600 with bars 16 thick, a framed page of 790 by 650 is too tall. The
    // vertical bar leaves a width of 784, so a horizontal bar is needed as well, and the room
    // shrinks to 784 by 584.
    bool vertical = outer.height() > room.height();
    const bool horizontal = outer.width() > room.width() - (vertical ? across : 0);
    // The horizontal bar can in turn make a vertical one necessary: 810 by 590 fits the height of
    // 600 but not the 584 left above the bar. One more look is enough, because the horizontal bar
    // is already counted by then.
    vertical = vertical || outer.height() > room.height() - (horizontal ? down : 0);
    if (vertical)
        room.rwidth() -= across;
    if (horizontal)
        room.rheight() -= down;
    int left = 0;
    int top = 0;
    // A page of 700 by 500 in a room of 800 by 600 gets 50 on the left and 50 at the top. In a
    // direction where the page is larger the half difference is negative and becomes 0.
    if (room.width() > outer.width() || room.height() > outer.height()) {
        left = std::max(0, (room.width() - outer.width()) / 2);
        top = std::max(0, (room.height() - outer.height()) / 2);
    }
    // The position worked out is that of the frame, while move() places the form's own corner, so
    // the left and top margins are added.
    form->move(left + form->frameMargins().left(), top + form->frameMargins().top());
}

void TMainForm::fitDesignArea()
{
    TEditForm *form = currentPageForm();
    if (!form)
        return;
    // The design area holds the page with its frame, and at least fills the
    // visible room.
    const QRect outer = form->geometry().marginsAdded(form->frameMargins());
    // QRect::right() is the last column inside, so 1 is added to get the extent: a frame from 0
    // with width 500 has right() 499 and needs 500.
    DesignArea->resize(std::max(outer.right() + 1, ScrollBox1->viewport()->width()),
                       std::max(outer.bottom() + 1, ScrollBox1->viewport()->height()));
}

void TMainForm::currentPageResized()
{
    // A page made larger or smaller stands where a page of its size is
    // put; while its border is dragged it stays under the mouse.
    if (TEditForm *form = currentPageForm(); form && !form->borderDragged())
        placeInDesignArea(form);
    currentPageMoved();
}

void TMainForm::currentPageMoved()
{
    // The design area is sized first, because ShowPageShadow lays its holder over the area's
    // rectangle.
    fitDesignArea();
    if (const A_CForm *page = designer().editor.CurrentPage)
        ShowPageShadow(page->Shadow);
}

void TMainForm::showInspectorGrid(bool visible)
{
    // The value grid and the label take turns: one of them is shown and the other hidden.
    ValueEdit->setVisible(visible);
    Label1->setVisible(!visible);
}

void TMainForm::setStatusText(const QString &text) { StatusPanel0->setText(text); }

void TMainForm::deleteSelection() { m_edit->DeleteSelection(); }

void TMainForm::restackSelectionFrames() { m_geometry->RestackSelectionFrames(); }

void TMainForm::popupPageMenu(const QPoint &globalPos) { PopupMenu1->popup(globalPos); }

QWidget *TMainForm::focusArea() { return ScrollBox1; }

// ---- Object list host ----

const A_CForm *TMainForm::currentPage() const { return designer().editor.CurrentPage; }

QList<FrameInfo> TMainForm::frames() const
{
    // The list follows the order of the resizer's frames, so a position in it is the number
    // setListCommentName expects, as long as no frame has been added or removed in between.
    // Without a page it is empty.
    QList<FrameInfo> list;
    if (TResizer *resizer = currentResizer())
        for (const TMover *m : std::as_const(resizer->Movers))
            list.append(FrameInfo{m->Control.data(), m->ControlClassName, m->ControlName, m->ListCommentName});
    return list;
}

void TMainForm::setListCommentName(int frame, const QString &name)
{
    // A number outside the list is ignored, as is a call without a page.
    if (TResizer *resizer = currentResizer())
        if (frame >= 0 && frame < resizer->Movers.size())
            resizer->Movers[frame]->ListCommentName = name;
}

void TMainForm::setObjectListItems(const QStringList &items)
{
    // Clearing and filling change the current index. The signals are off so that nobody acts on
    // the entries in between.
    ComboBox1->blockSignals(true);
    ComboBox1->clear();
    ComboBox1->addItems(items);
    ComboBox1->blockSignals(false);
}

void TMainForm::appendObjectListItem(const QString &item) { ComboBox1->addItem(item); }

// ---- Routines ----

void TMainForm::RefreshDesignerState()
{
    // The common last step of the commands here: tab caption, object list, frame colours and
    // command states are brought in line with the document. It also works with no page open, since
    // each part tests for what it needs.
    DesignerContext &d = designer();
    // A project open again takes back the plain title that an open which
    // did not read changed (see ProjectCommands::openCdRoot).
    if (!appState().PageList.empty())
        setWindowTitle(QStringLiteral("Menuloom"));
    if (A_CForm *page = d.editor.CurrentPage) {
        // The scroll area's parent is the tab that holds it, which makes this the current page's
        // tab. While it waits on the window itself the index is -1 and the caption is left alone.
        const int tab = PageControl1->indexOf(ScrollBox1->parentWidget());
        // True after the page has been renamed. The object list is filled again in that case only,
        // as its page entry carries the same name, and entry 0 is then chosen again.
        if (tab >= 0 && PageControl1->tabText(tab) != page->PageName) {
            PageControl1->setTabText(tab, page->PageName);
            ComboBox1->setEditText(page->TabName + QLatin1Char('[') + page->PageName + QStringLiteral("]:TForm"));
            RefillObjectCombo();
            if (ComboBox1->count() > 0)
                ComboBox1->setCurrentIndex(0);
        }
        if (auto *form = qobject_cast<QWidget *>(page->PageForm.data()))
            Image1->resize(form->width() + ScrollBox1->width(), Image1->height());
    }
    // The grip colours of the current page's frames follow the settings.
    if (TResizer *resizer = currentResizer()) {
        // The colours are written to the frames first, so that UpdateSelection below works with
        // the new ones.
        for (TMover *m : std::as_const(resizer->Movers)) {
            m->NormalColor = d.settings.NColor;
            m->MultiColor = d.settings.MColor;
            m->LockColor = d.settings.LColor;
        }
        resizer->UpdateSelection();
    }
    // Without a page the commands stand as for an empty selection.
    m_edit->UpdateEditCommands();
}

int TMainForm::GetObjectKind(const QObject *control) { return objectKindCode(control); }

void TMainForm::RestoreStandardHints()
{
    // Back from the balloons to the standard hint: the classic info colour,
    // shown after 500 ms and hidden after 2000 ms.
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, toQColor(Colors::clInfoBk));
    QToolTip::setPalette(tip);
    HintManager &hints = HintManager::instance();
    hints.cancelHint();
    hints.SetHintPause(500);
    hints.SetHintHidePause(2000);
    hints.setBalloonClass(false);
    hints.recreateHintWindow();
}

int TMainForm::CurrentTool() const { return designer().editor.CurrentTool; }

// ---- Option menu ----

void TMainForm::GridSize1Click() { seams::dialogs().run(m_dialogs->grid(), QStringLiteral("GridForm")); }

void TMainForm::GridColor1Click()
{
    DesignerContext &d = designer();
    TColor chosen = 0;
    // Without a chooser, or when the choice is cancelled, the colour stays as it was. The repaint
    // below then draws the same grid again.
    if (d.chooseColor && d.chooseColor(&chosen))
        d.settings.GridColor = chosen;
    repaintCurrentGrid(currentPageForm());
}

void TMainForm::BackColor1Click()
{
    DesignerContext &d = designer();
    TColor chosen = 0;
    if (d.chooseColor && d.chooseColor(&chosen))
        d.settings.BackColor = chosen;
    // The palette is set from the settings even if no colour was chosen, which changes nothing
    // then.
    QPalette pal = DesignArea->palette();
    pal.setColor(QPalette::Window, toQColor(d.settings.BackColor));
    DesignArea->setPalette(pal);
    // The shadow is mixed from the design area's colour: drawn again.
    if (const A_CForm *page = d.editor.CurrentPage)
        ShowPageShadow(page->Shadow);
}

// ---- Commands ----


void TMainForm::PreviewPage2Click()
{
    // The focus leaves whatever field held it before the preview starts. It is put here once more
    // afterwards, since the preview may have moved it.
    Edit2->setFocus();
    PreviewPage();
    Edit2->setFocus();
    RefreshDesignerState();
}


void TMainForm::About1Click() { seams::dialogs().run(m_dialogs->about(), QStringLiteral("AboutForm")); }

void TMainForm::Whatsnew1Click()
{
    const QString info = QDir(designer().designerFolder).filePath(QStringLiteral("Info.rtf"));
    if (!QFileInfo(info).isFile())
        return;
    // The window is shown without waiting for it to close. Choosing the command again loads the
    // file anew and brings the window to the front.
    TInfoNewForm *form = m_dialogs->infoNew();
    form->LoadFile(info);
    form->show();
    form->raise();
}

void TMainForm::HelpContents1Click()
{
    // The guide is an HTML document beside the program, shown by the
    // desktop's browser.
    seams::shell().openDocument(designerGuidePath());
}

void TMainForm::echnicSupport1Click() { seams::shell().openUrl(QStringLiteral("mailto:") + makerSupportMail()); }
void TMainForm::HomePage1Click() { seams::shell().openUrl(makerHomePage()); }
// Goes through closeEvent and so through the question about unsaved changes, just like the
// window's own close button.
void TMainForm::Exit1Click() { close(); }
void TMainForm::PopupMenu1Popup() { RefreshDesignerState(); }
