#include "app/Roles.h"
#include "app/TestScript.h"

#include "objects/ObjectClasses.h"
#include "platform/BuiltInSounds.h"
#include "platform/Fonts.h"
#include "player/AutoRunForm.h"
#include "player/PlayerLoader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>

QString runningFolder(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absolutePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2);
}

namespace {

// Test hook, for process tests only: MENULOOM_TEST_HOOK=windows prints the
// title of every visible top-level window, one "window: " line each, once
// the event loop runs, and ends the program.
void installTestHook()
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "windows")
        return;
    QTimer::singleShot(0, qApp, [] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->isVisible())
                std::printf("window: %s\n", w->windowTitle().toUtf8().constData());
        std::fflush(stdout);
        QApplication::quit();
    });
}

void centreOnDesktop(QWidget &w)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        w.move(area.center() - QPoint(w.width() / 2, w.height() / 2));
    }
}

int runPlayer(const StartupPlan &plan, QApplication &app)
{
    const QString folder = runningFolder(QString::fromLocal8Bit(QCoreApplication::arguments().value(0).toLocal8Bit()));
    AppState &state = appState();
    state.Role = AppRole::Player;
    state.ExeFileName = plan.runningName;
    state.PageList.clear();

    // The main page's window is the main form; closing it ends the program.
    auto *mainWindow = new TAutoRunForm;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    centreOnDesktop(*mainWindow);
    const QString icon = QDir(folder).filePath(QStringLiteral("autorun.ico"));
    if (QFileInfo(icon).isFile())
        mainWindow->setWindowIcon(QIcon(icon));

    bool read = false;
    const QString bin = QDir(folder).filePath(QStringLiteral("AutoRunSrc/autorun.bin"));
    const QString exe = QDir(folder).filePath(QString::fromLatin1(kPlayerName));
    if (QFileInfo(bin).isFile()) {
        playerLoader().LoadPlayerProjectFolder(*mainWindow, bin, folder);
        read = true;
    } else if (QFileInfo(exe).isFile()) {
        playerLoader().LoadPlayerProjectExecutable(*mainWindow, exe, folder);
        read = true;
    }
    if (read && plan.testRun)
        mainWindow->setWindowTitle(mainWindow->windowTitle() + QStringLiteral(" [Running]"));

    installTestScriptHook(); // before the first showing: it answers the special pages
    mainWindow->show();
    installTestHook();
    const int code = app.exec();
    delete mainWindow;
    return code;
}

int runDesigner(const StartupPlan &plan, QApplication &app)
{
    AppState &state = appState();
    state.Role = AppRole::Designer;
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
