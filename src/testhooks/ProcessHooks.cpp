// The test build's hooks: the shipped program plus these.
#include "app/ProcessHooks.h"

#include "testhooks/DesignerHook.h"
#include "testhooks/PaintedHook.h"
#include "testhooks/ShotHook.h"
#include "testhooks/TestScript.h"

namespace {

void playerBeforeReading()
{
    installTestBoxes();
    installTestMediaTrace();
}

void playerBeforeShowing(QWidget *mainWindow)
{
    installTestScriptHook(); // it answers the special pages of the first showing
    installPaintedHook(mainWindow);
}

void playerShown(QWidget *mainWindow)
{
    installTestHook(mainWindow);
    installShotHook(mainWindow);
}

const ProcessHooks kHooks{playerBeforeReading, playerBeforeShowing, playerShown, installDesignerHook};

} // namespace

const ProcessHooks *processHooks()
{
    return &kHooks;
}
