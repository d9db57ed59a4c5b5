// What --center auto adds to a run: finding the light in a 4000 x 3000
// photo-like picture (a graded sky, a sun with its glow, sensor noise),
// against the filter's run of the default lens over the same picture, on
// every hardware thread as the command renders by default (argument 0), or
// on one (argument 1: the work alone, as a loaded machine shows it least
// distorted). The finder reads on one thread. Both are timed in the same
// benchmark run; the counters
// give each in milliseconds and the finder's share of the render, which is
// to stay at 10 % or under.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "cli/light_finder.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

Picture skyWithSun() {
    Picture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.samples8.resize(static_cast<size_t>(kWidth) * kHeight * 3);
    const double sunX = 2900, sunY = 800, radius = 90;
    unsigned seed = 1;
    size_t i = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double d = std::hypot(x - sunX, y - sunY), f = static_cast<double>(y) / kHeight;
            const double glow = d <= radius ? 255.0 : 110.0 * std::exp(-(d - radius) / (0.8 * radius));
            const double sky[3] = {60 + 140 * f, 90 + 100 * f, 160 + 10 * f};
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245u + 12345u;
                const double v = (d <= radius ? 255.0 : sky[c] + glow) + static_cast<double>((seed >> 16) % 9) - 4.0;
                picture.samples8[i++] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    return picture;
}

double secondsOf(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

static void BM_FindLightShareOfDefaultLensRun4000x3000(benchmark::State& state) {
    const Picture picture = skyWithSun();
    PluginModule module = loadPluginModule("");
    const int threads = static_cast<int>(state.range(0));
    module.setRenderThreads(threads);
    HostImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.planes = 3;
    image.pixels = picture.samples8;
    PluginHost host(module.entry);
    host.setImage(image);
    host.call(filterSelectorParameters);
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    double finding = 0, rendering = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::optional<FoundLight> light = findLight(picture);
        finding += secondsOf(start);
        if (!light) state.SkipWithError("no light found");
        parameters.showDialog = 0;
        parameters.centerFracX = light ? static_cast<float>(light->x / kWidth) : 0.25f;
        parameters.centerFracY = light ? static_cast<float>(light->y / kHeight) : 0.25f;
        start = std::chrono::steady_clock::now();
        if (host.runFilter(false) != 0) state.SkipWithError("the run failed");
        rendering += secondsOf(start);
        state.PauseTiming();
        host.setImage(image);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["find_ms"] = finding / runs * 1000.0;
    state.counters["render_ms"] = rendering / runs * 1000.0;
    state.counters["find_share_%"] = rendering > 0 ? finding / rendering * 100.0 : 0.0;
    state.SetLabel(finding <= 0.10 * rendering ? "within the 10 % goal" : "OVER the 10 % goal");
    module.setRenderThreads(0);
}
BENCHMARK(BM_FindLightShareOfDefaultLensRun4000x3000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
