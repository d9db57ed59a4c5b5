// The centre of each frame of a sequence from the light found in each:
// smoothed over neighbouring frames, so a light found a pixel off here and
// there does not make the flare jitter, and filled in where it was lost.
#pragma once

#include <optional>
#include <vector>

struct TrackPoint {
    double x = 0, y = 0;
};

// For every frame, a straight line fitted by weighted least squares through
// the lights found in the frames at most two away (weights 3, 2, 1 by
// distance), taken at the frame, so steady motion passes unchanged, even at
// the ends of the sequence. A frame with fewer than two lights around it
// lies on the straight line between the nearest frames with a light before
// and after it, or keeps the nearest one's when there is only one side.
// A light more than a tenth of the picture off the line through its
// neighbours' is another light (a reflection, a lamp passing by) and is
// taken as lost. Points are fractions of the picture's width and height.
// Empty when no frame has a light; `kept`, when given, tells for each frame
// whether its own light was used.
std::vector<TrackPoint> smoothLightTrack(const std::vector<std::optional<TrackPoint>>& found,
                                         std::vector<bool>* kept = nullptr);
