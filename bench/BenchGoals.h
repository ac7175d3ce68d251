#pragma once
// What the benchmarks that are programs of their own share: how one ends
// when it cannot measure, whether a player's run painted its page, the
// median of its rounds, and the table that holds its figures against their
// goals, whose count of goals not met is its exit code.
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace benchgoals {

// Ends the benchmark `bench` for `why`, with the exit code 100 that no
// count of goals can be.
[[noreturn]] inline void die(const char *bench, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", bench, why.toLocal8Bit().constData());
    std::exit(100);
}

// The first line of what a program printed that begins with `start`, or
// empty.
inline std::string lineStarting(const std::string &printed, const char *start)
{
    for (size_t from = 0; from < printed.size();) {
        size_t end = printed.find('\n', from);
        if (end == std::string::npos)
            end = printed.size();
        if (printed.compare(from, std::strlen(start), start) == 0)
            return printed.substr(from, end - from);
        from = end + 1;
    }
    return {};
}

// Why a player's run under MENULOOM_TEST_HOOK=painted did not paint the
// page it was to show, from what it printed: a box (a refusal, or any
// other), no "painted" or "objects: " line, or another count of objects
// than `objects` (any count but 0 when `objects` is negative). Empty when
// it painted the page.
inline QString notThePage(const std::string &printed, int objects)
{
    if (const std::string box = lineStarting(printed, "box: "); !box.empty())
        return QString::fromStdString(box);
    const std::string told = lineStarting(printed, "objects: ");
    if (lineStarting(printed, "painted").empty() || told.empty())
        return QStringLiteral("it never painted the page; it printed: %1").arg(QString::fromStdString(printed));
    const int shown = std::atoi(told.c_str() + 9);
    if (objects < 0 ? shown == 0 : shown != objects)
        return QStringLiteral("its page showed %1 objects, not %2")
            .arg(shown)
            .arg(objects < 0 ? QStringLiteral("some") : QString::number(objects));
    return {};
}

// The median of the rounds' figures; -1 when there are none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The figures of a benchmark, one a row under a heading, with the goal each
// is held against where it has one; the names stand in a column `width`
// wide.
class GoalTable {
public:
    explicit GoalTable(int width) : m_width(width)
    {
        std::printf("\n%-*s %12s %12s\n", m_width, "", "figure", "goal");
    }

    // A figure without a goal, with `decimals` places.
    void figure(const std::string &what, double value, int decimals, const char *unit) const
    {
        std::printf("%-*s %8.*f %s\n", m_width, what.c_str(), decimals, value, unit);
    }
    // A figure held against its goal (`goal` says it), `met` or not.
    void goal(const std::string &what, double value, const char *unit, bool met, const char *goal)
    {
        std::printf("%-*s %8.2f %-3s %12s  %s\n", m_width, what.c_str(), value, unit, goal, met ? "met" : "not met");
        m_missed += met ? 0 : 1;
    }
    // The last line, and the count of goals not met.
    int finish() const
    {
        std::printf("goals not met: %d\n", m_missed);
        return m_missed;
    }

private:
    int m_width;
    int m_missed = 0;
};

} // namespace benchgoals
