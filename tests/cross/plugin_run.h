// A whole filter run through the build's plug-in module (linked natively,
// PSBeamforge.8bf loaded on Windows), for the cross-build cases.
#pragma once

#include <functional>

#include "plugin/model/filter_parameters.h"
#include "tests/cross/cross_case.h"

// Renders over a patterned width x height image with `planes` bytes per
// pixel, after `configure` has adjusted the default parameter block; returns
// the result code followed by the image bytes.
// threads: the module's render threads (0: every hardware thread);
// maxSpace: the room the host offers (0: our host's own).
CrossBytes renderThroughPlugin(int width, int height, int16_t planes,
                               const std::function<void(FilterParameters&)>& configure = {}, int threads = 0,
                               int32_t maxSpace = 0);
