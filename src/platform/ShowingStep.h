#pragma once
// A step a window takes once the window system has been asked to show it,
// so that the boxes the step may raise stand over the window drawn: the
// window arms the step before it shows and runs it from its setVisible once
// it is shown. Should the window be shown some other way, the step runs
// from the event loop. An armed step runs once.
#include <functional>

class QObject;

class ShowingStep {
public:
    // Arms `step` for `window`, whose member this is; from the event loop it
    // runs unless it has run by then or the window is gone.
    void arm(QObject *window, std::function<void()> step);
    // Runs the armed step now, if there is one. The step may arm the next.
    void run();

private:
    std::function<void()> m_step;
};
