// Degrees to radians as the engine converts them. Neither factor is the
// textbook pi / 180 (0.017453292519943295), and the pixels of every
// rotated stroke, stripe and outline depend on their last bits: keep them
// as they are, each where it is used.
#pragma once

// Rotations of stripes, fans and polygon outlines by an element's angle.
constexpr double kRotationDegreesToRadians = 0.017453292520882225;
// Corner angles of polygons and star caustics, and the aperture comb's angle.
constexpr double kCornerDegreesToRadians = 0.01745329237161969;
