// A whole filter run as a host makes it: the default lens rendered into a
// 4000 x 3000 RGB image through our host, tiled as the driver does.
#include <benchmark/benchmark.h>

#include "../plugin/model/element_defaults.h"
#include "../plugin/model/element_types.h"
#include "../plugin/model/filter_parameters.h"
#include "../pluginhost/plugin_host.h"
#include "../pluginhost/plugin_module.h"

namespace {

// Runs the lens the block holds (or, with everyType, one element of each
// type) over a 4000 x 3000 RGB image through our host.
void wholeRun(benchmark::State& state, bool everyType) {
    PluginModule module = loadPluginModule("");
    HostImage image;
    image.width = 4000;
    image.height = 3000;
    image.planes = 3;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 40);
    PluginHost host(module.entry);
    host.setImage(image);
    host.call(filterSelectorParameters);
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    if (everyType) {
        parameters.lens.count = 0;
        for (const ElementTypeInfo& t : kElementTypes) setDefaultElement(t.code, parameters.lens.elements[parameters.lens.count++]);
        parameters.centerFracX = 0.08f;  // near a border, so every type draws
        parameters.centerFracY = 0.2f;
    }
    for (auto _ : state) {
        parameters.showDialog = 0;
        if (host.runFilter(false) != 0) state.SkipWithError("the run failed");
    }
    state.SetItemsProcessed(state.iterations() * image.width * image.height);
}

}  // namespace

static void BM_DefaultLensWholeRun4000x3000(benchmark::State& state) { wholeRun(state, false); }
BENCHMARK(BM_DefaultLensWholeRun4000x3000)->Unit(benchmark::kMillisecond);

static void BM_EveryTypeWholeRun4000x3000(benchmark::State& state) { wholeRun(state, true); }
BENCHMARK(BM_EveryTypeWholeRun4000x3000)->Unit(benchmark::kMillisecond);
