// Whole filter runs as a host makes them, through our host: the default
// lens, and a lens of every element type, over 4000 x 3000 and 8000 x 6000
// RGB images, tiled as the driver does, on one thread and on every hardware
// thread (the argument: 1, or 0 for all); and each element type alone over
// 4000 x 3000 on one thread and on all, for the speed-up per type. Each run
// starts from the same flat picture. An empty lens gives what a run costs
// beside the rendering (the host's buffers, the copy of the source). The
// CPU column is the time of every thread of the process, the workers'
// short yielding wait between pieces included (so it overstates the work;
// an instruction count, for example under callgrind, does not).
//
// The SpeedUp benchmarks take a run on one thread and a run on all threads
// in turn and report their ratio: on a machine whose speed drifts (a shared
// virtual machine can change by half within a minute), runs taken minutes
// apart measure the drift as much as the threads.
#include <benchmark/benchmark.h>

#include <chrono>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

namespace {

enum class LensKind { defaultLens, everyType, oneType, empty };

// A host holding a flat picture and the module's parameter block set up
// for one kind of lens.
struct WholeRunSetup {
    PluginModule module = loadPluginModule("");
    HostImage picture;
    PluginHost host{module.entry};

    WholeRunSetup(LensKind kind, int width, int height, int typeIndex, benchmark::State& state) {
        picture.width = width;
        picture.height = height;
        picture.planes = 3;
        picture.pixels.assign(static_cast<size_t>(width) * height * 3, 40);
        host.setImage(picture);
        host.call(filterSelectorParameters);
        FilterParameters& parameters = this->parameters();
        if (kind == LensKind::everyType) {
            parameters.lens.count = 0;
            for (const ElementTypeInfo& t : kElementTypes)
                setDefaultElement(t.code, parameters.lens.elements[parameters.lens.count++]);
            parameters.centerFracX = 0.08f;  // near a border, so every type draws
            parameters.centerFracY = 0.2f;
        } else if (kind == LensKind::empty) {
            parameters.lens.count = 0;
        } else if (kind == LensKind::oneType) {
            const ElementTypeInfo& t = kElementTypes[typeIndex];
            state.SetLabel(t.listText);
            parameters.lens.count = 1;
            setDefaultElement(t.code, parameters.lens.elements[0]);
            parameters.centerFracX = t.code == kApertureReflection ? 0.0f : 0.3f;
            parameters.centerFracY = 0.35f;
        }
    }
    ~WholeRunSetup() { module.setRenderThreads(0); }

    FilterParameters& parameters() { return *static_cast<FilterParameters*>(host.parameters()); }

    // One run on `threads` threads (0: all); false when it failed.
    bool run(int threads) {
        module.setRenderThreads(threads);
        parameters().showDialog = 0;
        return host.runFilter(false) == 0;
    }
    // Every run flares the same picture, as a user's run meets a photo
    // that holds no flare yet.
    void restore() { host.setImage(picture); }
};

void wholeRun(benchmark::State& state, LensKind kind, int width, int height, int threads, int typeIndex = 0) {
    WholeRunSetup setup(kind, width, height, typeIndex, state);
    for (auto _ : state) {
        if (!setup.run(threads)) state.SkipWithError("the run failed");
        state.PauseTiming();  // putting the picture back is not timed
        setup.restore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

// The speed-up of all threads over one, with the two runs taken in turn
// (in alternating order), so that a machine whose speed drifts from
// second to second slows both alike. Reports each side's mean time and
// their ratio; the iteration time is that of the pair.
void pairedSpeedUp(benchmark::State& state, LensKind kind, int width, int height, int typeIndex = 0) {
    using Clock = std::chrono::steady_clock;
    WholeRunSetup setup(kind, width, height, typeIndex, state);
    Clock::duration one{}, all{};
    bool allFirst = false;
    for (auto _ : state) {
        Clock::duration taken[2];
        for (int side = 0; side < 2; ++side) {
            const bool onAll = (side == 0) == allFirst;
            const auto started = Clock::now();
            if (!setup.run(onAll ? 0 : 1)) state.SkipWithError("the run failed");
            taken[onAll ? 1 : 0] = Clock::now() - started;
            setup.restore();
        }
        one += taken[0];
        all += taken[1];
        allFirst = !allFirst;
        state.SetIterationTime(std::chrono::duration<double>(taken[0] + taken[1]).count());
    }
    const double n = static_cast<double>(state.iterations());
    const double oneMs = std::chrono::duration<double, std::milli>(one).count() / n;
    const double allMs = std::chrono::duration<double, std::milli>(all).count() / n;
    state.counters["one_thread_ms"] = oneMs;
    state.counters["all_threads_ms"] = allMs;
    state.counters["speed_up"] = allMs > 0 ? oneMs / allMs : 0;
}

}  // namespace

static void BM_DefaultLensWholeRun4000x3000(benchmark::State& state) {
    wholeRun(state, LensKind::defaultLens, 4000, 3000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DefaultLensWholeRun4000x3000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_EveryTypeWholeRun4000x3000(benchmark::State& state) {
    wholeRun(state, LensKind::everyType, 4000, 3000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EveryTypeWholeRun4000x3000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_EmptyLensWholeRun4000x3000(benchmark::State& state) {
    wholeRun(state, LensKind::empty, 4000, 3000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EmptyLensWholeRun4000x3000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_DefaultLensWholeRun8000x6000(benchmark::State& state) {
    wholeRun(state, LensKind::defaultLens, 8000, 6000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DefaultLensWholeRun8000x6000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_EveryTypeWholeRun8000x6000(benchmark::State& state) {
    wholeRun(state, LensKind::everyType, 8000, 6000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EveryTypeWholeRun8000x6000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Arguments: the type's index in the type table, then the thread count.
static void BM_OneTypeWholeRun4000x3000(benchmark::State& state) {
    wholeRun(state, LensKind::oneType, 4000, 3000, static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_OneTypeWholeRun4000x3000)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kElementTypeCount - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The speed-up goals, each pair of runs taken in turn: the default lens
// and the every-type lens at both sizes, and each type alone.
static void BM_SpeedUpDefaultLens(benchmark::State& state) {
    pairedSpeedUp(state, LensKind::defaultLens, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_SpeedUpDefaultLens)->Args({4000, 3000})->Args({8000, 6000})->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_SpeedUpEveryType(benchmark::State& state) {
    pairedSpeedUp(state, LensKind::everyType, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_SpeedUpEveryType)->Args({4000, 3000})->Args({8000, 6000})->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument: the type's index in the type table; 4000 x 3000.
static void BM_SpeedUpOneType(benchmark::State& state) {
    pairedSpeedUp(state, LensKind::oneType, 4000, 3000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SpeedUpOneType)->DenseRange(0, kElementTypeCount - 1, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
