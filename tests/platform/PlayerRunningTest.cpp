#include "platform/PlayerRunning.h"

#include "FakeSeams.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerRunning, OnlyTheExactNameCounts)
{
    struct Case {
        QStringList running;
        bool expected;
    };
    const Case cases[] = {
        {{"bash", "autorun.exe", "Menuloom.exe"}, true},
        {{"AutoRun.exe"}, false},
        {{"AUTORUN.EXE", "autorun.exe.bak", "xautorun.exe"}, false},
        {{}, false},
    };
    seams::FakeSeams fakes;
    for (const Case &c : cases) {
        fakes.processes.names = c.running;
        EXPECT_EQ(IsPlayerRunning(), c.expected) << c.running.join(',').toStdString();
    }
}

} // namespace
