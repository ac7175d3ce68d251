#include "app/Roles.h"
#include "app/TestScript.h"

#include "objects/ObjectClasses.h"
#include "platform/BuiltInSounds.h"
#include "platform/Fonts.h"
#include "platform/Seams.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "player/PlayerProjectLoader.h"
#include "storage/StoredPath.h"

#include <QApplication>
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
}

int runPlayer(const StartupPlan &plan, QApplication &app)
{
    const QString folder = runningFolder(QString::fromLocal8Bit(QCoreApplication::arguments().value(0).toLocal8Bit()));
    AppState &state = appState();
    state.Role = AppRole::Player;
    state.ExeFileName = plan.runningName;
    state.PageList.clear();
    installTestBoxes();
    installPlayer(folder);

    // The main page's window is the main form; closing it ends the program.
    auto *mainWindow = new TAutoRunForm;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    const QString icon = resolveStored(folder, QStringLiteral("autorun.ico"));
    if (QFileInfo(icon).isFile())
        mainWindow->setWindowIcon(QIcon(icon));

    // A folder copied from a disc may differ in letter case.
    bool read = false;
    const QString bin = resolveStored(folder, QStringLiteral("AutoRunSrc\\autorun.bin"));
    const QString exe = resolveStored(folder, QString::fromLatin1(kPlayerName));
    if (QFileInfo(bin).isFile()) {
        playerLoader().LoadPlayerProjectFolder(*mainWindow, bin, folder);
        read = true;
    } else if (QFileInfo(exe).isFile()) {
        // The packed data is read from the running file itself, whatever
        // path it was started by.
        playerLoader().LoadPlayerProjectExecutable(*mainWindow, QStringLiteral("/proc/self/exe"), folder);
        read = true;
    }
    if (read && plan.testRun)
        mainWindow->setWindowTitle(mainWindow->windowTitle() + QStringLiteral(" [Running]"));

    installTestScriptHook(); // before the first showing: it answers the special pages
    // Centred with the size the project gave it.
    mainWindow->CentreOnDesktop();
    // The first showing runs the page sequence.
    mainWindow->show();
    installTestHook(mainWindow);
    const int code = app.exec();
    playerProject().releasePages();
    delete mainWindow;
    return code;
}

int runDesigner(const StartupPlan &plan, QApplication &app)
{
    AppState &state = appState();
    state.Role = AppRole::Designer;
    state.ApplicationTitle = QStringLiteral("Menuloom");
    state.ExeFileName = plan.runningName;
    state.DesignerFolder = runningFolder(QCoreApplication::arguments().value(0));
    // The designer's forms are created here in the order of kDesignerForms
    // as they are built; without a main form there is nothing to run.
    Q_UNUSED(app);
    return 0;
}

} // namespace

int runRole(const StartupPlan &plan, int &argc, char **argv)
{
    QApplication app(argc, argv);
    // Stored text names classes, sounds and fonts: make all of them known
    // before any project is read.
    registerObjectClasses();
    initBuiltInSounds();
    installFontSubstitutes();
    if (plan.role == AppRole::Player) {
        QApplication::setApplicationName(QStringLiteral("AutoRun"));
        return runPlayer(plan, app);
    }
    QApplication::setApplicationName(QStringLiteral("Menuloom"));
    return runDesigner(plan, app);
}
