// The keys of the main window's menus, wherever the keyboard focus is: each
// runs its command, from the off-screen box that takes the focus when an
// object is selected with the mouse or a page was previewed, from the
// design area, the object list, the inspector (its grid and a cell being
// edited), the template list and the page tabs. The keys are made by the X
// server, whose text boxes take the desktop's own editing keys (Ctrl+E for
// the end of the line). With no page the edit commands stand as for an
// empty selection, so Ctrl+N is New Project's.
#include "designer/document/DesignerContext.h"
#include "designer/document/EditCommands.h"
#include "designer/document/ProjectCommands.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "objects/ObjectFactory.h"
#include "objects/ObjectKinds.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "DiscSnapshot.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <functional>
#include <map>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerInput.h"

namespace {

class MenuShortcuts : public DesignerFixture {
protected:
    // The page "Main" with a button, and an image button, an image, a bevel
    // and an edit placed on it in the designer.
    void start()
    {
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Keys"), 600, 400);
        main.addObject(SampleProject::button(QStringLiteral("Button1"), QStringLiteral("Go"), QRect(20, 20, 80, 25)));
        // A group of object templates, so that the template list shows.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Option/Objects/Buttons")));
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        // Active; on an X server without a window manager only exposed, and
        // made active by the test that needs its keys.
        showDesigner(QSize(1100, 800), Shown::ActiveOffscreen);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        page()->Resizer1->SnaptoGrid = false;
        const struct {
            int kind;
            QPoint at;
        } placed[] = {{okImageButton, {150, 20}}, {okImage, {20, 120}}, {okBevel, {150, 120}}, {okEdit, {20, 250}}};
        for (const auto &p : placed) {
            QWidget *o = CreatePageObject(p.kind, p.at, page());
            ASSERT_TRUE(o) << p.kind;
            page()->addObject(o);
            registerPageObject(page()->Resizer1, o, designer().editor.CurrentPage, FrameOrigin::Other, true);
            kinds[p.kind] = o;
        }
        // The commands that would close the window or leave the project
        // end at the save question, which says no.
        designer().askSaveChanges = [this](bool) {
            ++asked;
            return false;
        };
    }

    // A key as the window system gives it to the active window.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), key, mods);
        QCoreApplication::processEvents();
    }
    // An object chosen with a click on its frame.
    void clickObject(QWidget *object)
    {
        TMover *frame = page()->Resizer1->moverOf(object);
        ASSERT_TRUE(frame);
        QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_TRUE(frame->Selected);
    }

    // The focus put on `w`, as a click on it would.
    void focusOn(QWidget *w)
    {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        w->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    std::map<int, QWidget *> kinds;
    int asked = 0;
};

// The same on the X server, with the keys its XTEST extension makes.
class MenuShortcutsOnScreen : public MenuShortcuts {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!input.ready())
            GTEST_SKIP() << "the X server has no XTEST extension";
    }
    // The window has the X server's keyboard focus, as after a click on it.
    void activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->windowHandle()));
    }
    // Ctrl and a letter key, pressed on the keyboard of the X server.
    void chord(Qt::Key letter)
    {
        input.chord(0xffe3 /* Control_L */, 0x61 /* a */ + (letter - Qt::Key_A));
        QCoreApplication::processEvents();
    }

    ServerInput input;
};

