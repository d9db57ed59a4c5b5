// Pinned reference images: a render is compared byte for byte with a PNG
// in tests/golden/. Set BEAMFORGE_UPDATE_GOLDEN=1 to write the PNGs anew
// (then look at them before committing: they are the reference).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/model/flare_records.h"

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 3 bytes a pixel, rows width * 3 apart
};

// Renders a lens through the engine (no host) onto black: one pass over a
// width x height area, flare centre at the given fractions, brightness
// 100 %, scale 1, white.
RgbImage renderLensImage(const Lens& lens, int width, int height, float centerFracX = 0.3f,
                         float centerFracY = 0.35f);
// A lens of one element of the given type with its defaults.
RgbImage renderElementImage(int16_t type, int width, int height, float centerFracX = 0.3f,
                            float centerFracY = 0.35f);

// True when the image equals tests/golden/NAME.png; otherwise explains why
// in `message`. With BEAMFORGE_UPDATE_GOLDEN=1 it writes the file and passes.
bool matchesGolden(const std::string& name, const RgbImage& image, std::string& message);

#define EXPECT_GOLDEN(name, image)                              \
    do {                                                        \
        std::string golden_message_;                            \
        EXPECT_TRUE(matchesGolden((name), (image), golden_message_)) << golden_message_; \
    } while (0)
