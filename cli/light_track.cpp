#include "cli/light_track.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kReach = 2;         // frames on each side
constexpr double kStray = 0.1;    // of the picture's size: farther off its neighbours' line is another light

using Lights = std::vector<std::optional<TrackPoint>>;

// The line through the weighted points (offset, value), taken at offset 0.
bool fitAtZero(const std::vector<double>& offsets, const std::vector<double>& values,
               const std::vector<double>& weights, double& result) {
    double sw = 0, so = 0, sv = 0, soo = 0, sov = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        sw += weights[i];
        so += weights[i] * offsets[i];
        sv += weights[i] * values[i];
        soo += weights[i] * offsets[i] * offsets[i];
        sov += weights[i] * offsets[i] * values[i];
    }
    const double det = sw * soo - so * so;
    if (sw <= 0 || det <= 1e-9 * sw * sw) return false;
    result = (sv * soo - so * sov) / det;
    return true;
}

// The line through the lights within reach of frame i (without its own
// when `withoutOwn`), taken at i; false with fewer than two of them.
bool fitAround(const Lights& lights, int i, bool withoutOwn, TrackPoint& out) {
    std::vector<double> offsets, xs, ys, weights;
    const int frames = static_cast<int>(lights.size());
    for (int j = i - kReach; j <= i + kReach; ++j) {
        if (j < 0 || j >= frames || !lights[static_cast<size_t>(j)] || (withoutOwn && j == i)) continue;
        offsets.push_back(j - i);
        xs.push_back(lights[static_cast<size_t>(j)]->x);
        ys.push_back(lights[static_cast<size_t>(j)]->y);
        weights.push_back(kReach + 1 - std::abs(j - i));
    }
    return offsets.size() >= 2 && fitAtZero(offsets, xs, weights, out.x) && fitAtZero(offsets, ys, weights, out.y);
}

// Drops, one at a time and the farthest first, every light that lies off
// the line of its neighbours by more than kStray: a stray light takes its
// neighbours' lines off too, but by less than its own distance.
Lights withoutStrays(Lights lights) {
    while (true) {
        int worst = -1;
        double farthest = kStray;
        for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
            TrackPoint line;
            if (!lights[static_cast<size_t>(i)] || !fitAround(lights, i, true, line)) continue;
            const double off = std::hypot(line.x - lights[static_cast<size_t>(i)]->x, line.y - lights[static_cast<size_t>(i)]->y);
            if (off > farthest) farthest = off, worst = i;
        }
        if (worst < 0) return lights;
        lights[static_cast<size_t>(worst)].reset();
    }
}

}  // namespace

std::vector<TrackPoint> smoothLightTrack(const Lights& found, std::vector<bool>* kept) {
    const Lights lights = withoutStrays(found);
    const int frames = static_cast<int>(lights.size());
    if (kept) {
        kept->assign(lights.size(), false);
        for (size_t i = 0; i < lights.size(); ++i) (*kept)[i] = lights[i].has_value();
    }
    bool any = false;
    for (const auto& f : lights) any = any || f.has_value();
    if (!any) return {};
    std::vector<TrackPoint> track(lights.size());
    for (int i = 0; i < frames; ++i) {
        TrackPoint& out = track[static_cast<size_t>(i)];
        if (fitAround(lights, i, false, out)) continue;
        if (lights[static_cast<size_t>(i)]) {
            out = *lights[static_cast<size_t>(i)];
            continue;
        }
        int before = i - 1, after = i + 1;
        while (before >= 0 && !lights[static_cast<size_t>(before)]) --before;
        while (after < frames && !lights[static_cast<size_t>(after)]) ++after;
        if (before < 0) {
            out = *lights[static_cast<size_t>(after)];
        } else if (after >= frames) {
            out = *lights[static_cast<size_t>(before)];
        } else {
            const TrackPoint& a = *lights[static_cast<size_t>(before)];
            const TrackPoint& b = *lights[static_cast<size_t>(after)];
            const double f = static_cast<double>(i - before) / (after - before);
            out = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
        }
    }
    return track;
}