// Every menu key, each from every place the focus may be.
TEST_F(MenuShortcutsOnScreen, EveryMenuKeyRunsItsCommandWhereverTheFocusIs)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    activate();
    ASSERT_FALSE(HasFatalFailure());
    input.moveTo(form.get(), QPoint(form->width() / 2, 10));
    const struct {
        const char *what;
        std::function<void()> focus;
    } owners[] = {
        {"a button selected with the mouse", [this] { clickObject(object("Button1")); }},
        {"an image button selected with the mouse", [this] { clickObject(kinds[okImageButton]); }},
        {"an image selected with the mouse", [this] { clickObject(kinds[okImage]); }},
        {"a bevel selected with the mouse", [this] { clickObject(kinds[okBevel]); }},
        {"an edit selected with the mouse", [this] { clickObject(kinds[okEdit]); }},
        {"Preview Page", [this] { form->action(QStringLiteral("PreviewPage2"))->trigger(); }},
        {"a click on the empty page",
         [this] {
             QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, QPoint(500, 350));
         }},
        {"the object list", [this] { focusOn(form->ComboBox1); }},
        {"the inspector's grid", [this] { focusOn(grid()->table()); }},
        {"a cell being edited",
         [this] {
             clickObject(object("Button1"));
             designertest::clickValue(grid(), QStringLiteral("Caption"));
             ASSERT_EQ(QApplication::focusWidget(), grid()->cellEditor());
         }},
        {"the template list", [this] { focusOn(form->ListView1); }},
        {"the page tabs", [this] { focusOn(form->PageControl1->tabBar()); }},
    };
    const struct {
        const char *item;
        Qt::Key key;
    } keys[] = {
        {"New2", Qt::Key_N},  {"Open2", Qt::Key_O},           {"Save2", Qt::Key_S}, {"SaveRun", Qt::Key_T},
        {"SaveExecutable1", Qt::Key_M}, {"Exit1", Qt::Key_E}, {"PreviewPage2", Qt::Key_R},
    };
    for (const auto &owner : owners) {
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(k.item) + " from " + owner.what);
            owner.focus();
            ASSERT_FALSE(HasFatalFailure());
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            const std::string focusName =
                std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString();
            // Ctrl+N is also Clone's key, which takes it while Clone can run
            // on a selection and the inspector has not the focus.
            const bool clones = k.key == Qt::Key_N && form->action(QStringLiteral("Clone1"))->isEnabled() &&
                                !form->edit().focusInInspector();
            const qsizetype objectsBefore = page()->Resizer1->Movers.size();
            QAction *item = form->action(QString::fromLatin1(k.item));
            ASSERT_TRUE(item);
            int ran = 0;
            const QMetaObject::Connection counting = QObject::connect(item, &QAction::triggered, [&] { ++ran; });
            const int askedBefore = asked;
            chord(k.key);
            QObject::disconnect(counting);
            EXPECT_EQ(ran, clones ? 0 : 1) << "focus on " << focusName;
            if (clones) {
                EXPECT_EQ(page()->Resizer1->Movers.size(), objectsBefore + 1) << "focus on " << focusName;
            }
            // Exit and Open go as far as the save question.
            if (k.key == Qt::Key_E || k.key == Qt::Key_O) {
                EXPECT_EQ(asked, askedBefore + 1) << "focus on " << focusName;
            }
            EXPECT_TRUE(form->isVisible());
            // The window has the keys again, as after a dialog has gone.
            activate();
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

