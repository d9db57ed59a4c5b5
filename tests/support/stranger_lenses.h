// Parameter blocks with elements no Lens Editor makes, which once kept a
// run on a small image busy for seconds to minutes: kept for the
// robustness sweep and the benchmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/filter_parameters.h"

namespace stranger_lenses {

// One case: the image size to run it at and the complete parameter block to run it with.
struct StrangerLens {
    const char* name;
    int16_t width;
    int16_t height;
    FilterParameters block;
};

// The record is zeroed first, so bytes that the defaults leave alone, padding included, are the
// same in every run.
inline FlareElement element(int16_t type) {
    FlareElement e;
    std::memset(&e, 0, sizeof e);
    setDefaultElement(type, e);
    return e;
}

// Starts from the default parameters and then empties the lens, so that a case's own elements
// begin at index 0.
inline FilterParameters block(float brightness, float scale, float centerX, float centerY) {
    FilterParameters p;
    std::memset(&p, 0, sizeof p);
    setDefaultParameters(p);
    p.brightness = brightness;
    p.scale = scale;
    p.centerFracX = centerX;
    p.centerFracY = centerY;
    p.lens.count = 0;
    return p;
}

// Builds the cases afresh on each call. Each element is copied to elements[count] before count
// goes up, so the array needs room for the longest case, which has six.
inline std::vector<StrangerLens> all() {
    std::vector<StrangerLens> lenses;
    {
        // Every field fits a preset file; the globals are inside the dialog's ranges.
        StrangerLens s{"photon spike ball of 28506 fans", 86, 78, block(387.0f, 1.98f, 0.05f, 0.26f)};
        FlareElement e = element(kPhotonSpikeBall);
        e.count = 28506;
        e.brightness = -4.3e15f;
        e.scale = 4.29f;
        e.angle = -1e30f;
        e.position = -26.2f;
        e.seed1 = 142;
        s.block.lens.elements[s.block.lens.count++] = e;
        lenses.push_back(s);
    }
    {
        // The global scale of -1e30 fits a float, but its square does not: the limit is about
        // 3.4e38.
        StrangerLens s{"six elements with a 26703-arm star", 71, 86, block(100.0f, -1e30f, 0.3f, 0.6f)};
        FlareElement star = element(kStarFilter);
        star.count = 26703;
        star.sides = 22923;
        star.scale = -70.7f;
        s.block.lens.elements[s.block.lens.count++] = star;
        // The copy already stored is unaffected; the second star keeps the same count, sides and
        // scale and differs only in its option.
        star.option = 1;
        s.block.lens.elements[s.block.lens.count++] = star;
        FlareElement fan = element(kChromaFan);
        // The largest signed 16-bit value, used again for the elements below.
        fan.count = 32767;
        fan.sides = 32767;
        s.block.lens.elements[s.block.lens.count++] = fan;
        FlareElement sparkle = element(kSparkle);
        sparkle.count = 32767;
        s.block.lens.elements[s.block.lens.count++] = sparkle;
        FlareElement circles = element(kCircleSpread);
        circles.count = 32767;
        s.block.lens.elements[s.block.lens.count++] = circles;
        FlareElement caustic = element(kStarCaustic);
        caustic.sides = 32767;
        s.block.lens.elements[s.block.lens.count++] = caustic;
        lenses.push_back(s);
    }
    {
        StrangerLens s{"random fan of 15768 steps and a far-reaching star", 74, 43, block(100.0f, 1.0f, 0.25f, 0.25f)};
        FlareElement fan = element(kRandomFan);
        fan.count = 15768;
        s.block.lens.elements[s.block.lens.count++] = fan;
        FlareElement star = element(kStarFilter);
        star.count = 1673;
        // Unlike the -1e30 above, this can still be squared within a float: about 4.8e36.
        star.scale = 2.2e18f;
        s.block.lens.elements[s.block.lens.count++] = star;
        lenses.push_back(s);
    }
    return lenses;
}

}  // namespace stranger_lenses
