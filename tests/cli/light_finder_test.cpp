// Finding the light: made pictures with the light at known places (and
// pictures with none), and a real photograph of a setting sun.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "cli/image_io.h"
#include "cli/light_finder.h"
#include "cli/orientation.h"
#include "tests/cli/light_scenes.h"

namespace {

struct FinderCase {
    const char* what;
    Scene scene;
    std::optional<std::pair<double, double>> light;  // none: no light may be found
};

Scene sky(std::vector<SceneLight> lights, int bits = 8) {
    Scene s;
    s.lights = std::move(lights);
    s.bits = bits;
    return s;
}

Scene flat(uint8_t level, int noise) {
    Scene s;
    s.sky = false;
    s.ground[0] = s.ground[1] = s.ground[2] = level;
    s.noise = noise;
    return s;
}

Scene lampOnLitWall() {
    Scene s = flat(60, 6);
    s.walls.push_back({0, 0, 200, 240, 205, 192, 170});  // lamp-lit plaster, about 75 % of the range
    SceneLight lamp;
    lamp.x = 120, lamp.y = 100, lamp.radius = 7, lamp.g = 246, lamp.b = 228, lamp.glow = 45;
    s.lights.push_back(lamp);
    return s;
}

Scene snowField() {
    Scene s = flat(235, 10);
    s.walls.push_back({0, 0, 320, 96, 150, 170, 200});  // a hazy sky above
    return s;
}

std::vector<FinderCase> finderCases() {
    SceneLight sun;
    sun.radius = 12;
    auto at = [](SceneLight l, double x, double y, double radius) {
        l.x = x, l.y = y, l.radius = radius;
        return l;
    };
    return {
        {"a sun in the sky", sky({at(sun, 210, 70, 12)}), std::make_pair(210.0, 70.0)},
        {"a sun near a corner", sky({at(sun, 14, 12, 9)}), std::make_pair(14.0, 12.0)},
        {"a sun half outside the right edge", sky({at(sun, 320, 90, 16)}), std::make_pair(320.0, 90.0)},
        {"a sun half outside the top", sky({at(sun, 150, 0, 14)}), std::make_pair(150.0, 0.0)},
        {"a sun in a 16-bit picture", sky({at(sun, 90, 150, 10)}, 16), std::make_pair(90.0, 150.0)},
        {"a lamp against a lit wall", lampOnLitWall(), std::make_pair(120.0, 100.0)},
        {"two lights: the larger wins", sky({at(sun, 70, 60, 6), at(sun, 240, 160, 14)}), std::make_pair(240.0, 160.0)},
        {"an evenly white picture", flat(255, 0), std::nullopt},
        {"a white page", flat(246, 8), std::nullopt},
        {"an evenly lit grey picture", flat(128, 6), std::nullopt},
        {"a dark picture", flat(20, 6), std::nullopt},
        {"a snow field under a hazy sky", snowField(), std::nullopt},
    };
}

}  // namespace

TEST(LightFinder, FindsTheLightWithinOnePercentOfTheDiagonalOrNone) {
    for (const FinderCase& c : finderCases()) {
        SCOPED_TRACE(c.what);
        const Picture picture = pictureOf(makeScene(c.scene));
        const std::optional<FoundLight> found = findLight(picture);
        if (!c.light) {
            EXPECT_FALSE(found) << "found a light at " << found->x << "," << found->y;
            continue;
        }
        ASSERT_TRUE(found) << "no light found";
        const double diagonal = std::hypot(picture.width, picture.height);
        EXPECT_LE(std::hypot(found->x - c.light->first, found->y - c.light->second), 0.01 * diagonal)
            << "found at " << found->x << "," << found->y;
    }
}

// A photograph shipped by Debian (lomiri-wallpapers-16.04, CC BY 4.0,
// Aitzol Berasategi): the sun setting over a ridge, with a lens flare of
// the camera's own below it and bright snow on the right. Its centre,
// measured by eye: (2126, 1190) of 4272 x 2848.
TEST(LightFinder, FindsTheSunInAPhotograph) {
    const char* const path = "/usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is missing: install the package lomiri-wallpapers-16.04 (scripts/setup does)";
    ImageFile file;
    std::string error;
    ASSERT_TRUE(readImageFile(path, file, error)) << error;
    turnUpright(file.picture, file.orientation);
    ASSERT_EQ(file.picture.width, 4272);
    const std::optional<FoundLight> found = findLight(file.picture);
    ASSERT_TRUE(found) << "no light found";
    const double diagonal = std::hypot(file.picture.width, file.picture.height);
    EXPECT_LE(std::hypot(found->x - 2126, found->y - 1190), 0.01 * diagonal)
        << "found at " << found->x << "," << found->y;
}
