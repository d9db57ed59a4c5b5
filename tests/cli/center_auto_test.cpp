// The flare centre chosen by the command: on the light it finds (said with
// --verbose, saved with --save-settings, the fallback where there is none),
// following the light over a sequence of frames, or along --center-path.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "cli/exit_codes.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/lens_test_support.h"
#include "tests/cli/light_scenes.h"

namespace {

// A place in a picture in pixels, counted from the top left corner.
struct Spot {
    double x = 0, y = 0;
};

// The centres --verbose said, by input file name.
std::map<std::string, Spot> saidCenters(const std::string& err) {
    std::map<std::string, Spot> centers;
    // The numbers are matched as whole pixels, so a comparison with an exact centre has to allow
    // half a pixel. Lines of any other form are passed over.
    const std::regex line("beamforge: (.*): flare centre (-?[0-9]+),(-?[0-9]+) \\(");
    std::istringstream lines(err);
    std::string text;
    std::smatch m;
    while (std::getline(lines, text))
        if (std::regex_search(text, m, line))
            centers[std::filesystem::path(m[1].str()).filename().string()] = {std::stod(m[2]), std::stod(m[3])};
    // Keys are bare file names without their folder; if a name is said twice, the later line
    // counts.
    return centers;
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    // Exceptions are off, so a missing or malformed file gives a discarded value, for which
    // contains() answers false, instead of ending the test with a throw.
    return nlohmann::json::parse(in, nullptr, false);
}

// A default scene with one sun as its light; callers may still change the size or the noise before
// drawing it.
Scene sunAt(double x, double y, double radius = 10) {
    Scene s;
    SceneLight sun;
    sun.x = x, sun.y = y, sun.radius = radius;
    s.lights.push_back(sun);
    return s;
}

}  // namespace

TEST(CenterAuto, TheFoundCenterIsSaidInPixelsAndSaved) {
    LensTestFolder folder;
    // A phone photo stored sideways: stored 240 x 160 with the sun at
    // (200, 40); shown turned clockwise, 160 x 240, with it at (120, 200).
    Scene stored = sunAt(200, 40);
    stored.width = 240, stored.height = 160;
    const std::string input = folder.file("phone.jpg"), settings = folder.file("settings.json");
    ASSERT_TRUE(writeJpegFixture(input, makeScene(stored), false, {}));
    // Orientation 6 means the picture is shown a quarter turn clockwise: stored (x, y) lands at
    // (160 - y, x), which takes (200, 40) to (120, 200).
    ASSERT_TRUE(setExifTags(input, {{"Exif.Image.Orientation", "6"}}));
    const CommandResult run = runBeamforge(
        {"render", "--center", "auto", "--verbose", "--save-settings", settings, input, folder.file("out.png")});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    const Spot said = saidCenters(run.err)["phone.jpg"];
    // One hundredth of the shown diagonal, about 2.9 pixels. A centre left in stored coordinates
    // would be some 180 pixels away.
    const double tolerance = 0.01 * std::hypot(160, 240);
    EXPECT_LE(std::hypot(said.x - 120, said.y - 200), tolerance) << run.err;
    const nlohmann::json json = readJson(settings);
    ASSERT_TRUE(json.contains("centerX")) << json.dump();
    // The saved centre may have a fraction while the said one is rounded, hence the half pixel.
    EXPECT_NEAR(json["centerX"].get<double>(), said.x, 0.5);
    EXPECT_NEAR(json["centerY"].get<double>(), said.y, 0.5);
}

