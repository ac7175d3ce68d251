// The entries of the engine module: the symbols the program looks up after
// loading it. The views are made here and deleted by the program; both
// share the one C++ runtime of the process.
#include "webengine/EngineView.h"
#include "webengine/FlashEngineView.h"

#define MENULOOM_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// Called once, right after loading and before any view is made: the engine
// takes our scheme only before it starts.
MENULOOM_MODULE_ENTRY void menuloom_engine_start()
{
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
