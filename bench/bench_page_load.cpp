// Loading one page of many labels into a page window, as the player does:
// the object file is parsed, its objects made, then placed and stacked.
// The time per object ("us_per_object") must stay flat from 1,000 to 16,000
// labels: within 2x from the smallest page to the largest.
//
//   build/bench/bench_page_load
#include "objects/ObjectClasses.h"
#include "objects/ProjectReader.h"
#include "player/AutoRunForm.h"
#include "storage/ProjectFile.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>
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

void BM_LoadLabelPage(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray text = labelPage(count);
    const ReaderPolicy policy = ReaderPolicy::playerFolder();
    QElapsedTimer clock;
    qint64 nanoseconds = 0;
    qint64 loads = 0;
    for (auto _ : state) {
        clock.start();
        auto window = std::make_unique<TAutoRunForm>();
        std::vector<ObjectBlock> blocks;
        PreparedObjects prepared;
        ProjectError error;
        if (!parseObjectFile(text, QStringLiteral("MainPage"), &blocks, &error) ||
            !prepareObjects(blocks, QStringLiteral("MainPage"), &prepared, &error)) {
            state.SkipWithError(error.message().toUtf8().constData());
            return;
        }
        placeObjects(*window, prepared, policy);
        nanoseconds += clock.nsecsElapsed();
        ++loads;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = double(nanoseconds) / 1000.0 / double(loads * count);
}

BENCHMARK(BM_LoadLabelPage)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    return 0;
}