TEST(CenterAuto, WithoutALightTheFallbackIsUsedSaidAndTheRunSucceeds) {
    struct Case {
        const char* fallback;  // nullptr: none given
        Spot center;          // of a 320 x 240 picture
    };
    // Without a given fallback the centre is a quarter of the way in from the left and top: 320 /
    // 4 = 80 and 240 / 4 = 60. Percentages are taken of each side, so 10% of the height is 24.
    const Case cases[] = {{nullptr, {80, 60}}, {"40,30", {40, 30}}, {"50%,10%", {160, 24}}};
    LensTestFolder folder;
    Scene white;
    // Plain white without sky or noise: bright all over, with nothing that stands out as a light.
    white.sky = false;
    white.ground[0] = white.ground[1] = white.ground[2] = 255;
    white.noise = 0;
    const std::string input = folder.file("white.png"), settings = folder.file("settings.json");
    ASSERT_TRUE(writePngFixture(input, makeScene(white), {}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fallback ? c.fallback : "no fallback");
        std::vector<std::string> args = {"render", "--center", "auto", "--save-settings", settings};
        // The settings file is shared by the three cases. Their centres differ, so a file left
        // unwritten in a later case would still hold the previous one and fail.
        if (c.fallback) args.insert(args.end(), {"--center-fallback", c.fallback});
        args.insert(args.end(), {input, folder.file("out.png")});
        const CommandResult run = runBeamforge(args);
        ASSERT_EQ(run.code, kExitOk) << run.err;
        // The message is expected although --verbose is not among the arguments.
        EXPECT_NE(run.err.find("no light found"), std::string::npos) << run.err;
        const nlohmann::json json = readJson(settings);
        EXPECT_NEAR(json["centerX"].get<double>(), c.center.x, 0.01);
        EXPECT_NEAR(json["centerY"].get<double>(), c.center.y, 0.01);
    }
}

// Thirty frames of a sun moving along a line, one of them blanked (a dark
// frame, as a cut or a cloud gives), named so that only their numbers
// order them and given out of order.
TEST(CenterAuto, FollowsTheLightOverASequenceWithoutJitter) {
    LensTestFolder folder;
    constexpr int kFrames = 30, kBlank = 12;
    const Spot start{30, 200}, end{290, 40};
    auto truth = [&](int i) {
        // Frame 0 is at the start and frame 29 at the end, so the sun moves about 9 pixels right
        // and 5.5 up per frame; at frame 12 it is near (138, 134).
        const double f = static_cast<double>(i) / (kFrames - 1);
        return Spot{start.x + f * (end.x - start.x), start.y + f * (end.y - start.y)};
    };
    std::vector<std::string> args = {"render", "--center", "auto", "--verbose", "--output-dir", folder.file("out")};
    // Frames go in from last to first, and the numbers have no leading zeros, so sorting the names
    // as text would put sun10 before sun2.
    for (int i = kFrames - 1; i >= 0; --i) {
        Scene scene = sunAt(truth(i).x, truth(i).y);
        scene.seed = static_cast<unsigned>(i + 1);  // the noise differs from frame to frame
        // All three assignments belong to the if: the sun scene is replaced as a whole, its light
        // included, by a dark one.
        if (i == kBlank) scene = Scene{}, scene.sky = false, scene.ground[0] = 12;
        const std::string name = folder.file("sun" + std::to_string(i) + ".png");
        ASSERT_TRUE(writePngFixture(name, makeScene(scene), {}));
        args.push_back(name);
    }
    const CommandResult run = runBeamforge(args);
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_NE(run.err.find("sun12.png: no light found in this frame"), std::string::npos) << run.err;
    const std::map<std::string, Spot> said = saidCenters(run.err);
    // The blanked frame must have a centre as well, so there are thirty lines. The lookups by name
    // below depend on this, since at() throws for a name that is absent.
    ASSERT_EQ(said.size(), static_cast<size_t>(kFrames)) << run.err;
    // The diagonal is 400 pixels, so a centre may be 4 off. That is less than one frame's
    // movement, and a centre given to the wrong frame fails.
    const double tolerance = 0.01 * std::hypot(320, 240);
    std::vector<Spot> path;
    for (int i = 0; i < kFrames; ++i) {
        const Spot p = said.at("sun" + std::to_string(i) + ".png");
        EXPECT_LE(std::hypot(p.x - truth(i).x, p.y - truth(i).y), tolerance) << "frame " << i;
        if (!path.empty()) {
            // Strictly rightward and upward from frame to frame: a centre that stands still or
            // slips back counts as jitter, even when it lies within the tolerance.
            EXPECT_GT(p.x, path.back().x) << "frame " << i;
            EXPECT_LT(p.y, path.back().y) << "frame " << i;
        }
        path.push_back(p);
    }
    // The frame without a light must lie between its neighbours. Repeating frame 11 would leave it
    // about 10 pixels behind the true place.
    EXPECT_GT(path[kBlank].x, path[kBlank - 1].x);
    EXPECT_LT(path[kBlank].x, path[kBlank + 1].x);
}

