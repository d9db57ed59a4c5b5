// Pictures made for finding the light: a sky graded from deep blue at the
// top to a pale horizon, or a flat ground, with round lights (a bright disc
// and its glow) at known places, lit walls and sensor noise.
#pragma once

#include <cstdint>
#include <vector>

#include "cli/picture.h"
#include "tests/cli/image_fixtures.h"

struct SceneLight {
    double x = 0, y = 0, radius = 10;
    uint8_t r = 255, g = 255, b = 250;
    double glow = 120;  // added at the disc's rim, falling off outwards
};

struct SceneWall {  // a lit rectangle
    int left = 0, top = 0, right = 0, bottom = 0;
    uint8_t r = 0, g = 0, b = 0;
};

struct Scene {
    int width = 320, height = 240, bits = 8;
    bool sky = true;                    // else a flat ground of `ground`
    uint8_t ground[3] = {0, 0, 0};
    std::vector<SceneWall> walls;
    std::vector<SceneLight> lights;
    int noise = 6;  // samples move by up to this many 8-bit steps
    unsigned seed = 1;
};

// RGB at `bits` bits (16-bit samples: the same scene on the 16-bit scale).
FixtureImage makeScene(const Scene& scene);
Picture pictureOf(const FixtureImage& image);
