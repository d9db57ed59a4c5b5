#include "light_track.h"

#include <cstdlib>

namespace {

constexpr int kReach = 2;  // frames on each side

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

}  // namespace

std::vector<TrackPoint> smoothLightTrack(const std::vector<std::optional<TrackPoint>>& found) {
    const int frames = static_cast<int>(found.size());
    bool any = false;
    for (const auto& f : found) any = any || f.has_value();
    if (!any) return {};
    std::vector<TrackPoint> track(found.size());
    for (int i = 0; i < frames; ++i) {
        std::vector<double> offsets, xs, ys, weights;
        for (int j = i - kReach; j <= i + kReach; ++j) {
            if (j < 0 || j >= frames || !found[static_cast<size_t>(j)]) continue;
            offsets.push_back(j - i);
            xs.push_back(found[static_cast<size_t>(j)]->x);
            ys.push_back(found[static_cast<size_t>(j)]->y);
            weights.push_back(kReach + 1 - std::abs(j - i));
        }
        TrackPoint& out = track[static_cast<size_t>(i)];
        if (offsets.size() >= 2 && fitAtZero(offsets, xs, weights, out.x) && fitAtZero(offsets, ys, weights, out.y))
            continue;
        if (found[static_cast<size_t>(i)]) {
            out = *found[static_cast<size_t>(i)];
            continue;
        }
        int before = i - 1, after = i + 1;
        while (before >= 0 && !found[static_cast<size_t>(before)]) --before;
        while (after < frames && !found[static_cast<size_t>(after)]) ++after;
        if (before < 0) {
            out = *found[static_cast<size_t>(after)];
        } else if (after >= frames) {
            out = *found[static_cast<size_t>(before)];
        } else {
            const TrackPoint& a = *found[static_cast<size_t>(before)];
            const TrackPoint& b = *found[static_cast<size_t>(after)];
            const double f = static_cast<double>(i - before) / (after - before);
            out = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
        }
    }
    return track;
}
