#pragma once
// A page test under a window manager (openbox, which the window-manager
// entries of CTest start on their X server), reading what the manager made
// of the pages from the X server over a connection of the test's own.
// Skipped on any other platform or without the manager.
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

#include <vector>

template <class PageFixture>
class UnderWindowManager : public PageFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
            qEnvironmentVariableIsEmpty("MENULOOM_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs a window manager on an X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        PageFixture::SetUp();
    }
    void TearDown() override
    {
        PageFixture::TearDown();
        if (display)
            XCloseDisplay(display);
    }

    // The 32-bit items of a window's property; empty when it has none.
    std::vector<unsigned long> property(Window window, const char *name, Atom type) const
    {
        return serverwindows::property(display, window, name, type);
    }

    Display *display = nullptr;
};
