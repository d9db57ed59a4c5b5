// Our host's side of a request: full-size pieces in place, down-sampled
// preview buffers by inputRate, edge replication, and what displayPixels
// shows of a pixel map in each mode.
#include <gtest/gtest.h>

#include <vector>

#include "pluginhost/pixel_map_view.h"
#include "tests/support/host_fixtures.h"
#include "tests/support/scenario_entry.h"

namespace {

uint8_t imageByte(const HostImage& image, int x, int y, int plane) {
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * image.planes + plane];
}

}  // namespace

// At full size the output is the image itself and the input is the image as
// the run found it, also where an earlier piece of the run wrote output.
TEST(FullSizeDelivery, OutputIsWrittenInPlaceAndInputStaysTheSource) {
    PluginHost host(scenarioEntryPoint());
    host.setImage(patternImage(14, 9, 3));
    const HostImage source = patternImage(14, 9, 3);
    runInStart(host, [&](FilterRecord& r) -> int16_t {
        r.inLoPlane = r.outLoPlane = 0;
        r.inHiPlane = r.outHiPlane = 2;
        r.inRect = r.outRect = {0, 0, 4, 6};  // rows 0..3, columns 0..5
        EXPECT_EQ(r.advanceState(), noErr);
        uint8_t* out = static_cast<uint8_t*>(r.outData);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6 * 3; ++x) out[y * r.outRowBytes + x] = 7;
        r.inRect = {2, 3, 9, 14};  // overlaps what was written
        r.outRect = {4, 0, 9, 14};
        EXPECT_EQ(r.advanceState(), noErr);
        const uint8_t* in = static_cast<const uint8_t*>(r.inData);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x)
                for (int k = 0; k < 3; ++k) EXPECT_EQ(in[y * r.inRowBytes + x * 3 + k], imageByte(source, x + 3, y + 2, k));
        r.inRect = r.outRect = {0, 0, 0, 0};
        return 0;
    });
    const HostImage& image = host.image();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 14; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(imageByte(image, x, y, k), y < 4 && x < 6 ? 7 : imageByte(source, x, y, k)) << x << "," << y;
}

TEST(PreviewDelivery, RateDownSamplesBothBuffersAndReplicatesEdges) {
    PluginHost host(scenarioEntryPoint());
    host.setImage(patternImage(14, 9, 3));
    const HostImage& image = host.image();
    runInStart(host, [&](FilterRecord& r) -> int16_t {
        r.inputRate = 3 * kFixedOne;  // 14 x 9 becomes 5 x 3
        r.inputPadding = r.outputPadding = plugInWantsEdgeReplication;
        r.inLoPlane = r.outLoPlane = 0;
        r.inHiPlane = r.outHiPlane = 2;
        r.inRect = {0, 0, 3, 5};
        r.outRect = {0, 0, 3, 5};
        EXPECT_EQ(r.advanceState(), noErr);
        const uint8_t* in = static_cast<const uint8_t*>(r.inData);
        const uint8_t* out = static_cast<const uint8_t*>(r.outData);
        EXPECT_GE(r.inRowBytes, 5 * 3);
        EXPECT_GE(r.outRowBytes, 5 * 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(in[y * r.inRowBytes + x * 3 + k], imageByte(image, x * 3, y * 3, k));
                    EXPECT_EQ(out[y * r.outRowBytes + x * 3 + k], imageByte(image, x * 3, y * 3, k));
                }
        // One column and row past the down-sampled area repeat its edge.
        r.inRect = {2, 4, 4, 6};
        EXPECT_EQ(r.advanceState(), noErr);
        in = static_cast<const uint8_t*>(r.inData);
        EXPECT_EQ(in[1 * r.inRowBytes + 1 * 3], imageByte(image, 12, 6, 0));
        // Without a padding rule, asking outside is an error.
        r.inputPadding = plugInWantsErrorOnBoundsException;
        EXPECT_NE(r.advanceState(), noErr);
        r.inputRate = kFixedOne;
        return 0;
    });
    // A preview is shown, never written into the image.
    EXPECT_EQ(host.image().pixels, patternImage(14, 9, 3).pixels);
}

TEST(PixelMapView, BaseAddressIsTheBoundsCornerAndTheSourceIsClipped) {
    // A 4 x 3 RGB map whose bounds start at row 10, column 20.
    std::vector<uint8_t> pixels(3 * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
    PSPixelMap map = {};
    map.version = 1;
    map.bounds = {10, 20, 13, 24};
    map.imageMode = plugInModeRGBColor;
    map.rowBytes = 16;
    map.colBytes = 3;
    map.planeBytes = 1;
    map.baseAddr = pixels.data();
    ShownPixels shown;
    ASSERT_TRUE(readPixelMap(map, VRect{11, 21, 13, 30}, shown));
    EXPECT_EQ(shown.width, 3);  // columns 21..23: the rest lies outside the bounds
    EXPECT_EQ(shown.height, 2);
    EXPECT_EQ(shown.rgb[0], 16 + 3);  // row 11, column 21
    EXPECT_EQ(shown.rgb[3 * 3 + 2], 32 + 3 + 2);  // row 12, column 21, blue
    ASSERT_TRUE(readPixelMap(map, VRect{0, 0, 5, 5}, shown));
    EXPECT_EQ(shown.width * shown.height, 0);

    map.baseAddr = nullptr;
    EXPECT_FALSE(readPixelMap(map, VRect{10, 20, 13, 24}, shown));
    map.baseAddr = pixels.data();
    map.rowBytes = 5;  // shorter than its four pixels
    EXPECT_FALSE(readPixelMap(map, VRect{10, 20, 13, 24}, shown));
}

struct ModeCase {
    int16_t mode;
    std::vector<uint8_t> channels;
    uint8_t r, g, b;
};

TEST(PixelMapView, EveryDeclaredModeIsShownAsAnEditorShowsIt) {
    const ModeCase cases[] = {
        {plugInModeRGBColor, {10, 20, 30}, 10, 20, 30},
        {plugInModeRGBColor, {10, 20, 30, 99}, 10, 20, 30},
        {plugInModeGrayScale, {77}, 77, 77, 77},
        {plugInModeGrayScale, {77, 255}, 77, 77, 77},
        {plugInModeDuotone, {90}, 90, 90, 90},
        {plugInModeMultichannel, {40, 200, 100}, 40, 40, 40},
        {plugInModeCMYKColor, {255, 255, 255, 255}, 255, 255, 255},  // no ink
        {plugInModeCMYKColor, {255, 255, 255, 0}, 0, 0, 0},          // full black
        {plugInModeCMYKColor, {0, 255, 255, 255}, 0, 255, 255},      // full cyan
        {plugInModeHSBColor, {0, 255, 255}, 255, 0, 0},
        {plugInModeHSBColor, {85, 255, 255}, 0, 255, 0},
        {plugInModeHSLColor, {0, 0, 255}, 255, 255, 255},
        {plugInModeHSLColor, {170, 255, 128}, 0, 0, 255},
        {plugInModeLabColor, {255, 128, 128}, 255, 255, 255},
        {plugInModeLabColor, {0, 128, 128}, 0, 0, 0},
    };
    for (const ModeCase& c : cases) {
        uint8_t rgb[3];
        channelsToRgb(c.mode, c.channels.data(), static_cast<int>(c.channels.size()), rgb);
        EXPECT_NEAR(rgb[0], c.r, 2) << "mode " << c.mode;
        EXPECT_NEAR(rgb[1], c.g, 2) << "mode " << c.mode;
        EXPECT_NEAR(rgb[2], c.b, 2) << "mode " << c.mode;
    }
}
