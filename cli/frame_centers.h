// A batch whose flare centre moves over its frames (--center-path, or
// --center auto following the light): the inputs in name order are the
// frames, and each gets a centre of its own.
#pragma once

#include <string>
#include <vector>

#include "cli/center_choice.h"

// Each input's frame number: the inputs sorted by file name, runs of digits
// compared as numbers (frame9 before frame10), then by their whole path.
std::vector<int> frameNumbers(const std::vector<std::string>& inputs);

// The centre request of each input. Along a path each frame gets its place
// on it (the first frame at its start, the last at its end). Following the
// light, every frame's light is found first (several at once), and the
// lights are smoothed over neighbouring frames; a frame without a light
// takes the centre its neighbours give it, and when no frame has one, every
// frame takes the fallback (said on stderr).
std::vector<CenterRequest> planFrameCenters(const CenterRequest& request, const std::vector<std::string>& inputs);
