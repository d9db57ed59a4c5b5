#include "element_defaults.h"

#include <cstring>

#include "element_types.h"

namespace {

void setColor(uint8_t (&color)[4], uint8_t r, uint8_t g, uint8_t b) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
}

void applyCommonValues(int16_t type, FlareElement& e) {
    e.type = type;
    e.brightness = 1.0f;
    e.scale = 1.0f;
    e.angle = 15.0f;
    e.softness = 50.0f;
    e.position = 1.0f;
    e.extraA = -1.0f;
    e.extraB = 1.0f;
    e.count = 20;
    e.extraCount = 8;
    e.sides = 5;
    e.seed1 = 200;
    e.seed2 = 1000;
    e.seed3 = 300;
    e.anamorphic = 0;
    e.option = 0;
    e.enabled = 1;
    const uint8_t white[4] = {255, 255, 255, 255};
    std::memcpy(e.color1, white, 4);
    std::memcpy(e.color2, white, 4);
    e.name[0] = 0;
}

void applyTypeOverrides(FlareElement& e) {
    switch (e.type) {
    case kGlowBall:
        e.angle = 20.0f;
        e.softness = 1.0f;
        e.seed3 = 500;
        e.option = 0;
        setColor(e.color1, 200, 140, 180);
        setColor(e.color2, 130, 115, 150);
        break;
    case kSpikeBall:
        e.count = 75;
        e.scale = 1.0f;
        break;
    case kStarFilter:
        e.brightness = 2.0f;
        e.angle = 5.0f;
        e.softness = 10.0f;
        e.count = 12;
        e.extraCount = 8;
        e.sides = 8;
        break;
    case kPolySpread:
        e.scale = 0.4f;
        e.softness = 10.0f;
        e.position = 0.0f;
        break;
    case kCircleSpread:
        e.scale = 0.25f;
        e.softness = 10.0f;
        e.position = 0.0f;
        e.seed1 = 200;
        e.seed2 = 589;
        e.seed3 = 300;
        setColor(e.color1, 100, 255, 122);
        break;
    case kEllipticalCaustic:
        e.position = -0.8f;
        break;
    case kStarCaustic:
        e.position = -0.4f;
        e.sides = 32;
        setColor(e.color1, 20, 130, 100);
        break;
    case kFadedRing:
        e.position = -0.6f;
        break;
    case kStripe:
        e.brightness = 0.5f;
        e.scale = 0.75f;
        e.angle = 0.0f;
        e.softness = 20.0f;
        e.extraCount = 1;
        e.option = 1;
        setColor(e.color1, 25, 64, 255);
        setColor(e.color2, 64, 128, 255);
        break;
    case kRandomFan:
        e.brightness = 0.25f;
        e.count = 8;
        e.seed1 = 4;
        setColor(e.color1, 255, 240, 220);
        break;
    case kPolySpikeBall:
        e.brightness = 0.25f;
        e.scale = 0.75f;
        e.count = 86;
        e.seed1 = 0;
        e.seed2 = 0;
        break;
    case kPhotonSpikeBall:
        e.brightness = 0.3f;
        e.scale = 0.7f;
        e.softness = 10.0f;
        e.count = 6;
        e.extraCount = 1;
        e.option = 1;
        setColor(e.color1, 127, 191, 255);
        break;
    case kApertureReflection:
        e.brightness = 0.5f;
        e.scale = 0.36f;
        e.angle = 0.0f;
        e.softness = 50.0f;
        e.count = 70;
        e.sides = 4;
        e.seed1 = 350;
        e.seed2 = 1400;
        e.seed3 = 0;
        e.anamorphic = 0;
        e.option = 1;
        setColor(e.color1, 214, 142, 148);
        setColor(e.color2, 191, 142, 135);
        break;
    case kChromaHoop:
        e.brightness = 1.0f;
        e.scale = 0.25f;
        e.angle = 40.0f;
        e.softness = 12.0f;
        e.position = 0.25f;
        e.count = 12;
        e.sides = 8;
        e.seed1 = 1750;
        break;
    case kSinglePoly:
        e.brightness = 0.5f;
        e.scale = 0.5f;
        e.softness = 30.0f;
        e.position = -0.5f;
        e.count = 10;
        e.sides = 5;
        setColor(e.color1, 255, 200, 150);
        break;
    case kDisc:
        e.brightness = 1.2f;
        e.angle = 90.0f;
        e.softness = 5.0f;
        e.count = 1;
        e.seed1 = 0;
        e.seed2 = 0;
        e.seed3 = 500;
        setColor(e.color1, 255, 194, 128);
        break;
    case kEllipse:
        e.brightness = 0.25f;
        e.angle = -90.0f;
        e.softness = 5.0f;
        e.position = -0.75f;
        e.count = 3;
        e.seed1 = 250;
        e.seed2 = 0;
        e.seed3 = 50;
        setColor(e.color1, 127, 191, 255);
        break;
    case kSparkle:
        break;
    case kChromaFan:
        e.angle = 0.0f;
        e.softness = 25.0f;
        e.count = 3;
        e.sides = 4;
        e.seed1 = 500;
        e.seed2 = 300;
        e.seed3 = 300;
        e.option = 1;
        break;
    default:
        break;
    }
}

}  // namespace

void setDefaultElement(int16_t type, FlareElement& element) {
    applyCommonValues(type, element);
    applyTypeOverrides(element);
    if (const ElementTypeInfo* info = findElementType(type)) {
        // The literal carries the "p" slot letter; copy it with its zero.
        std::memcpy(element.name, info->defaultName, std::strlen(info->defaultName) + 1);
    }
}

void setDefaultLens(Lens& lens) {
    lens.count = 1;
    FlareElement& glow = lens.elements[0];
    setDefaultElement(kGlowBall, glow);
    glow.option = 1;
    glow.anamorphic = 1;

    lens.count = 2;
    FlareElement& spread = lens.elements[1];
    setDefaultElement(kPolySpread, spread);
    spread.extraA = -2.0f;
    spread.extraB = 0.625f;
    spread.count = 42;
    spread.scale = 0.37f;
    setColor(spread.color1, 20, 30, 50);
    spread.seed1 = 291;
    spread.seed2 = 1458;
    spread.seed3 = 437;
    spread.anamorphic = 1;

    lens.count = 3;
    FlareElement& star = lens.elements[2];
    setDefaultElement(kStarFilter, star);
    star.anamorphic = 1;
}
