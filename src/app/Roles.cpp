#include "app/Roles.h"
#include "app/TestScript.h"

#include "objects/ObjectClasses.h"
#include "platform/BuiltInSounds.h"
#include "platform/Fonts.h"
#include "platform/MediaPlayback.h"
#include "objects/PageSurface.h"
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

// Test hooks, for process tests only. With MENULOOM_TEST_HOOK set, message
// boxes are printed as "box: <caption>: <text>" lines and answered "OK"
// instead of being shown. MENULOOM_TEST_HOOK=windows prints the title of
// every visible top-level window, one "window: " line each, and the names
// of the main window's page objects, one "object: " line each, once the
// event loop runs, and ends the program. MENULOOM_TEST_HOOK=geometry
// prints the main window's place and size as one "geometry: x y w h" line
// instead.
class PrintedBoxes : public seams::MessageBoxes {
public:
    seams::Answer show(const QString &text, const QString &caption, seams::Icon, seams::Buttons,
                       QWidget *) override
    {
        std::printf("box: %s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
        return seams::Answer::Ok;
    }
};

void installTestBoxes()
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_TEST_HOOK"))
        return;
    static PrintedBoxes boxes;
    seams::setMessageBoxes(&boxes);
}

void installTestHook(QWidget *mainWindow)
{
    const QByteArray hook = qgetenv("MENULOOM_TEST_HOOK");
    if (hook != "windows" && hook != "geometry")
        return;
    QPointer<QWidget> main(mainWindow);
    QTimer::singleShot(0, qApp, [main, hook] {
        if (hook == "geometry") {
            if (main)
                std::printf("geometry: %d %d %d %d\n", main->x(), main->y(), main->width(), main->height());
            std::fflush(stdout);
            QApplication::quit();
            return;
        }
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->isVisible())
                std::printf("window: %s\n", w->windowTitle().toUtf8().constData());
        if (PageSurface *page = pageSurfaceOf(main.data()))
            for (const QWidget *object : page->objects())
                std::printf("object: %s\n", object->objectName().toUtf8().constData());
        std::fflush(stdout);
        QApplication::quit();
    });
}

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
    installTestMediaTrace();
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
    seams::chooseMediaBackend();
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
