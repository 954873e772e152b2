// One engine frame on the headless software renderer, on the heavy stage of
// heavy_stage.h: 300 shown objects (a background, pictures, wrapped texts, playing
// sprites) with 50 tweens kept running. Frame = update + draw; Update and Draw alone
// give the share of each; SmallChange is the same stage standing still but for one
// object, drawn only where it changed.
#include <benchmark/benchmark.h>

#include "engine/clock.h"
#include "engine/display.h"
#include "engine/platform.h"
#include "heavy_stage.h"

namespace {

using heavy_stage::keepTweensRunning;

void BM_Frame(benchmark::State& state) {
    heavy_stage::build();
    for (auto _ : state) {
        keepTweensRunning();
        engine::advance(engine::kFrameMs);
        engine::drawFrame();
    }
    state.counters["tweens"] = static_cast<double>(engine::runningTweens());
}

void BM_Update(benchmark::State& state) {
    heavy_stage::build();
    for (auto _ : state) {
        keepTweensRunning();
        engine::advance(engine::kFrameMs);
    }
}

void BM_Draw(benchmark::State& state) {
    heavy_stage::build();
    for (auto _ : state) engine::drawFrame();
}

// The stage standing still but for one object that moves a unit each frame: the
// frame is drawn only where that object was and is.
void BM_SmallChange(benchmark::State& state) {
    heavy_stage::build();
    engine::drawFrame();
    engine::DisplayObject& moved = heavy_stage::lastObject();
    float step = 1;
    const engine::FrameCounts before = engine::frameCounts();
    for (auto _ : state) {
        moved.x += step;
        step = -step;
        engine::drawFrameIfChanged();
    }
    // Per frame: the share drawn only where it changed, and the output pixels drawn.
    const engine::FrameCounts& after = engine::frameCounts();
    state.counters["partial"] = benchmark::Counter(static_cast<double>(after.partial - before.partial),
                                                   benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(after.redrawnPixels - before.redrawnPixels),
                                                  benchmark::Counter::kAvgIterations);
}

// Ten repetitions; the aggregates (mean, median, stddev) tell a noisy machine from a slow frame.
// The whole draw first, on the stage as built: the same draw as story-bench's yardstick,
// whatever the tweens of the frame benchmark, however many its iterations, would leave.
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmallChange)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
