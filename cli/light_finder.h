// Finding the light in a photo: the strongest compact light source (a sun,
// a lamp, a headlight), where `--center auto` puts the flare centre.
//
// The picture is read as luminance (Rec. 709 weights) on a grid of cells,
// at most 512 along the long side, each the mean of its pixels (of a
// lattice of them in large cells), so sensor noise and single hot pixels
// count for little and a photo of any size costs a few milliseconds. A light is a connected region of cells that
//  - peaks at 96 % of the full range or more (a light clips, a lit white
//    thing seldom does), and at least 12 % of the range above the picture's
//    own bright level (the level 95 % of its cells stay below), so an
//    evenly lit, dark, snowy or white picture has none;
//  - is bright against that level: its cells lie above the middle between
//    that level and the brightest cell;
//  - is small against the picture: at most 5 % of its area, so a white wall
//    or a bright sky is no light.
// Where several lights compete, the one that gives the most light (its
// area times its mean brightness) wins: of two equally bright lights the
// larger, of two equally large the brighter. Its centre is the centroid of
// its light above the region's threshold; a light cut by the frame (a sun
// half outside) is taken as the circle that its visible outline fits, and
// its centre is brought onto the frame's nearest edge when it lies beyond.
#pragma once

#include <optional>

#include "cli/picture.h"

struct FoundLight {
    double x = 0, y = 0;  // centre in pixels of the picture as given
    double peak = 0;      // brightest cell, 0..1 of the full range
    double area = 0;      // pixels of the region
};

std::optional<FoundLight> findLight(const Picture& picture);
