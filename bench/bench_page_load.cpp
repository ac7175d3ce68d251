// Loading pages of many labels into page windows, as the player does: each
// page's object file is parsed, its objects made, then placed and stacked.
// A page holds at most MaxPageObjects (2,000) objects. The time per object
// ("us_per_object") must stay flat as a page grows, from 125 labels to the
// most a page holds, and as a project grows, from one page of 1,000 labels
// to 16,000 labels on pages of 2,000 (each page in a window of its own,
// all kept until the last is loaded, as the player keeps the pages it has
// built): within 2x from the smallest to the largest. A page that does not
// load ends the benchmark. The exit code is the number of goals not met.
//
//   build/bench/bench_page_load
#include "BenchGoals.h"

#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "player/AutoRunForm.h"
#include "storage/ProjectFile.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The inflated object file of a page of `count` labels.
QByteArray labelPage(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        text += "object Label" + n + ": TMLabel\r\n"
                "  Left = " + QByteArray::number((i * 7) % 600) + "\r\n"
                "  Top = " + QByteArray::number((i * 13) % 400) + "\r\n"
                "  Width = 60\r\n"
                "  Height = 16\r\n"
                "  Caption = 'Label " + n + "'\r\n"
                "  CommentName = 'Label" + n + "'\r\n"
                "end\r\n\r\n";
    }
    return text;
}

// The microseconds per object of each run, by its labels in all.
std::map<int, double> g_usPerObject;

// `labels` in all, on pages of at most MaxPageObjects.
void BM_LoadLabelPages(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<QByteArray> pages;
    for (int left = count; left > 0; left -= MaxPageObjects)
        pages.push_back(labelPage(std::min(left, MaxPageObjects)));
    const ReaderPolicy policy = ReaderPolicy::playerFolder();
    QElapsedTimer clock;
    qint64 nanoseconds = 0;
    qint64 loads = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<TAutoRunForm>> windows;
        clock.start();
        for (const QByteArray &text : pages) {
            windows.push_back(std::make_unique<TAutoRunForm>());
            std::vector<ObjectBlock> blocks;
            PreparedObjects prepared;
            ProjectError error;
            if (!parseObjectFile(text, QStringLiteral("MainPage"), &blocks, &error) ||
                !prepareObjects(blocks, QStringLiteral("MainPage"), &prepared, &error)) {
                state.SkipWithError(error.message().toUtf8().constData());
                benchgoals::die("bench_page_load", QStringLiteral("a page of %1 labels does not load: %2")
                                                       .arg(std::min(count, MaxPageObjects))
                                                       .arg(error.message()));
            }
            placeObjects(*windows.back(), prepared, policy);
        }
        nanoseconds += clock.nsecsElapsed();
        ++loads;
        state.PauseTiming();
        windows.clear();
        state.ResumeTiming();
    }
    g_usPerObject[count] = double(nanoseconds) / 1000.0 / double(loads * count);
    state.counters["us_per_object"] = g_usPerObject[count];
    state.counters["pages"] = double(pages.size());
}

BENCHMARK(BM_LoadLabelPages)
    ->Arg(125)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(MaxPageObjects)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerObjectClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_usPerObject.size() < 6)
        return 0; // a filter left some out: no goals
    benchgoals::GoalTable table(62);
    const double pageGrows = g_usPerObject[MaxPageObjects] / g_usPerObject[125];
    const double projectGrows = g_usPerObject[16000] / g_usPerObject[1000];
    table.goal("time per object: a page of 2,000 labels / one of 125", pageGrows, "x", pageGrows <= 2, "<= 2 x");
    table.goal("time per object: 16,000 labels on 8 pages / 1,000 on one", projectGrows, "x", projectGrows <= 2,
               "<= 2 x");
    return table.finish();
}
