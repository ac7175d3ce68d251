#include "app/Roles.h"

#include "app/ProcessHooks.h"
#include "app/RuntimeFolder.h"
#include "app/StarterNotice.h"
#include "app/Unplayable.h"

#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/saving/SaveChangeForm.h"
#include "designer/dialogs/SplashForm.h"

#include "objects/ObjectClasses.h"
#include "platform/BuiltInSounds.h"
#include "platform/Fonts.h"
#include "platform/MediaPlayback.h"
#include "platform/RuntimeParts.h"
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
    // A disc's starter names itself: its folder is the disc's.
    if (const QString starter = startedAsProgram(); starter != QStringLiteral("/proc/self/exe"))
        return QFileInfo(starter).absolutePath();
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
    const ProcessHooks *hooks = processHooks();
    if (hooks)
        hooks->playerBeforeReading();
    installPlayer(folder);

    // The main page's window is the main form; closing it ends the program.
    const QString icon = resolveStored(folder, QStringLiteral("autorun.ico"));
    QPointer<TAutoRunForm> mainWindow = new TAutoRunForm;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    if (QFileInfo(icon).isFile())
        mainWindow->setWindowIcon(QIcon(icon));

    bool read = false;
    // The designer looks for the project the same way: a save cut off
    // halfway is mended first, letter case may differ as on a disc, and a
    // project folder or file that is a link out of the folder is handed to
    // the loader as it is named, which refuses it with its error box.
    const CdRootProject found = locateCdRootProject(folder);
    // A folder with nothing to play is told in a box, not shown as a bare
    // window; so is a project without pages.
    // The program the player was started as: the disc's starter, which
    // may carry the packed project, or the player itself.
    const QString self = startedAsProgram();
    QString unplayable = unplayableReason(folder, found, self);
    bool loaded = false;
    if (!unplayable.isEmpty()) {
        // Nothing is read.
    } else if (found.kind == CdRootProject::Kind::Folder) {
        loaded = playerLoader().LoadPlayerProjectFolder(*mainWindow, found.path, folder);
        read = true;
    } else if (found.kind == CdRootProject::Kind::Executable) {
        // The packed data is read from the file the player was started as
        // (the disc's starter, or the running program), whatever path it
        // was started by.
        loaded = playerLoader().LoadPlayerProjectExecutable(*mainWindow, self, folder);
        read = true;
    }
    if (loaded)
        unplayable = pagelessReason();
    if (!unplayable.isEmpty()) {
        // The player came up: what ends it now is the disc's project.
        tellStarterShown();
        seams::messageBoxes().show(unplayable, QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok);
    }
    // A project that the loader refused has been told in its box; there is
    // no menu to show, so the player ends rather than leave a bare window.
    if (!unplayable.isEmpty() || (read && !loaded)) {
        // It came up all the same: the starter passes its end on as it is.
        tellStarterShown();
        playerProject().endReads();
        playerProject().releasePages();
        delete mainWindow.data();
        return 1;
    }
    if (read && plan.testRun)
        mainWindow->setWindowTitle(mainWindow->windowTitle() + QStringLiteral(" [Running]"));

    if (hooks)
        hooks->playerBeforeShowing(mainWindow);
    // Centred with the size the project gave it.
    mainWindow->CentreOnDesktop();
    // The first showing runs the page sequence.
    mainWindow->show();
    if (hooks)
        hooks->playerShown(mainWindow);
    const int code = app.exec();
    playerProject().endReads();
    playerProject().releasePages();
    delete mainWindow.data();
    return code;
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

    if (const ProcessHooks *hooks = processHooks())
        hooks->designerMade(mainForm);
    // Closing the main form ends the program.
    mainForm->show();
    const int code = app.exec();
    delete mainForm;
    return code;
}

} // namespace

int runRole(const StartupPlan &plan, int &argc, char **argv)
{
    // The player's runtime beside it must be set up before the application
    // object exists, and so must the web engine that runs the browsers of
    // the player and of the designer's page-template preview.
    if (plan.role == AppRole::Player)
        useRuntimeFolder(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2));
    prepareEmbeddedWebEngine();
    seams::chooseMediaBackend();
    // A page holds up to MaxPageObjects objects, in the designer each with
    // its frame and grips: thousands of sibling widgets. Qt's painting
    // takes every opaque sibling above each widget it repaints off that
    // widget's region, a cost of the square of the siblings when many
    // change at once (a selection of all, an alignment); without that step
    // the same pixels are painted, each widget over its whole region.
    qputenv("QT_NO_SUBTRACTOPAQUESIBLINGS", "1");
    // The first paint of either role draws text: the font database is
    // filled meanwhile.
    FontDatabaseFilling fonts;
    QApplication app(argc, argv);
    fonts.fill();
    // Stored text names classes, sounds and fonts: make all of them known
    // before any project is read.
    registerObjectClasses();
    initBuiltInSounds();
    installFontSubstitutes();
    if (plan.role == AppRole::Player) {
        tellStarterAtFirstWindow();
        // The project's title becomes the application's once it is read.
        setUpApplicationIdentity(QStringLiteral("AutoRun"), QString());
        const int code = runPlayer(plan, app);
        fonts.wait();
        return code;
    }
    setUpApplicationIdentity(QStringLiteral("Menuloom"), QStringLiteral("Menuloom"));
    const int code = runDesigner(plan, app);
    fonts.wait();
    return code;
}
