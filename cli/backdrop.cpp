/*
 * Paints an RGB picture of a vertical three-colour sky gradient behind dark hills, whose outline
 * comes from hillHeight for each column.
 */
#include "cli/backdrop.h"

#include <algorithm>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Height of the hills above the bottom edge at column fraction x, as a sum
// of parabolic bumps (no trigonometry: the same bytes on every build).
double hillHeight(double x) {
    struct Bump {
        double center, halfWidth, height;
    };
    const Bump bumps[] = {{0.12, 0.30, 0.26}, {0.45, 0.22, 0.18}, {0.78, 0.35, 0.30}, {1.02, 0.20, 0.22}};
    double h = 0.08;
    for (const Bump& b : bumps) {
        const double u = (x - b.center) / b.halfWidth;
        // The tallest bump at x wins. At x = 0.45 the second has u = 0 and gives 0.08 + 0.18 =
        // 0.26, above the third's 0.11.
        if (u > -1.0 && u < 1.0) h = std::max(h, 0.08 + b.height * (1.0 - u * u));
    }
    return h;
}

}  // namespace

HostImage makeBackdrop(int width, int height) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.planes = 3;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    const Rgb zenith{12, 18, 48}, middle{70, 60, 110}, horizon{222, 130, 70};
    const Rgb hill{14, 12, 22};
    for (int y = 0; y < height; ++y) {
        const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
        // Both branches give middle at t = 0.55, so the gradient has no seam.
        const Rgb sky = t < 0.55 ? mix(zenith, middle, t / 0.55) : mix(middle, horizon, (t - 0.55) / 0.45);
        for (int x = 0; x < width; ++x) {
            const double fx = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
            // t grows downward, so 1 - t is the height above the bottom edge, in the same fraction
            // hillHeight returns.
            const bool inHill = (1.0 - t) < hillHeight(fx);
            const Rgb c = inHill ? hill : sky;
            uint8_t* px = image.pixels.data() + (static_cast<size_t>(y) * width + x) * 3;
            // Each mix stays between its end colours, so the casts need no clamp and just drop the
            // fraction.
            px[0] = static_cast<uint8_t>(c.r);
            px[1] = static_cast<uint8_t>(c.g);
            px[2] = static_cast<uint8_t>(c.b);
        }
    }
    return image;
}
