#include "app/Roles.h"

#include "app/DesignerScript.h"
#include "app/PaintedHook.h"
#include "app/TestScript.h"
#include "app/ShotHook.h"

#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/MainForm.h"
#include "designer/NewProjectForm.h"
#include "designer/SaveChangeForm.h"
#include "designer/SplashForm.h"

#include "objects/ObjectClasses.h"
#include "platform/BuiltInSounds.h"
#include "platform/Fonts.h"
#include "platform/MediaPlayback.h"
#include "platform/Seams.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "player/BrowserClipSteps.h"
#include "platform/ApplicationTitle.h"
#include "player/PageSequence.h"
#include "player/PlayerProject.h"
#include "storage/CdRootProject.h"
#include "storage/SafeFolder.h"
#include "storage/StoredPath.h"
#include "webengine/EmbeddedWebEngine.h"

#include <csignal>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <cstdio>

QString runningFolder(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absolutePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2);
}

namespace {

// The player's collaborators: the project loader builds pages on demand
// for the page sequence, the actions run on the page windows, and stored
// file values resolve below the running folder without regard to case.
void installPlayer(const QString &folder)
{
    TAutoRunForm::setProgramFolder(folder);
    setPlayerLoader(&playerProject());
    SequenceEnvironment &env = sequenceEnvironment();
    env.pages = &playerProject();
    env.actions = pageActionHooks();
    env.resolveFile = [](const QString &base, const QString &stored) { return resolveStored(base, stored); };
    installBrowserAndClipSteps();
    installEmbeddedWebEngineBrowsers();
}

int runPlayer(const StartupPlan &plan, QApplication &app)
{
    const QString folder = runningFolder(QString::fromLocal8Bit(QCoreApplication::arguments().value(0).toLocal8Bit()));
    AppState &state = appState();
    state.Role = AppRole::Player;
    state.ExeFileName = plan.runningName;
    state.PageList.clear();
    installTestBoxes();
    installTestMediaTrace();
    installPlayer(folder);

    // The main page's window is the main form; closing it ends the program.
    const QString icon = resolveStored(folder, QStringLiteral("autorun.ico"));
    auto makeMainWindow = [&icon] {
        auto *window = new TAutoRunForm;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        if (QFileInfo(icon).isFile())
            window->setWindowIcon(QIcon(icon));
        return window;
    };
    QPointer<TAutoRunForm> mainWindow = makeMainWindow();

    bool read = false;
    // The designer looks for the project the same way: a save cut off
    // halfway is mended first, letter case may differ as on a disc, and a
    // project folder or file that is a link out of the folder is handed to
    // the loader as it is named, which refuses it with its error box.
    const CdRootProject found = locateCdRootProject(folder);
    if (found.kind == CdRootProject::Kind::Folder) {
        playerLoader().LoadPlayerProjectFolder(*mainWindow, found.path, folder);
        read = true;
    } else if (found.kind == CdRootProject::Kind::Executable) {
        // The packed data is read from the running file itself, whatever
        // path it was started by.
        playerLoader().LoadPlayerProjectExecutable(*mainWindow, QStringLiteral("/proc/self/exe"), folder);
        read = true;
    }
    if (read && plan.testRun)
        mainWindow->setWindowTitle(mainWindow->windowTitle() + QStringLiteral(" [Running]"));
    // A project refused by a check that ended after the main window was
    // drawn leaves a bare main window in its place, as a project refused at
    // once does.
    playerProject().setRefusedAfterShowing([&](TAutoRunForm &refused) {
        TAutoRunForm *bare = makeMainWindow();
        if (plan.testRun)
            bare->setWindowTitle(bare->windowTitle() + QStringLiteral(" [Running]"));
        bare->CentreOnDesktop();
        mainWindow = bare;
        bare->show();
        refused.hide();
        refused.deleteLater();
    });

    installTestScriptHook(); // before the first showing: it answers the special pages
    installPaintedHook(mainWindow);
    // Centred with the size the project gave it.
    mainWindow->CentreOnDesktop();
    // The first showing runs the page sequence.
    mainWindow->show();
    installTestHook(mainWindow);
    installShotHook(mainWindow);
    const int code = app.exec();
    playerProject().endChecks();
    playerProject().setRefusedAfterShowing(nullptr);
    playerProject().releasePages();
    delete mainWindow.data();
    return code;
}

// Test hook of the designer, for process tests only. With
// MENULOOM_TEST_HOOK=designer the start-up prints what it shows, one line
// each: "dialog: <name>" when a modal window opens (the splash runs as it
// would; the wizard's window is not shown, and its folder box is printed as
// "wizard: <folder>"; the question of a changed project is answered "No
// Save"), then, once the main window is on screen, "window:
// <title>", one "tab: <caption>" per page tab, "design: <TabName>" for the
// page on the design area, and ends the program. MENULOOM_TEST_SHOT=<file>
// also saves a picture of the main window there ("shot: <file>").
// MENULOOM_TEST_DIALOG_ENDS makes it print "closed: <name>" when a dialog
// it showed has ended. MENULOOM_TEST_LOOK makes it print "look: <window id>" and wait for a line
// on standard input before it ends, while the test asks the window system.
class PrintedDialogs : public seams::DialogRunner {
public:
    explicit PrintedDialogs(seams::DialogRunner &real) : m_real(real) {}
    // The splash's fade is left out (tests that start the designer many
    // times).
    bool skipSplash = false;
    int run(QWidget *dialog, const QString &name) override
    {
        std::printf("dialog: %s\n", name.toUtf8().constData());
        std::fflush(stdout);
        if (skipSplash && name == QLatin1String("SplashForm"))
            return 0;
        if (auto *wizard = qobject_cast<TNewProjectForm *>(dialog)) {
            std::printf("wizard: %s\n", wizard->Edit1->text().toUtf8().constData());
            std::fflush(stdout);
            return 0;
        }
        // The question of a changed project when the hook ends the program
        // is answered "No Save": a test run writes nothing.
        if (auto *ask = qobject_cast<TSaveChangeForm *>(dialog)) {
            ask->Choice = 3;
            return QDialog::Accepted;
        }
        const int result = m_real.run(dialog, name);
        // The benchmark of the designer takes the splash's own time off.
        if (!qEnvironmentVariableIsEmpty("MENULOOM_TEST_DIALOG_ENDS")) {
            std::printf("closed: %s\n", name.toUtf8().constData());
            std::fflush(stdout);
        }
        return result;
    }

private:
    seams::DialogRunner &m_real;
};

// With MENULOOM_TEST_SAVE_STEP=<n> each step of a save that changes a file
// on disk prints "step: <k> <what> <file name>", and the n-th (counted from
// 1) kills the designer at once, as a kill or a power cut would: tests of
// interrupted saves. 0 kills at none. The splash is not run then.
int g_killAtSaveStep = 0;
int g_saveStepsSeen = 0;
void printSaveStep(const char *what, const QString &path)
{
    ++g_saveStepsSeen;
    std::printf("step: %d %s %s\n", g_saveStepsSeen, what, QFileInfo(path).fileName().toUtf8().constData());
    std::fflush(stdout);
    if (g_saveStepsSeen == g_killAtSaveStep)
        ::raise(SIGKILL);
}

void installDesignerHook(TMainForm *mainForm)
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "designer")
        return;
    if (qEnvironmentVariableIsSet("MENULOOM_TEST_SAVE_STEP")) {
        g_killAtSaveStep = qEnvironmentVariableIntValue("MENULOOM_TEST_SAVE_STEP");
        setSaveStepHook(printSaveStep);
    }
    installTestBoxes();
    static PrintedDialogs dialogs(seams::dialogs());
    dialogs.skipSplash = qEnvironmentVariableIsSet("MENULOOM_TEST_SAVE_STEP");
    seams::setDialogs(&dialogs);
    QPointer<TMainForm> main(mainForm);
    QObject::connect(mainForm, &TMainForm::firstShowDone, qApp, [main] {
        if (!main)
            return;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && !(main->windowHandle() && main->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::printf("window: %s\n", main->windowTitle().toUtf8().constData());
        for (int i = 0; i < main->PageControl1->count(); ++i)
            std::printf("tab: %s\n", main->PageControl1->tabText(i).toUtf8().constData());
        if (const A_CForm *page = designer().editor.CurrentPage)
            if (page->PageForm && page->PageForm->parent() == main->DesignArea)
                std::printf("design: %s\n", page->TabName.toUtf8().constData());
        std::fflush(stdout);
        runDesignerScript(main.data());
        const QString shot = qEnvironmentVariable("MENULOOM_TEST_SHOT");
        if (!shot.isEmpty()) {
            // Let the window system draw the window first.
            clock.restart();
            while (clock.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QPixmap picture;
            if (QGuiApplication::platformName() == QLatin1String("xcb") && main->screen())
                picture = main->screen()->grabWindow(main->winId());
            if (picture.isNull())
                picture = main->grab();
            if (picture.save(shot, "PNG"))
                std::printf("shot: %s\n", shot.toUtf8().constData());
        }
        if (!qEnvironmentVariableIsEmpty("MENULOOM_TEST_LOOK")) {
            std::printf("look: 0x%llx\n", static_cast<unsigned long long>(main->winId()));
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                line[0] = 0;
        }
        std::fflush(stdout);
        QApplication::quit();
    }, Qt::QueuedConnection);
}

int runDesigner(const StartupPlan &plan, QApplication &app)
{
    AppState &state = appState();
    state.Role = AppRole::Designer;
    state.ExeFileName = plan.runningName;
    state.DesignerFolder = runningFolder(QCoreApplication::arguments().value(0));
    setApplicationTitle(QStringLiteral("Menuloom"));
    // The page-template preview shows live browsers, Flash movies and clips
    // as a test run does; the engine loads only when one is shown.
    installBrowserAndClipSteps();
    installEmbeddedWebEngineBrowsers();

    // The forms in their order of creation: the main form first (its
    // creation reads the settings), then those of the others that exist.
    auto *mainForm = new TMainForm(plan.converter);
    const char *const *forms = plan.converter ? kConverterForms : kDesignerForms;
    const int count = plan.converter ? kConverterFormCount : kDesignerFormCount;
    for (int i = 1; i < count; ++i)
        mainForm->dialogs().create(QString::fromLatin1(forms[i]));

    installDesignerHook(mainForm);
    // Closing the main form ends the program.
    mainForm->show();
    const int code = app.exec();
    delete mainForm;
    return code;
}

} // namespace

int runRole(const StartupPlan &plan, int &argc, char **argv)
{
    // The browsers of the player and of the designer's page-template
    // preview run on the web engine, which must be set up before the
    // application object exists.
    prepareEmbeddedWebEngine();
    seams::chooseMediaBackend();
    // A page holds up to MaxPageObjects objects, in the designer each with
    // its frame and grips: thousands of sibling widgets. Qt's painting
    // takes every opaque sibling above each widget it repaints off that
    // widget's region, a cost of the square of the siblings when many
    // change at once (a selection of all, an alignment); without that step
    // the same pixels are painted, each widget over its whole region.
    qputenv("QT_NO_SUBTRACTOPAQUESIBLINGS", "1");
    QApplication app(argc, argv);
    // Stored text names classes, sounds and fonts: make all of them known
    // before any project is read.
    registerObjectClasses();
    initBuiltInSounds();
    installFontSubstitutes();
    if (plan.role == AppRole::Player) {
        // The project's title becomes the application's once it is read.
        setUpApplicationIdentity(QStringLiteral("AutoRun"), QString());
        return runPlayer(plan, app);
    }
    setUpApplicationIdentity(QStringLiteral("Menuloom"), QStringLiteral("Menuloom"));
    return runDesigner(plan, app);
}
