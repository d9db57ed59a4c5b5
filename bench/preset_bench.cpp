// Every preset of the library over a 4000 x 3000 RGB image, as whole filter
// runs through our host on one thread, beside the default lens. The counter
// "vs_default" is the preset's time over the default lens's, measured in the
// same process; the goal is at most 3, so no preset keeps a user waiting
// much longer than the lens they start with.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "cli/lens_io.h"
#include "cli/preset_library.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds of one run of `lens` (null: the default lens), the
// best of `runs`.
double runSeconds(const Lens* lens, int runs) {
    PluginModule module = loadPluginModule("");
    module.setRenderThreads(1);
    HostImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<size_t>(kWidth) * kHeight * 3, 40);
    PluginHost host(module.entry);
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        host.setImage(image);
        host.call(filterSelectorParameters);
        FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
        parameters.showDialog = 0;
        parameters.centerFracX = 0.3f;
        parameters.centerFracY = 0.3f;
        if (lens) parameters.lens = *lens;
        const double start = processorSeconds();
        host.runFilter(false);
        best = std::min(best, processorSeconds() - start);
    }
    module.setRenderThreads(0);
    return best;
}

double defaultLensSeconds() {
    static const double seconds = runSeconds(nullptr, 3);
    return seconds;
}

// Best against best: the fastest of three runs of each, so a moment of
// load on a shared machine does not make a preset look slow.
void presetRun(benchmark::State& state, std::shared_ptr<const Lens> lens) {
    double best = 1e30;
    for (auto _ : state) best = std::min(best, runSeconds(lens.get(), 1));
    state.counters["vs_default"] = best / defaultLensSeconds();
}

bool registerPresets() {
    benchmark::RegisterBenchmark("BM_Preset4000x3000/Default lens", presetRun, std::shared_ptr<const Lens>())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    const PresetLibrary library = readPresetLibrary(BEAMFORGE_PRESET_SOURCE_DIR);
    for (const Preset& preset : library.presets) {
        benchmark::RegisterBenchmark(("BM_Preset4000x3000/" + preset.name).c_str(), presetRun, preset.lens)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
    return true;
}

const bool registered = registerPresets();

}  // namespace
