#pragma once
// What the benchmarks that are programs of their own share: how one ends
// when it cannot measure, the median of its rounds, and the table that
// holds its figures against their goals, whose count of goals not met is
// its exit code.
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
