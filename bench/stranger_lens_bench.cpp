// Lenses from a stranger's preset file or a damaged block on small images,
// the render engine alone: each whole run should take well under a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "plugin/render/render_context.h"
#include "tests/support/stranger_lenses.h"

static void BM_StrangerLens(benchmark::State& state) {
    stranger_lenses::StrangerLens s = stranger_lenses::all()[state.range(0)];
    state.SetLabel(s.name);
    std::vector<uint8_t> table(kScreenTableSize), pixels(static_cast<size_t>(s.width) * s.height * 3, 30);
    buildScreenTable(table.data());
    RenderContext context = {};
    initRenderContext(context, s.height, s.width, table.data());
    applyFlareSettings(context, s.block);
    context.target.outData = pixels.data();
    context.target.outRowBytes = s.width * 3;
    context.target.planes = 3;
    for (auto _ : state) {
        renderLens(s.block.lens, context);
        benchmark::ClobberMemory();
    }
    releaseRenderContext(context);
}
BENCHMARK(BM_StrangerLens)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
