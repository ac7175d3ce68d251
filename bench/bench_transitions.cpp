// Frames per second of composing transition frames at 640 x 480, one
// benchmark per family, then every effect timed alone with the slowest
// named: a frame has to be ready well within the default delay of 40 ms
// between frames, on one core. The exit code is the number of goals not
// met.
#include "BenchGoals.h"

#include "platform/Transitions.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const QSize kSize(640, 480);

QImage picture(bool second)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, kSize.width(), kSize.height());
    g.setColorAt(0, second ? QColor(20, 60, 160) : QColor(250, 200, 60));
    g.setColorAt(1, second ? QColor(40, 180, 220) : QColor(200, 60, 30));
    p.fillRect(image.rect(), g);
    return image;
}

const QImage &from()
{
    static const QImage image = picture(false);
    return image;
}

const QImage &to()
{
    static const QImage image = picture(true);
    return image;
}

std::vector<int> stylesOf(transitions::Family family)
{
    std::vector<int> styles;
    for (int s = 1; s <= transitions::Count; ++s)
        if (transitions::familyOf(s) == family)
            styles.push_back(s);
    return styles;
}

// Transitions of every effect of the family in turn, as the slide show
// runs them: 25 frames of one effect (its default step of 4 percent), then
// the next effect.
void composeFamily(benchmark::State &state)
{
    const auto family = transitions::Family(state.range(0));
    const std::vector<int> styles = stylesOf(family);
    int progress = 4;
    size_t next = 0;
    for (auto _ : state) {
        QImage frame = transitions::compose(styles[next], progress, from(), to());
        benchmark::DoNotOptimize(frame.constBits());
        progress += 4;
        if (progress > 100) {
            progress = 4;
            next = (next + 1) % styles.size();
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(transitions::familyName(family));
}

void registerFamilies()
{
    for (int f = 0; f <= int(transitions::Family::RandomBars); ++f)
        benchmark::RegisterBenchmark("compose/family", composeFamily)->Arg(f)->Unit(benchmark::kMillisecond);
}

// Every effect alone: the mean time of a frame over a spread of progress,
// the first frame (which does the most work) included; the slowest
// effect's time.
double reportSlowestEffect()
{
    using clock = std::chrono::steady_clock;
    int worst = 0;
    double worstMs = 0;
    for (int s = 1; s <= transitions::Count; ++s) {
        const auto start = clock::now();
        constexpr int frames = 10;
        for (int i = 0; i < frames; ++i) {
            QImage frame = transitions::compose(s, 5 + i * 10, from(), to());
            benchmark::DoNotOptimize(frame.constBits());
        }
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count() / frames;
        if (ms > worstMs)
            worstMs = ms, worst = s;
    }
    std::printf("slowest effect: %s, %.2f ms a frame at 640 x 480 (default delay 40 ms)\n",
                transitions::name(worst), worstMs);
    return worstMs;
}

} // namespace

int main(int argc, char **argv)
{
    registerFamilies();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double slowest = reportSlowestEffect();
    benchgoals::GoalTable table(52);
    table.goal("the slowest effect's frame at 640 x 480", slowest, "ms", slowest < 40, "< 40 ms");
    return table.finish();
}
