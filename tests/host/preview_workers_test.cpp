// The previews on workers: the Lens Editor's picture (whole and during a
// fast drag) and a flare preview in 1, 3 and 4 planes are the very bytes
// of one thread, for any number of workers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/host/band_renderer.h"
#include "plugin/host/host_pixels.h"
#include "plugin/host/preview_workers.h"
#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/ui/editor/editor_preview_state.h"
#include "tests/render/field_extremes.h"
#include "tests/support/preview_setup.h"

namespace {

using preview_setup::screenTable;

Lens everyTypeLens(const field_extremes::Variant* variant) {
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    for (const ElementTypeInfo& t : kElementTypes) {
        FlareElement& e = lens.elements[lens.count++];
        setDefaultElement(t.code, e);
        if (variant) variant->change(e);
        e.anamorphic = static_cast<uint8_t>(lens.count & 1);
    }
    return lens;
}

std::vector<Lens> lenses() {
    return {preview_setup::defaultLens(), everyTypeLens(nullptr), everyTypeLens(&field_extremes::kVariants[1])};  // editor minimum
}

// The editor's picture after a render and after two more of it (whose
// bands the workers place by the times of the last), and after one during
// a fast drag.
std::vector<uint8_t> editorPictures(const Lens& lens) {
    EditorPreviewState s = {};
    EXPECT_TRUE(preview_setup::openEditorPreview(s));
    setCenterColumn(s, 100);
    setCenterRow(s, 70);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3; ++i) {
        renderPreviewPicture(s, lens);
        bytes.insert(bytes.end(), s.pixels, s.pixels + kPreviewPixelBytes);
    }
    beginFastDrag(s);
    setCenterColumn(s, 250);
    renderPreviewPicture(s, lens);
    bytes.insert(bytes.end(), s.pixels, s.pixels + kPreviewPixelBytes);
    releasePreviewState(s);
    return bytes;
}

// A flare preview's render of `planes` bytes a pixel over a patterned
// destination, as the flare dialog draws it.
std::vector<uint8_t> flarePreview(const Lens& lens, int16_t planes) {
    const int16_t width = 363, height = 272;
    RenderContext c = {};
    EXPECT_TRUE(initRenderContext(c, height, width, screenTable()));
    c.settings.centerX = 90.0f;
    c.settings.centerY = 200.0f;
    const int32_t rowBytes = width * planes + 5;
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 / 3);
    EXPECT_TRUE(renderLensIntoHostData(lens, c, pixels.data(), rowBytes, planes));
    releaseRenderContext(c);
    return pixels;
}

}  // namespace

TEST(PreviewWorkers, PreviewsAreTheBytesOfOneThreadOnAnyNumberOfWorkers) {
    for (const Lens& lens : lenses()) {
        const std::vector<uint8_t> editor = editorPictures(lens);
        std::vector<std::vector<uint8_t>> flare;
        for (int16_t planes : {1, 3, 4}) flare.push_back(flarePreview(lens, planes));
        for (int threads : {2, 7, 0}) {
            const PreviewWorkers workers(renderThreadCount(threads), true);
            EXPECT_TRUE(editorPictures(lens) == editor) << lens.count << " elements, " << threads << " threads";
            int i = 0;
            for (int16_t planes : {1, 3, 4})
                EXPECT_TRUE(flarePreview(lens, planes) == flare[static_cast<size_t>(i++)])
                    << lens.count << " elements, " << threads << " threads, " << planes << " planes";
        }
    }
}
