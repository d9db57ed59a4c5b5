// One image file flared from start to end: read, turned upright, rendered
// through the plug-in's entry point, written in the chosen format.
#pragma once

#include <string>

#include "plugin/model/flare_records.h"
#include "cli/center_choice.h"
#include "cli/flare_options.h"
#include "cli/image_format.h"
#include "cli/image_io.h"

struct RenderJob {
    FlareOptions options;
    const Lens* lens = nullptr;  // null: the default lens, or options.elementType's element
    std::string plugin;          // the module to load; empty: the build's own
    int threads = 0;             // threads that render; 0: every hardware thread
    EncodeSettings encode;
    bool showProgress = true;    // the tile progress bar (off inside a batch)
    bool dialog = false;         // show the flare dialog first, as an editor's first run does
    std::string settingsOut;     // after the run, the stored settings as JSON into this file
    CenterRequest center;        // how the centre is chosen where options.center is not given
    bool verbose = false;        // say the centre the run used, in pixels, on stderr
    bool slowLens = false;       // fields beyond the editor's ranges: show the time even on one piece
};

// Flares `input` (empty: the built-in backdrop) into `output`, written as
// `format`. Prints what failed and returns the exit code.
int renderImageFile(const RenderJob& job, const std::string& input, const std::string& output, ImageFormat format);
