/*
 * Checks how planStartup turns a program path and an argument list into a role and the testRun and
 * converter flags. Two tests feed it tables of cases, printing the input of a row whose expected
 * value is missed; the other two pin how tokens depend on the role and what a repeat does.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

namespace {

struct RoleCase {
    const char *program;
    AppRole role;
};

TEST(StartupPlan, RoleByFileNameInAnyCase)
{
    // The name after the last slash must match whole: "/media/cd/AutoRun.EXE" gives Player, but
    // "autorun.exe/", with nothing after its slash, gives None.
    const RoleCase cases[] = {
        {"Menuloom.exe", AppRole::Designer},
        {"/opt/x/MENULOOM.EXE", AppRole::Designer},
        {"menuloom.Exe", AppRole::Designer},
        {"autorun.exe", AppRole::Player},
        {"/media/cd/AutoRun.EXE", AppRole::Player},
        {"AUTORUN.exe", AppRole::Player},
        {"autorun (2).exe", AppRole::None},
        {"autorun", AppRole::None},
        {"Menuloom.exe.bak", AppRole::None},
        {"Menuloom", AppRole::None},
        {"autorun.exe/", AppRole::None},
        {"xautorun.exe", AppRole::None},
        {"", AppRole::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(planStartup(QString::fromLatin1(c.program), {}).role, c.role) << c.program;
}

struct TokenCase {
    const char *argument;
    bool counts;
};

TEST(StartupPlan, TokensCountOnlyAsWholeArgumentsInAnyCase)
{
    // The false rows are near misses, so trimming spaces, dropping a leading dash or matching a
    // prefix would fail here.
    const TokenCase testRun[] = {
        {"9876qxtrun5432", true},   {"9876QXTRUN5432", true}, {"9876QxTrun5432", true},
        {"-9876qxtrun5432", false}, {"/9876qxtrun5432", false}, {"9876qxtrun5432 ", false},
        {" 9876qxtrun5432", false}, {"9876qxtrun543", false},
    };
    for (const auto &c : testRun) {
        // The token comes second, so looking at the first argument alone would fail.
        const auto plan = planStartup(QStringLiteral("autorun.exe"), {QStringLiteral("other"), QString::fromLatin1(c.argument)});
        EXPECT_EQ(plan.testRun, c.counts) << c.argument;
        EXPECT_FALSE(plan.converter);
    }
    const TokenCase converter[] = {
        {"convertconvertconvert5160", true}, {"CONVERTCONVERTCONVERT5160", true},
        {"-convertconvertconvert5160", false}, {"convertconvertconvert5160 ", false},
    };
    for (const auto &c : converter) {
        // Run as Menuloom.exe because this token has no effect under the Player role.
        const auto plan = planStartup(QStringLiteral("Menuloom.exe"), {QString::fromLatin1(c.argument)});
        EXPECT_EQ(plan.converter, c.counts) << c.argument;
        EXPECT_FALSE(plan.testRun);
    }
}

TEST(StartupPlan, TokenUnderTheOtherRoleHasNoEffect)
{
    EXPECT_FALSE(planStartup(QStringLiteral("Menuloom.exe"), {QStringLiteral("9876qxtrun5432")}).testRun);
    EXPECT_FALSE(planStartup(QStringLiteral("autorun.exe"), {QStringLiteral("convertconvertconvert5160")}).converter);
}

TEST(StartupPlan, TokenTwiceActsOnce)
{
    // Either spelling counts alone; a flag toggled per match would end false.
    const auto plan = planStartup(QStringLiteral("autorun.exe"),
                                  {QStringLiteral("9876qxtrun5432"), QStringLiteral("9876QXTRUN5432")});
    EXPECT_TRUE(plan.testRun);
}

} // namespace
