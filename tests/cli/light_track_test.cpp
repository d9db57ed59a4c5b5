// Smoothing the lights of a sequence into a track: steady motion passes
// unchanged, lost and stray lights take the centre their neighbours give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cli/light_track.h"

namespace {

using Lights = std::vector<std::optional<TrackPoint>>;

// A light moving steadily from (0.1, 0.8) by (0.03, -0.02) a frame.
TrackPoint steady(int i) { return {0.1 + 0.03 * i, 0.8 - 0.02 * i}; }

Lights steadyLights(int frames) {
    Lights lights;
    for (int i = 0; i < frames; ++i) lights.push_back(steady(i));
    return lights;
}

}  // namespace

TEST(LightTrack, SteadyMotionPassesAndLostOrStrayLightsFollowTheirNeighbours) {
    struct Case {
        const char* what;
        Lights lights;
        std::vector<int> notKept;               // frames whose own light is not used
        std::vector<std::pair<int, int>> held;  // frames that keep another frame's light (none: on the motion)
    };
    std::vector<Case> cases;
    cases.push_back({"steady motion, ends included", steadyLights(12), {}, {}});
    Lights lost = steadyLights(12);
    lost[5].reset();
    lost[6].reset();
    cases.push_back({"two frames lost in the middle", lost, {5, 6}, {}});
    Lights stray = steadyLights(12);
    stray[4] = TrackPoint{0.9, 0.1};  // another light outshines the sun for a frame
    cases.push_back({"a stray light", stray, {4}, {}});
    Lights late = steadyLights(12);
    late[0].reset();
    late[1].reset();
    late[2].reset();
    late[11].reset();
    // Frames 2 and 11 have two lights within reach and lie on their line;
    // frames 0 and 1 have at most one and keep the first light's place.
    cases.push_back({"lost at both ends", late, {0, 1, 2, 11}, {{0, 3}, {1, 3}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> kept;
        const std::vector<TrackPoint> track = smoothLightTrack(c.lights, &kept);
        ASSERT_EQ(track.size(), c.lights.size());
        for (int i = 0; i < static_cast<int>(track.size()); ++i) {
            const bool lostHere = std::find(c.notKept.begin(), c.notKept.end(), i) != c.notKept.end();
            EXPECT_EQ(kept[static_cast<size_t>(i)], !lostHere) << "frame " << i;
            TrackPoint want = steady(i);
            for (const auto& [frame, from] : c.held)
                if (frame == i) want = steady(from);
            EXPECT_NEAR(track[static_cast<size_t>(i)].x, want.x, 1e-9) << "frame " << i;
            EXPECT_NEAR(track[static_cast<size_t>(i)].y, want.y, 1e-9) << "frame " << i;
        }
    }
    EXPECT_TRUE(smoothLightTrack(Lights(5)).empty());
}
