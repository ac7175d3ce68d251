#include "webengine/WebEngineBrowser.h"

#include "webengine/EngineView.h"

void installWebEngineBrowsers()
{
    setBrowserViewFactory(makeEngineView);
}
