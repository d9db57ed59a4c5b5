// Each element type with its defaults rendered into a 1000 x 750 area,
// the render engine alone (no host).
#include <benchmark/benchmark.h>

#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/render/render_context.h"

static void BM_Element(benchmark::State& state) {
    const ElementTypeInfo& type = kElementTypes[state.range(0)];
    state.SetLabel(type.listText);
    const int width = 1000, height = 750;
    std::vector<uint8_t> table(kScreenTableSize), pixels(static_cast<size_t>(width) * height * 3, 30);
    buildScreenTable(table.data());
    RenderContext context = {};
    initRenderContext(context, height, width, table.data());
    FilterParameters parameters = {};
    setDefaultParameters(parameters);
    // Off the image centre, so position-dependent types draw; aperture
    // combs need a border close by.
    parameters.centerFracX = type.code == kApertureReflection ? 0.0f : 0.3f;
    parameters.centerFracY = 0.35f;
    applyFlareSettings(context, parameters);
    context.target.outData = pixels.data();
    context.target.outRowBytes = width * 3;
    context.target.planes = 3;
    FlareElement element;
    setDefaultElement(type.code, element);
    for (auto _ : state) {
        renderElement(element, context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    releaseRenderContext(context);
}
BENCHMARK(BM_Element)->DenseRange(0, kElementTypeCount - 1)->Unit(benchmark::kMicrosecond);
