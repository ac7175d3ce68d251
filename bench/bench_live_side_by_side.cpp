// A film beside a browser and beside a Flash movie, in the real player on
// the X server (tests/support/SideBySide.h): how soon the browser's page
// and the movie show, alone and beside the playing film, and how many
// distinct frames of the film reach the screen a second over three seconds
// from its first, alone and beside each of them. Each case runs `rounds`
// times (3 unless given); the medians are held against the goals:
//
//   the page and the movie beside the film show within 1.5 times what they
//   take alone;
//   the film shows at least 20 of its 25 frames a second, alone and beside
//   either.
//
// Run it on an X server, by hand or from a script, never as a test; the
// project's own script starts one:
//
//   tests/on-x-server.sh 1280x1024x24 build/bench/bench_live_side_by_side [rounds]
//
// The film is written with ffmpeg, which scripts/packages.sh installs. The
// exit code is the number of goals not met.
#include "BenchGoals.h"
#include "SideBySide.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace sidebyside;

using benchgoals::median;

[[noreturn]] void die(const QString &why) { benchgoals::die("bench_live_side_by_side", why); }

struct Case {
    const char *name;
    bool film;
    Beside beside;
    std::vector<double> otherShownMs; // a run whose page or movie never showed counts as -1
    std::vector<double> framesPerSecond;
};

} // namespace

int main(int argc, char **argv)
{
    // The menus are made with the program's own objects, which are widgets;
    // the benchmark itself shows nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        die(QStringLiteral("no X server: start it under one (tests/on-x-server.sh 1280x1024x24 %1)")
                .arg(QString::fromLocal8Bit(argv[0])));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    QTemporaryDir work;
    if (!work.isValid())
        die(QStringLiteral("no temporary folder"));
    const QString filmFile = work.filePath(QStringLiteral("film.mp4"));
    QString error;
    if (!makeFilm(filmFile, &error))
        die(error);

    std::vector<Case> cases = {{"browser alone", false, Beside::Browser, {}, {}},
                               {"Flash movie alone", false, Beside::Flash, {}, {}},
                               {"film alone", true, Beside::Nothing, {}, {}},
                               {"film beside the browser", true, Beside::Browser, {}, {}},
                               {"film beside the Flash movie", true, Beside::Flash, {}, {}}};
    std::printf("%d rounds of each case, times from the player's start\n\n", rounds);
    std::printf("%-30s %-6s %16s %16s %16s\n", "", "round", "page/movie shown", "film shown", "film frames/s");
    for (int round = 1; round <= rounds; ++round) {
        // Round by round, so that a machine that grows busier meanwhile
        // weighs on every case alike.
        for (Case &c : cases) {
            QTemporaryDir cd;
            if (!cd.isValid() || !publish(cd.path(), QStringLiteral(MENULOOM_PROGRAM), filmFile, c.film, c.beside, &error))
                die(error);
            const Timing t = watch(cd.path(), c.film, c.beside, 3000);
            if (c.beside != Beside::Nothing)
                c.otherShownMs.push_back(double(t.otherShownMs));
            if (c.film)
                c.framesPerSecond.push_back(t.filmShownMs >= 0 ? t.framesPerSecond : 0);
            // "-" where the case has no such window, "never" where it had
            // one that did not show.
            auto when = [](bool has, qint64 ms) {
                if (!has)
                    return std::string("-");
                return ms < 0 ? std::string("never") : std::to_string(ms) + " ms";
            };
            char rate[32] = "-";
            if (c.film)
                std::snprintf(rate, sizeof rate, "%.1f", t.filmShownMs >= 0 ? t.framesPerSecond : 0.0);
            std::printf("%-30s %-6d %16s %16s %16s\n", c.name, round,
                        when(c.beside != Beside::Nothing, t.otherShownMs).c_str(), when(c.film, t.filmShownMs).c_str(),
                        rate);
            std::fflush(stdout);
        }
    }

    // The goals, on the medians.
    auto shown = [&cases](const char *name) {
        for (const Case &c : cases)
            if (qstrcmp(c.name, name) == 0)
                return median(c.otherShownMs);
        return -1.0;
    };
    auto rate = [&cases](const char *name) {
        for (const Case &c : cases)
            if (qstrcmp(c.name, name) == 0)
                return median(c.framesPerSecond);
        return -1.0;
    };
    benchgoals::GoalTable table(52);
    const double browserAlone = shown("browser alone");
    const double movieAlone = shown("Flash movie alone");
    const double browserBeside = shown("film beside the browser");
    const double movieBeside = shown("film beside the Flash movie");
    table.figure("browser's page alone: shown after", browserAlone, 0, "ms");
    table.figure("browser's page beside the film: shown after", browserBeside, 0, "ms");
    table.figure("Flash movie alone: shown after", movieAlone, 0, "ms");
    table.figure("Flash movie beside the film: shown after", movieBeside, 0, "ms");
    const bool browserTimes = browserAlone > 0 && browserBeside >= 0;
    const bool movieTimes = movieAlone > 0 && movieBeside >= 0;
    const double browserRatio = browserTimes ? browserBeside / browserAlone : -1;
    const double movieRatio = movieTimes ? movieBeside / movieAlone : -1;
    table.goal("browser's page beside the film / alone", browserRatio, "x", browserTimes && browserRatio <= 1.5,
               "<= 1.5 x");
    table.goal("Flash movie beside the film / alone", movieRatio, "x", movieTimes && movieRatio <= 1.5, "<= 1.5 x");
    for (const char *name : {"film alone", "film beside the browser", "film beside the Flash movie"}) {
        const double r = rate(name);
        table.goal(std::string(name) + ": distinct frames a second", r, "/s", r >= 20, ">= 20 /s");
    }
    return table.finish();
}
