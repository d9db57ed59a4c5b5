/*
 * Paints a scene pixel by pixel into interleaved RGB samples: background first, then walls, then
 * lights, then noise, so a later layer covers or adds to an earlier one. Colours stay in floating
 * point on the 0 to 255 scale until the last step rounds them to the scene's depth. The finished
 * fixture can then be repacked as a Picture.
 */
#include "tests/cli/light_scenes.h"

#include <algorithm>
#include <cmath>

FixtureImage makeScene(const Scene& scene) {
    FixtureImage image{scene.width, scene.height, 3, scene.bits, {}};
    image.samples.resize(static_cast<size_t>(scene.width) * scene.height * 3);
    // One generator runs through the samples in order, and unsigned arithmetic wraps, so equal
    // scenes give equal pictures.
    unsigned seed = scene.seed * 2654435761u + 17u;
    const double top[3] = {60, 90, 160}, horizon[3] = {200, 190, 170};
    size_t i = 0;
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x) {
            double rgb[3];
            const double f = scene.height > 1 ? static_cast<double>(y) / (scene.height - 1) : 0.0;
            for (int c = 0; c < 3; ++c) rgb[c] = scene.sky ? top[c] + f * (horizon[c] - top[c]) : scene.ground[c];
            for (const SceneWall& w : scene.walls)
                if (x >= w.left && x < w.right && y >= w.top && y < w.bottom) rgb[0] = w.r, rgb[1] = w.g, rgb[2] = w.b;
            for (const SceneLight& l : scene.lights) {
                const double d = std::hypot(x + 0.5 - l.x, y + 0.5 - l.y);
                const double own[3] = {static_cast<double>(l.r), static_cast<double>(l.g), static_cast<double>(l.b)};
                // Outside the disc the glow adds to the colour already there: all of it at the
                // rim, and about 44 at 8 pixels further out for radius 10 and glow 120.
                for (int c = 0; c < 3; ++c)
                    rgb[c] = d <= l.radius ? own[c] : rgb[c] + l.glow * std::exp(-(d - l.radius) / (0.8 * l.radius));
            }
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245u + 12345u;
                // A noise of 6 gives a remainder of 0 to 12, shifted to -6 to 6.
                const double noise = scene.noise == 0 ? 0.0 : static_cast<double>((seed >> 16) % (2 * scene.noise + 1)) - scene.noise;
                const double v = std::clamp(rgb[c] + noise, 0.0, 255.0);
                // The factor 257 takes 255 to 65535, the top of the 16-bit scale.
                image.samples[i++] = static_cast<uint16_t>(scene.bits == 16 ? std::lround(v * 257.0) : std::lround(v));
            }
        }
    return image;
}

Picture pictureOf(const FixtureImage& image) {
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.channels = image.channels;
    picture.bits = image.bits;
    if (image.bits == 16) {
        picture.samples16 = image.samples;
    } else {
        picture.samples8.assign(image.samples.begin(), image.samples.end());
    }
    return picture;
}
