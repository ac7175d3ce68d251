// The entries of the engine module: the symbols the program looks up after
// loading it. The views are made here and deleted by the program; both
// share the one C++ runtime of the process.
#include "webengine/EngineView.h"
#include "webengine/FlashEngineView.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#define MENULOOM_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// Called once, on the main thread, right after loading and before any view
// is made: the engine takes our scheme only before it starts, and the views
// draw on Qt Quick's software scene graph (the engine's GPU is off), so no
// OpenGL context is made and no OpenGL driver is needed. Set here rather
// than in the environment, which the programs a menu starts would inherit.
MENULOOM_MODULE_ENTRY void menuloom_engine_start()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    registerFlashScheme();
}

MENULOOM_MODULE_ENTRY BrowserView *menuloom_make_engine_view(QWidget *parent)
{
    return makeEngineView(parent).release();
}

MENULOOM_MODULE_ENTRY FlashView *menuloom_make_flash_view(QWidget *parent)
{
    return makeFlashEngineView(parent).release();
}
