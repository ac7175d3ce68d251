// The web engine's tests: the engine set up as the player sets it up, then
// a QApplication on the offscreen platform (unless the environment chose
// one), then every test.
#include "webengine/WebEngineBrowser.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    prepareWebEngine();
    QApplication app(argc, argv);
    installWebEngineBrowsers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