// The edit keys act on an object selected with the mouse, though the
// off-screen box has the focus then.
TEST_F(MenuShortcuts, TheEditKeysActOnAnObjectSelectedWithTheMouse)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (int kind : {okImageButton, okImage, okBevel, okEdit}) {
        SCOPED_TRACE(kind);
        QWidget *object = kinds[kind];
        clickObject(object);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
        TMover *frame = page()->Resizer1->moverOf(object);
        press(Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(frame->Locked);
        press(Qt::Key_L, Qt::ControlModifier);
        EXPECT_FALSE(frame->Locked);
        press(Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(designer().ClipboardObjects.size(), 1);
        EXPECT_EQ(designer().ClipboardObjects[0].data(), object);
        const qsizetype before = page()->Resizer1->Movers.size();
        press(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(page()->Resizer1->Movers.size(), before + 1);
        press(Qt::Key_Delete);
        EXPECT_EQ(page()->Resizer1->Movers.size(), before);
    }
}

// With no page (a CD root whose project did not read, at start-up or after
// a project was open with a locked object selected) the edit commands
// stand as for an empty selection: Copy, Delete, Clone, Lock, the stacking,
// Align and Size are off, Paste is off with an empty clipboard, Start
// Action, Clear and Select All are on. Ctrl+N then makes a new project.
TEST_F(MenuShortcuts, WithNoPageTheEditCommandsStandAsForAnEmptySelection)
{
    const QString unreadable = QDir(folder.path()).filePath(QStringLiteral("unreadable"));
    ASSERT_TRUE(QDir().mkpath(QDir(unreadable).filePath(QStringLiteral("AutoRunSrc"))));
    writeAll(QDir(unreadable).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), "not a project file");
    const struct {
        const char *what;
        std::function<void()> reach;
    } ways[] = {
        {"at start-up",
         [&, this] {
             cd = unreadable;
             writeSettings("[Option]\r\n");
             showDesigner(QSize(1100, 800), Shown::Active);
         }},
        {"after Open, with a locked object selected",
         [&, this] {
             start();
             ASSERT_FALSE(HasFatalFailure());
             clickObject(object("Button1"));
             press(Qt::Key_L, Qt::ControlModifier);
             ASSERT_TRUE(form->action(QStringLiteral("Lock1"))->isChecked());
             designer().askSaveChanges = [](bool) { return true; };
             form->project().selectCdRoot = [&](const QString &, QString *chosen) {
                 *chosen = unreadable;
                 return true;
             };
             form->action(QStringLiteral("Open2"))->trigger();
             QApplication::setActiveWindow(form.get());
         }},
    };
    const struct {
        const char *item;
        bool on;
    } table[] = {
        {"Paste1", false},        {"Paste1_PopupMenu1", false},        {"ToolButtonPaste", false},
        {"StartAction1", true},   {"StartAction1_PopupMenu1", true},   {"ClickAction1", false},
        {"ClickAction1_PopupMenu1", false},
        {"Align1", false},        {"Align1_PopupMenu1", false},        {"ToolButtonAlign", false},
        {"Copy1", false},         {"Copy1_PopupMenu1", false},         {"ToolButtonCopy", false},
        {"Delete1", false},       {"Delete1_PopupMenu1", false},       {"ToolButtonDelete", false},
        {"Clone1", false},        {"Clone1_PopupMenu1", false},        {"ToolButtonClone", false},
        {"Clear1", true},         {"Clear1_PopupMenu1", true},
        {"SelectAll1", true},     {"SelectAll1_PopupMenu1", true},     {"ToolButtonSelectAll", true},
        {"BringtoFront1", false}, {"BringtoFront1_PopupMenu1", false}, {"ToolButtonBringtoFront", false},
        {"SendtoBack1", false},   {"SendtoBack1_PopupMenu1", false},   {"ToolButtonSendtoBack", false},
        {"Size1", false},         {"Size1_PopupMenu1", false},         {"ToolButtonSize", false},
        {"Lock1", false},         {"Lock1_PopupMenu1", false},         {"ToolButtonLock", false},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        TearDown();
        SetUp();
        way.reach();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(appState().PageList.empty());
        ASSERT_EQ(designer().editor.CurrentPage, nullptr);
        for (const auto &row : table) {
            QAction *a = form->action(QString::fromLatin1(row.item));
            ASSERT_TRUE(a) << row.item;
            EXPECT_EQ(a->isEnabled(), row.on) << row.item;
            if (a->isCheckable()) {
                EXPECT_FALSE(a->isChecked()) << row.item;
            }
        }
        // Ctrl+N from wherever the focus is: the wizard.
        fakes.dialogs.ran.clear();
        form->Edit2->setFocus();
        press(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(fakes.dialogs.ran.join(QLatin1Char(',')), QStringLiteral("NewProjectForm"));
    }
}

} // namespace
