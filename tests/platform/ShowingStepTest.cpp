#include "platform/ShowingStep.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with its step.
struct Window : QObject {
    ShowingStep step;
};

void runEventLoop() { QCoreApplication::sendPostedEvents(); }

// Shown through setVisible: the step runs there, once, and the event loop
// does not run it again.
TEST(ShowingStep, RunsOnceWhenTheWindowIsShown)
{
    Window window;
    int runs = 0;
    window.step.arm(&window, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0) << "armed only";
    window.step.run();
    EXPECT_EQ(runs, 1);
    runEventLoop();
    window.step.run();
    EXPECT_EQ(runs, 1);
}

// Shown some other way: the event loop runs the step, once.
TEST(ShowingStep, RunsFromTheEventLoopOtherwise)
{
    Window window;
    int runs = 0;
    window.step.arm(&window, [&runs] { ++runs; });
    runEventLoop();
    EXPECT_EQ(runs, 1);
    window.step.run();
    runEventLoop();
    EXPECT_EQ(runs, 1);
}

TEST(ShowingStep, DoesNotRunForAWindowThatIsGone)
{
    auto window = std::make_unique<Window>();
    int runs = 0;
    window->step.arm(window.get(), [&runs] { ++runs; });
    window.reset();
    runEventLoop();
    EXPECT_EQ(runs, 0);
}

// A step that arms the next (a page shown again while its content comes):
// the next runs once, from the event loop.
TEST(ShowingStep, AStepMayArmTheNext)
{
    Window window;
    int first = 0, next = 0;
    window.step.arm(&window, [&] {
        ++first;
        window.step.arm(&window, [&next] { ++next; });
    });
    window.step.run();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(next, 0);
    runEventLoop();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(next, 1);
}

} // namespace
