// One repaint of the flare dialog's preview, the work a drag step waits
// for: copy the down-sampled source into the destination and render the
// default lens over it, at the preview size of a 4000 x 3000 and of a
// 2000 x 1500 RGB image, on one thread and on the previews' workers (the
// argument: 1, or 0 for every hardware thread). The preview request is made
// by our host inside a Start call, as the dialog makes it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plugin/host/band_renderer.h"
#include "plugin/host/preview_workers.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/render/render_context.h"
#include "plugin/ui/flare/flare_dialog_model.h"
#include "plugin/ui/flare/flare_preview_model.h"
#include "pluginhost/plugin_host.h"

namespace {

// The flare dialog's preview frame at its usual font, as laid out under
// Wine (473 x 280 pixels).
const Rect kFrame = {5, 12, 285, 485};

benchmark::State* gState = nullptr;

void PI_CDECL previewEntry(int16_t selector, void* hostRecord, intptr_t*, int16_t* result) {
    *result = 0;
    if (selector != filterSelectorStart) return;
    benchmark::State& state = *gState;
    FilterRecord& record = *static_cast<FilterRecord*>(hostRecord);
    FilterParameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    setDefaultParameters(parameters);
    std::vector<uint8_t> table(kScreenTableSize);
    buildScreenTable(table.data());
    FlareDialogState dialog;
    if (openFlareDialog(dialog, record, parameters, table.data(), kFrame) != noErr || !dialog.previewReady) {
        state.SkipWithError("the preview could not be set up");
        return;
    }
    FlarePreview preview = makeFlarePreview(record, dialog.context, *dialog.lens, 473, 280, true);
    const PreviewWorkers workers(renderThreadCount(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        renderFlarePreview(preview, record);
        benchmark::ClobberMemory();
    }
    state.counters["preview_width"] = dialog.context.settings.width;
    state.counters["preview_height"] = dialog.context.settings.height;
    closeFlareDialog(dialog);
}

void previewRepaint(benchmark::State& state, int width, int height) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.planes = 3;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 / 3);
    PluginHost host(&previewEntry);
    host.setImage(image);
    gState = &state;
    host.call(filterSelectorStart);
    gState = nullptr;
}

}  // namespace

static void BM_FlarePreviewRepaint4000x3000(benchmark::State& state) { previewRepaint(state, 4000, 3000); }
BENCHMARK(BM_FlarePreviewRepaint4000x3000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FlarePreviewRepaint2000x1500(benchmark::State& state) { previewRepaint(state, 2000, 1500); }
BENCHMARK(BM_FlarePreviewRepaint2000x1500)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
