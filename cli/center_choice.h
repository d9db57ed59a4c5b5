// How a run's flare centre is chosen beside a plain `--center X,Y`: on the
// light found in the picture (`--center auto`, with `--center-fallback`
// where none is found), along a path over a batch's frames
// (`--center-path`), or as a batch planned it for this frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/flare_options.h"
#include "cli/picture.h"

struct CenterRequest {
    bool automatic = false;                // --center auto
    std::optional<CenterOption> fallback;  // where no light is found
    std::vector<CenterOption> path;        // --center-path's points
    double pathPosition = 0;               // this frame's place along the path, 0 to 1
    std::optional<CenterOption> planned;   // the centre a batch chose for this frame
    std::string plannedHow;                // and how, for --verbose
    std::string plannedNote;               // a line for stderr (a frame whose light was lost)
};

struct CenterChoice {
    std::optional<CenterOption> center;  // none: the parameter block's default centre
    std::string how;                     // for --verbose: "the light found in the picture", ...
    std::string note;                    // said on stderr whatever the verbosity (no light found)
};

// "auto", letter case and blanks ignored.
bool isAutoCenter(const std::string& text);
// X1,Y1:X2,Y2[:...], each point as --center takes it.
bool parseCenterPath(const std::string& text, std::vector<CenterOption>& points, std::string& error);

// The point `position` (0 to 1) of the way along the path, by its length in
// pixels of a width x height picture, so the frames step evenly along it.
CenterOption pointAlongPath(const std::vector<CenterOption>& points, double position, int width, int height);

// The centre for `picture` (upright): `given` when set, else as the request
// says. False with `error` when a point of the request lies outside it.
bool chooseCenter(const CenterRequest& request, const std::optional<CenterOption>& given, const Picture& picture,
                  CenterChoice& choice, std::string& error);

// A centre in pixels of a width x height picture.
double centerPixelsX(const CenterOption& center, int width);
double centerPixelsY(const CenterOption& center, int height);

// The request of --center (X,Y or auto), --center-fallback and
// --center-path as given (empty: not given); `batch` when the run has
// --output-dir. False with `error` for a bad or mismatched option.
bool makeCenterRequest(const std::string& center, const std::string& fallback, const std::string& path, bool batch,
                       CenterRequest& request, std::string& error);
