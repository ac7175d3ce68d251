// The player on discs whose files are compressed bombs
// (tests/app/BombDiscs.h: a bomb as autorun.bin, as a page file, packed
// into the single executable, and a file of line breaks): the processor
// time and the peak memory of the whole run, start-up included, as the
// kernel counted them for the player's process, from its start to its end
// after the one error box. The same disc without a bomb is run beside them
// as the reference: what the start-up alone takes. Each case runs `rounds`
// times (3 unless given); the medians are held against the goals:
//
//   each bomb is refused within 2.5 s of processor time;
//   the player stays under 200 MiB at its peak.
//
// The player runs on the offscreen platform (the test build's hook prints
// its box and its windows and ends it), so no X server is needed. Run it by hand, never as a
// test:
//
//   build/bench/bench_bomb_refusal [rounds]
//
// The exit code is the number of goals not met.
#include "BenchGoals.h"
#include "BombDiscs.h"
#include "MeasuredRun.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchgoals::median;

[[noreturn]] void die(const QString &why) { benchgoals::die("bench_bomb_refusal", why); }

struct Case {
    const char *name;
    const bombdiscs::BombCase *bomb; // none: the reference
    std::vector<double> cpuSeconds;
    std::vector<double> peakMiB;
};

} // namespace

int main(int argc, char **argv)
{
    // The project is written with the program's own objects, which are
    // widgets; the benchmark itself shows nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir work;
    if (!work.isValid())
        die(QStringLiteral("no temporary folder"));
    const QString cd = QDir(work.path()).filePath(QStringLiteral("cd"));

    const std::vector<bombdiscs::BombCase> bombs = bombdiscs::cases();
    std::vector<Case> cases = {{"no bomb (the start-up alone)", nullptr, {}, {}}};
    for (const bombdiscs::BombCase &b : bombs)
        cases.push_back({b.what, &b, {}, {}});

    std::printf("%d rounds of each case, the player's whole run\n\n", rounds);
    std::printf("%-42s %-6s %14s %12s  %s\n", "", "round", "processor", "peak", "box");
    for (int round = 1; round <= rounds; ++round) {
        for (Case &c : cases) {
            QString error;
            if (!bombdiscs::layOut(cd, QStringLiteral(MENULOOM_PROGRAM), c.bomb, &error))
                die(error);
            const ChildRun run = runMeasured(
                QDir(cd).filePath(QStringLiteral("autorun.exe")),
                {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("MENULOOM_TEST_HOOK=windows")});
            if (!run.finished || run.crashed)
                die(QStringLiteral("%1: the player %2:\n%3")
                        .arg(QString::fromLatin1(c.name),
                             run.crashed ? QStringLiteral("crashed") : QStringLiteral("did not end"), run.output));
            // A bomb's run is only a refusal when its box is the one the
            // player gives for it.
            QString box = QStringLiteral("none");
            for (const QString &line : run.output.split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("box: ")))
                    box = c.bomb && line.startsWith(c.bomb->boxStart) ? QStringLiteral("the bomb's") : line;
            if (c.bomb && box != QLatin1String("the bomb's"))
                die(QStringLiteral("%1: not refused (%2)").arg(QString::fromLatin1(c.name), box));
            c.cpuSeconds.push_back(run.cpuSeconds);
            c.peakMiB.push_back(double(run.peakKiB) / 1024);
            std::printf("%-42s %-6d %12.2f s %8.0f MiB  %s\n", c.name, round, run.cpuSeconds,
                        double(run.peakKiB) / 1024, box.toLocal8Bit().constData());
            std::fflush(stdout);
        }
    }

    benchgoals::GoalTable table(58);
    table.figure("no bomb: processor time", median(cases[0].cpuSeconds), 2, "s");
    table.figure("no bomb: peak memory", median(cases[0].peakMiB), 0, "MiB");
    for (size_t i = 1; i < cases.size(); ++i) {
        const double seconds = median(cases[i].cpuSeconds);
        const double peak = median(cases[i].peakMiB);
        table.goal(std::string(cases[i].name) + ": processor time", seconds, "s", seconds <= 2.5, "<= 2.5 s");
        table.goal(std::string(cases[i].name) + ": peak memory", peak, "MiB", peak < 200, "< 200 MiB");
    }
    return table.finish();
}
