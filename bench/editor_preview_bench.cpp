// The Lens Editor preview's render, as every slider step runs it: the whole
// working lens into the 320 x 240 picture (phase 1), cleared first and
// turned into bitmap order after. The default lens, and a lens of 100
// elements made of it repeated; each element type alone at its defaults;
// each type alone with the panel's sliders for count, scale, brightness and
// softness at their largest values. Each on one thread and on the previews'
// workers (the last argument: 1, or 0 for every hardware thread).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plugin/host/band_renderer.h"
#include "plugin/host/preview_workers.h"
#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/ui/editor/editor_preview_state.h"
#include "plugin/model/parameter_panel_table.h"
#include "tests/support/preview_setup.h"

namespace {

// The panel's largest value for a field, where the type's panel shows it.
void setPanelExtremes(FlareElement& e) {
    const PanelLayout* layout = findPanelLayout(e.type);
    if (!layout) return;
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        if (!layout->sliderLabels[slot]) continue;
        const PanelSlot& s = kPanelSlots[slot];
        switch (s.field) {
        case FieldId::count: e.count = static_cast<int16_t>(s.maximum); break;   // 100
        case FieldId::scale: e.scale = s.maximum; break;                          // 5
        case FieldId::brightness: e.brightness = s.maximum; break;                // 5
        case FieldId::softness: e.softness = s.maximum; break;                    // 50
        default: break;
        }
    }
}

void runPreview(benchmark::State& state, const Lens& lens, int threads) {
    EditorPreviewState preview = {};
    if (!preview_setup::openEditorPreview(preview)) {
        state.SkipWithError("cannot allocate the preview");
        return;
    }
    const PreviewWorkers workers(renderThreadCount(threads));
    for (auto _ : state) {
        renderPreviewPicture(preview, lens);
        benchmark::ClobberMemory();
    }
    releasePreviewState(preview);
}

Lens oneElementLens(int16_t type, bool extremes) {
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    lens.count = 1;
    setDefaultElement(type, lens.elements[0]);
    if (extremes) setPanelExtremes(lens.elements[0]);
    return lens;
}

void BM_PreviewDefaultLens(benchmark::State& state) {
    runPreview(state, preview_setup::defaultLens(), static_cast<int>(state.range(0)));
}

void BM_PreviewHundredElements(benchmark::State& state) {
    const Lens three = preview_setup::defaultLens();
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    for (lens.count = 0; lens.count < kMaxLensElements; ++lens.count)
        lens.elements[lens.count] = three.elements[lens.count % three.count];
    runPreview(state, lens, static_cast<int>(state.range(0)));
}

void BM_PreviewTypeDefaults(benchmark::State& state) {
    const ElementTypeInfo& type = kElementTypes[state.range(0)];
    state.SetLabel(type.listText);
    runPreview(state, oneElementLens(type.code, false), static_cast<int>(state.range(1)));
}

void BM_PreviewTypeExtremes(benchmark::State& state) {
    const ElementTypeInfo& type = kElementTypes[state.range(0)];
    state.SetLabel(type.listText);
    runPreview(state, oneElementLens(type.code, true), static_cast<int>(state.range(1)));
}

}  // namespace

BENCHMARK(BM_PreviewDefaultLens)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewHundredElements)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewTypeDefaults)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kElementTypeCount - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PreviewTypeExtremes)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kElementTypeCount - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
