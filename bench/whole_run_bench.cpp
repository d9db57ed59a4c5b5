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
#include <benchmark/benchmark.h>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

namespace {

enum class LensKind { defaultLens, everyType, oneType, empty };

void wholeRun(benchmark::State& state, LensKind kind, int width, int height, int threads, int typeIndex = 0) {
    PluginModule module = loadPluginModule("");
    module.setRenderThreads(threads);
    HostImage image;
    image.width = width;
    image.height = height;
    image.planes = 3;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 40);
    PluginHost host(module.entry);
    host.setImage(image);
    host.call(filterSelectorParameters);
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    if (kind == LensKind::everyType) {
        parameters.lens.count = 0;
        for (const ElementTypeInfo& t : kElementTypes) setDefaultElement(t.code, parameters.lens.elements[parameters.lens.count++]);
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
    // Every run flares the same picture, as a user's run meets a photo
    // that holds no flare yet; putting it back is not timed.
    const HostImage picture = image;
    for (auto _ : state) {
        parameters.showDialog = 0;
        if (host.runFilter(false) != 0) state.SkipWithError("the run failed");
        state.PauseTiming();
        host.setImage(picture);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * image.width * image.height);
    module.setRenderThreads(0);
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
