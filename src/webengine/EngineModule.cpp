// The entry of the engine module: the one symbol the program looks up
// after loading it. The view is made here and deleted by the program; both
// share the one C++ runtime of the process.
#include "webengine/EngineView.h"

extern "C" __attribute__((visibility("default"))) BrowserView *menuloom_make_engine_view(QWidget *parent)
{
    return makeEngineView(parent).release();
}