TEST(CenterPath, StepsEvenlyOverTheFramesInNameOrder) {
    struct Case {
        const char* path;
        Spot expected[5];  // of 100 x 80 frames
    };
    // Five frames make four equal steps along the path. In the second case each leg is about 64
    // pixels long, so a step of 32 ends halfway along a leg, at (25, 20), and the third frame
    // falls on the corner.
    const Case cases[] = {
        {"10,20:90,60", {{10, 20}, {30, 30}, {50, 40}, {70, 50}, {90, 60}}},
        // Two legs of equal length, in percentages and pixels mixed.
        {"0%,0%:50,40:100%,0%", {{0, 0}, {25, 20}, {50, 40}, {75, 20}, {100, 0}}},
        // A first leg three times the second's length: even steps along both.
        {"0,0:60,0:80,0", {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}}},
    };
    LensTestFolder folder;
    // In number order shot8 comes first; in text order shot10 would, and the expected centres
    // would land on the wrong frames.
    const char* const names[] = {"shot8.png", "shot9.png", "shot10.png", "shot11.png", "shot12.png"};
    Scene frame;
    frame.width = 100, frame.height = 80;
    for (const char* name : names) ASSERT_TRUE(writePngFixture(folder.file(name), makeScene(frame), {}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> args = {"render", "--center-path", c.path, "--verbose", "--output-dir", folder.file("out")};
        // The files are given in reverse, so the order of the arguments cannot produce the
        // expected centres by itself.
        for (int i = 4; i >= 0; --i) args.push_back(folder.file(names[i]));
        const CommandResult run = runBeamforge(args);
        ASSERT_EQ(run.code, kExitOk) << run.err;
        std::map<std::string, Spot> said = saidCenters(run.err);
        for (int i = 0; i < 5; ++i) {
            // Half a pixel covers the rounding of the said centre to whole pixels.
            EXPECT_NEAR(said[names[i]].x, c.expected[i].x, 0.5) << names[i];
            EXPECT_NEAR(said[names[i]].y, c.expected[i].y, 0.5) << names[i];
        }
    }
}

TEST(CenterPath, MismatchedOrMalformedCenterOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // the option the message names
    };
    LensTestFolder folder;
    const std::string input = folder.file("in.png"), dir = folder.file("out");
    ASSERT_TRUE(writePngFixture(input, makeScene(Scene{}), {}));
    // In order: a path with a single output file, a path beside a fixed centre, a path of one
    // point, a coordinate that is no number, a percentage above 100, a fallback without automatic
    // centring, a wrong separator, and an unknown word for the centre.
    const Case cases[] = {
        {{"--center-path", "10,10:20,20", input, folder.file("one.png")}, "--center-path"},
        {{"--center", "5,5", "--center-path", "10,10:20,20", "--output-dir", dir, input}, "--center-path"},
        {{"--center-path", "10,10", "--output-dir", dir, input}, "--center-path"},
        {{"--center-path", "10,10:x,20", "--output-dir", dir, input}, "--center-path"},
        {{"--center-path", "10,10:120%,20", "--output-dir", dir, input}, "--center-path"},
        {{"--center-fallback", "10,10", input, folder.file("one.png")}, "--center-fallback"},
        {{"--center", "auto", "--center-fallback", "10;10", input, folder.file("one.png")}, "--center-fallback"},
        {{"--center", "automatic", input, folder.file("one.png")}, "--center"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult run = runBeamforge(args);
        // Entry 1 is the value of the case's first option, which tells most of the cases apart in
        // a failure report.
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(run.code, kExitUsage) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // A refused command must leave nothing behind. The test itself creates neither the output
        // file nor the folder, so either one existing means that the command began its work before
        // it checked the options.
        EXPECT_FALSE(std::filesystem::exists(folder.file("one.png")));
        EXPECT_FALSE(std::filesystem::exists(dir));
    }
}
