// The test build's hooks: the shipped program plus these.
#include "app/ProcessHooks.h"

#include "testhooks/DesignerHook.h"
#include "testhooks/PaintedHook.h"
#include "testhooks/ShotHook.h"
#include "testhooks/TestScript.h"

#include "RuntimeCache.h"

#include <QtGlobal>

#include <csignal>
#include <cstdio>

namespace {

// MENULOOM_TEST_PART_STEP=N kills the player at the Nth step of making a
// part of its runtime (the media or web part it unpacks when a page needs
// it); each step is told on the error output.
int g_partSteps = 0;
int g_killAtPartStep = 0;

void partStep(const char *name)
{
    ++g_partSteps;
    std::fprintf(stderr, "part step: %d %s\n", g_partSteps, name);
    if (g_partSteps == g_killAtPartStep)
        ::raise(SIGKILL);
}

void playerBeforeReading()
{
    installTestBoxes();
    installTestMediaTrace();
    if (qEnvironmentVariableIsSet("MENULOOM_TEST_PART_STEP")) {
        g_killAtPartStep = qEnvironmentVariableIntValue("MENULOOM_TEST_PART_STEP");
        mlrc_set_step_hook(partStep);
    }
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
