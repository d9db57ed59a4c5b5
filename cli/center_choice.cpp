/*
 * Decides where the flare is centred. makeCenterRequest checks the command's options against each
 * other and turns them into a request, and chooseCenter applies that request to one picture. The
 * first source present wins: an explicit centre, a planned one, a point on a path, a light found
 * in the picture, then the fallback or the default. The choice also carries a text saying how it
 * was made. Percentages stay as they are until a picture's size is known.
 */
#include "cli/center_choice.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "cli/light_finder.h"

namespace {

std::string pixelText(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f,%.0f", x, y);
    return text;
}

CenterOption pixels(double x, double y) {
    CenterOption center;
    center.x = x;
    center.y = y;
    return center;
}

}  // namespace

// Case and white space are ignored, even inside the word, so " Auto " matches; an empty text does
// not.
bool isAutoCenter(const std::string& text) {
    std::string word;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "auto";
}

// Splits at colons and parses each part as a centre. An empty part, as in "1,2::3,4", goes to the
// parser like any other. On failure `points` keeps the ones read so far, which is where the number
// in the message comes from.
bool parseCenterPath(const std::string& text, std::vector<CenterOption>& points, std::string& error) {
    points.clear();
    size_t begin = 0;
    while (true) {
        const size_t colon = text.find(':', begin);
        const std::string part = text.substr(begin, colon == std::string::npos ? std::string::npos : colon - begin);
        CenterOption point;
        std::string pointError;
        if (!parseCenterOption(part, point, pointError)) {
            error = "--center-path: expected points X1,Y1:X2,Y2[:...], each in pixels or as percentages "
                    "(e.g. 10%,80%:90%,20%); point " + std::to_string(points.size() + 1) + " is '" + part + "'";
            return false;
        }
        points.push_back(point);
        if (colon == std::string::npos) break;
        begin = colon + 1;
    }
    if (points.size() < 2) {
        error = "--center-path: give at least two points, X1,Y1:X2,Y2 (for one centre use --center X,Y)";
        return false;
    }
    return true;
}

double centerPixelsX(const CenterOption& c, int width) { return c.xPercent ? c.x / 100.0 * width : c.x; }
double centerPixelsY(const CenterOption& c, int height) { return c.yPercent ? c.y / 100.0 * height : c.y; }

// Places a position from 0 to 1 by distance along the path, not by number of points, so the centre
// moves at an even speed. For pixel points 0,0 then 30,40 then 30,90 the running lengths are 0, 50
// and 100; position 0.75 wants 75, which is halfway along the second leg: 30,65. Lengths are
// measured in pixels, so a path in percentages depends on the picture's shape.
CenterOption pointAlongPath(const std::vector<CenterOption>& points, double position, int width, int height) {
    if (points.empty()) return CenterOption{};
    std::vector<double> xs, ys, lengths{0.0};
    for (const CenterOption& p : points) {
        xs.push_back(centerPixelsX(p, width));
        ys.push_back(centerPixelsY(p, height));
    }
    for (size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]));
    // Positions outside 0 to 1 are held at the ends of the path.
    const double wanted = std::fmin(1.0, std::fmax(0.0, position)) * lengths.back();
    for (size_t i = 1; i < points.size(); ++i) {
        const double leg = lengths[i] - lengths[i - 1];
        // A repeated point makes a leg of length 0, which is passed over to avoid dividing by
        // zero.
        if (wanted <= lengths[i] && leg > 0) {
            const double f = (wanted - lengths[i - 1]) / leg;
            return pixels(xs[i - 1] + f * (xs[i] - xs[i - 1]), ys[i - 1] + f * (ys[i] - ys[i - 1]));
        }
    }
    // Reached when the points all coincide, as no leg then has a length.
    return pixels(xs.back(), ys.back());
}

// Returns true with choice.center empty to mean the default centre; false comes with `error` and
// is limited to path points or a fallback outside the picture.
bool chooseCenter(const CenterRequest& request, const std::optional<CenterOption>& given, const Picture& picture,
                  CenterChoice& choice, std::string& error) {
    choice = CenterChoice{};
    const int w = picture.width, h = picture.height;
    if (given) {
        choice.center = given;
        choice.how = "as given";
        return true;
    }
    if (request.planned) {
        choice.center = request.planned;
        choice.how = request.plannedHow;
        choice.note = request.plannedNote;
        return true;
    }
    if (!request.path.empty()) {
        // Every point is checked, not just those near the position, so a bad path fails at the
        // first picture. A straight leg between two points inside the picture stays inside it.
        for (size_t i = 0; i < request.path.size(); ++i) {
            if (!checkCenterInside(request.path[i], w, h, error)) {
                error = "--center-path: point " + std::to_string(i + 1) + " lies outside the image, X from 0 to " +
                        std::to_string(w) + " and Y from 0 to " + std::to_string(h);
                return false;
            }
        }
        choice.center = pointAlongPath(request.path, request.pathPosition, w, h);
        char how[64];
        std::snprintf(how, sizeof how, "%.1f%% along --center-path", request.pathPosition * 100.0);
        choice.how = how;
        return true;
    }
    if (!request.automatic) {
        choice.how = "the default centre";
        return true;
    }
    // Checked before the search, so a bad fallback is reported whether or not this picture has a
    // light.
    if (request.fallback && !checkCenterInside(*request.fallback, w, h, error)) {
        error = "--center-fallback: the centre must lie inside the image, X from 0 to " + std::to_string(w) +
                " and Y from 0 to " + std::to_string(h);
        return false;
    }
    if (const std::optional<FoundLight> light = findLight(picture)) {
        choice.center = pixels(light->x, light->y);
        choice.how = "the light found in the picture";
        return true;
    }
    // Without a fallback this stays empty, which selects the default centre; the note tells the
    // user about either outcome.
    choice.center = request.fallback;
    choice.how = request.fallback ? "no light found: --center-fallback" : "no light found: the default centre";
    choice.note = std::string("no light found (no small bright source stands out); the flare is centred at ") +
                  (request.fallback ? "--center-fallback " +
                                          pixelText(centerPixelsX(*request.fallback, w), centerPixelsY(*request.fallback, h))
                                    : std::string("the default centre"));
    return true;
}

// Builds the part of a request that comes from the options; the planned centre and pathPosition
// keep their defaults. `request` may be partly filled when this returns false.
bool makeCenterRequest(const std::string& center, const std::string& fallback, const std::string& path, bool batch,
                       CenterRequest& request, std::string& error) {
    request = CenterRequest{};
    request.automatic = isAutoCenter(center);
    if (!fallback.empty()) {
        if (!request.automatic) {
            error = "--center-fallback is where --center auto puts the flare when it finds no light; give --center auto too";
            return false;
        }
        CenterOption point;
        if (!parseCenterOption(fallback, point, error)) {
            // Swaps the option name at the front of the parser's message for this one, keeping the
            // text from the first colon on; it relies on that message having a colon.
            error = "--center-fallback" + error.substr(error.find(':'));
            return false;
        }
        request.fallback = point;
    }
    if (!path.empty()) {
        // This refuses "auto" as well, so a fallback, which needs it, cannot be combined with a
        // path either.
        if (!center.empty()) {
            error = "--center and --center-path both choose the centre; give one of them";
            return false;
        }
        if (!batch) {
            error = "--center-path moves the centre over the frames of --output-dir DIR INPUT...; a single OUTPUT "
                    "takes --center X,Y";
            return false;
        }
        if (!parseCenterPath(path, request.path, error)) return false;
    }
    return true;
}
