// The flare model's records: one light shape (FlareElement) and an ordered
// list of up to 100 of them (Lens). Plain data, kept by the host between
// runs inside the parameter block, so the layout is fixed: natural
// alignment, no packing, the same bytes in every build.
#pragma once

#include <cstddef>
#include <cstdint>

enum ElementType : int16_t {
    kGlowBall = 0,
    kSpikeBall = 1,
    kStarFilter = 2,
    kPolySpread = 3,
    kCircleSpread = 4,
    kEllipticalCaustic = 5,
    kStarCaustic = 6,
    kFadedRing = 9,
    kStripe = 10,
    kRandomFan = 11,
    kPolySpikeBall = 12,
    kPhotonSpikeBall = 13,
    kApertureReflection = 14,
    kChromaHoop = 15,
    kSinglePoly = 16,
    kDisc = 17,
    kEllipse = 18,
    kSparkle = 19,
    kChromaFan = 20,
};

constexpr int kMaxLensElements = 100;
constexpr int kElementNameSize = 64;

struct FlareElement {
    float brightness;
    float scale;
    float angle;
    float softness;
    float position;
    float extraA;  // kept and saved, read by no renderer
    float extraB;  // kept and saved, read by no renderer
    int16_t type;  // an ElementType code; other codes draw nothing
    int16_t count;
    int16_t extraCount;  // kept and saved, read by no renderer
    int16_t sides;
    int16_t seed1;
    int16_t seed2;
    int16_t seed3;
    uint8_t anamorphic;
    uint8_t option;
    uint8_t enabled;
    uint8_t color1[4];  // red, green, blue, and a fourth byte no pixel sees
    uint8_t color2[4];
    // A one-byte slot, then zero-terminated text of at most 62 characters.
    // Only the text is shown; the slot is "p" for program-made names and the
    // text length in names that went through a preset file.
    char name[kElementNameSize];
};

struct Lens {
    int32_t count;  // elements 0 .. count-1 are in use, in render order
    FlareElement elements[kMaxLensElements];
};

static_assert(sizeof(FlareElement) == 120, "FlareElement layout is stored by hosts");
static_assert(offsetof(FlareElement, type) == 28, "FlareElement layout");
static_assert(offsetof(FlareElement, anamorphic) == 42, "FlareElement layout");
static_assert(offsetof(FlareElement, color1) == 45, "FlareElement layout");
static_assert(offsetof(FlareElement, name) == 53, "FlareElement layout");
static_assert(sizeof(Lens) == 12004, "Lens layout is stored by hosts");
