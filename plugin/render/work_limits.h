// Upper bounds on the work of one element, so that no stored element (a
// stranger's preset file, a damaged parameter block) can keep a render busy
// for minutes. Each bound is a loop count well above anything the Lens
// Editor can set: its sliders stop at a count of 100, 16 sides and a
// softness of 50, the defaults stay below those (Star Caustic's 32 points,
// which no slider changes, aside), and no other field changes how often a
// loop runs. A bound therefore never changes an image the product can
// make; it only stops an element from a file after that many steps.
//
// Stroke lengths and profile sizes need no bound of their own: a stroke
// costs only its steps inside the tile (the light ray skips the rest in
// bulk and drops strokes that miss the tile), profiles never grow past the
// context's scratch arrays, and stamps and polygon fills are clipped to the
// tile. What is left is how many strokes, polygons and circles an element
// draws, and the bounds below keep that to a few times the most expensive
// element the editor itself can make (a RandomFan at its largest: some
// 77,000 long strokes).
#pragma once

#include <cstdint>

namespace work_limits {

// SpikeBall: pairs of spikes, 4 x count (the editor's largest: 400).
constexpr int32_t kMostSpikePairs = 4000;

// PhotonSpikeBall: fans of up to 270 rays, one per count (largest: 100).
constexpr int32_t kMostPhotonFans = 400;

// RandomFan: steps of two fans of up to 380 rays, one per count (largest:
// 100). The dearest element there is; the bound keeps it at twice that.
constexpr int32_t kMostRandomFanSteps = 200;

// StarFilter: arms x rays per arm, count x sides (x 4 with "Thick")
// (largest: 100 x 64 = 6400).
constexpr int64_t kMostStarFilterRays = 64000;

// Sparkle: pairs of streaks, 100 x count (largest: 10,000).
constexpr int32_t kMostSparklePairs = 50000;

// Chroma Fan: rays (30 x sides, largest 480), cycles (count, largest 100)
// and both together (segments of six strokes, largest 48,000).
constexpr int32_t kMostChromaFanRays = 4800;
constexpr int32_t kMostChromaFanCycles = 1000;
constexpr int64_t kMostChromaFanSegments = 96000;

// Chroma Hoop: points, 25 x count (largest: 2500), six strokes each.
constexpr int32_t kMostChromaHoopPoints = 12500;

// Aperture Reflection: rays of one comb, 5 x softness at most (largest:
// 250); four borders with two combs each.
constexpr int16_t kMostApertureRays = 2500;

// PolySpread: soft polygons, one per count (largest: 100).
constexpr int32_t kMostSpreadPolygons = 1000;

// PolySpikeBall: outline points and so triangles, 2 x count + 50
// (largest: 250).
constexpr int16_t kMostSpikeBallPoints = 2500;

// Star Caustic: outline points, sides (32, which no slider changes), three
// triangles each.
constexpr int16_t kMostCausticPoints = 1000;

// CircleSpread: circles, one per count (largest: 100), each a profile and
// a stamp.
constexpr int32_t kMostSpreadCircles = 1000;

}  // namespace work_limits
