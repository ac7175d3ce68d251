/*
 * Plugs the engine's browser and Flash view makers into the player's factories.
 */
#include "webengine/WebEngineBrowser.h"

#include "webengine/EngineView.h"
#include "webengine/FlashEngineView.h"

void installWebEngineBrowsers()
{
    registerFlashScheme();
    setBrowserViewFactory(makeEngineView);
    setFlashViewFactory(makeFlashEngineView);
}
