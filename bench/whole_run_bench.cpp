// A whole filter run as a host makes it: the default lens rendered into a
// 4000 x 3000 RGB image through our host, tiled as the driver does.
#include <benchmark/benchmark.h>

#include "../plugin/model/filter_parameters.h"
#include "../pluginhost/plugin_host.h"
#include "../pluginhost/plugin_module.h"

static void BM_DefaultLensWholeRun4000x3000(benchmark::State& state) {
    PluginModule module = loadPluginModule("");
    HostImage image;
    image.width = 4000;
    image.height = 3000;
    image.planes = 3;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 40);
    PluginHost host(module.entry);
    host.setImage(image);
    host.call(filterSelectorParameters);
    for (auto _ : state) {
        static_cast<FilterParameters*>(host.parameters())->showDialog = 0;
        if (host.runFilter(false) != 0) state.SkipWithError("the run failed");
    }
    state.SetItemsProcessed(state.iterations() * image.width * image.height);
}
BENCHMARK(BM_DefaultLensWholeRun4000x3000)->Unit(benchmark::kMillisecond);
