// The Lens Editor preview's render, as every slider step runs it: the whole
// working lens into the 320 x 240 picture (phase 1), cleared first and
// turned into bitmap order after. The default lens; each element type alone
// at its defaults; each type alone with the panel's sliders for count,
// scale, brightness and softness at their largest values.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../plugin/model/element_defaults.h"
#include "../plugin/model/element_types.h"
#include "../plugin/ui/editor/editor_preview_state.h"
#include "../plugin/ui/editor/parameter_panel_table.h"

namespace {

const uint8_t* screenTable() {
    static std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kScreenTableSize);
        buildScreenTable(t.data());
        return t;
    }();
    return table.data();
}

// The panel's largest value for a field, where the type's panel shows it.
void setPanelExtremes(FlareElement& e) {
    const PanelLayout* layout = findPanelLayout(e.type);
    if (!layout) return;
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        if (!layout->sliderLabels[slot]) continue;
        const PanelSlot& s = kPanelSlots[slot];
        switch (s.field) {
        case PanelField::count: e.count = static_cast<int16_t>(s.maximum); break;   // 100
        case PanelField::scale: e.scale = s.maximum; break;                          // 5
        case PanelField::brightness: e.brightness = s.maximum; break;                // 5
        case PanelField::softness: e.softness = s.maximum; break;                    // 50
        default: break;
        }
    }
}

void runPreview(benchmark::State& state, const Lens& lens) {
    EditorPreviewState preview = {};
    if (createPreviewPicture(preview) != 0 || createPreviewContext(preview, screenTable()) != 0) {
        state.SkipWithError("cannot allocate the preview");
        return;
    }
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
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    setDefaultLens(lens);
    runPreview(state, lens);
}

void BM_PreviewTypeDefaults(benchmark::State& state) {
    const ElementTypeInfo& type = kElementTypes[state.range(0)];
    state.SetLabel(type.listText);
    runPreview(state, oneElementLens(type.code, false));
}

void BM_PreviewTypeExtremes(benchmark::State& state) {
    const ElementTypeInfo& type = kElementTypes[state.range(0)];
    state.SetLabel(type.listText);
    runPreview(state, oneElementLens(type.code, true));
}

}  // namespace

BENCHMARK(BM_PreviewDefaultLens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTypeDefaults)->DenseRange(0, kElementTypeCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTypeExtremes)->DenseRange(0, kElementTypeCount - 1)->Unit(benchmark::kMillisecond);
