/*
 * Works out a flare centre for each frame of a batch before rendering. frameNumbers ranks the
 * inputs by name; planFrameCenters then spreads the ranks along a path, or finds the frames'
 * lights in parallel and smooths them in rank order. Two indexes run side by side: i is the place
 * in the input list, numbers[i] the place in the sequence, and the returned requests follow the
 * input list. A request with neither a path nor the automatic flag is simply copied to each input.
 */
#include "cli/frame_centers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "cli/image_io.h"
#include "cli/light_finder.h"
#include "cli/light_track.h"
#include "cli/orientation.h"
#include "cli/parallel_jobs.h"
#include "cli/shared_slots.h"

namespace {

// Before, comparing runs of digits by their value.
bool beforeInNameOrder(const std::string& a, const std::string& b) {
    // i and j move separately, since runs of equal value can differ in length, as "007" and "7"
    // do.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])), digitB = std::isdigit(static_cast<unsigned char>(b[j]));
        if (digitA && digitB) {
            size_t endA = i, endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
            std::string numberA = a.substr(i, endA - i), numberB = b.substr(j, endB - j);
            // Without leading zeros a longer run is a larger number, so runs of any length compare
            // without overflow: "9" comes before "10". For a run of zeros find_first_not_of gives
            // npos, and min turns that into the whole run, leaving an empty string that sorts
            // first.
            numberA.erase(0, std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.erase(0, std::min(numberB.find_first_not_of('0'), numberB.size()));
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            // At equal length, comparing the text is comparing the value.
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One name has run out here, and the one with less left comes first: "frame" before "frame2".
    // Two used-up names give false, as a sort's comparison must for equals.
    return a.size() - i < b.size() - j;
}

// What the finding pass leaves for each frame.
struct FrameLight {
    int32_t found;  // 1: a light at (x, y), fractions of the picture's size
    double x, y;
};

}  // namespace

std::vector<int> frameNumbers(const std::vector<std::string>& inputs) {
    std::vector<int> order(inputs.size());
    std::iota(order.begin(), order.end(), 0);
    // Inputs that tie on name and path keep their given order, so even a file listed twice gets
    // two different numbers.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string nameA = std::filesystem::path(inputs[static_cast<size_t>(a)]).filename().string();
        const std::string nameB = std::filesystem::path(inputs[static_cast<size_t>(b)]).filename().string();
        if (beforeInNameOrder(nameA, nameB)) return true;
        if (beforeInNameOrder(nameB, nameA)) return false;
        return beforeInNameOrder(inputs[static_cast<size_t>(a)], inputs[static_cast<size_t>(b)]);
    });
    std::vector<int> numbers(inputs.size());
    // Inverts the order: for inputs b, c, a it is {2, 0, 1}, and the numbers become {1, 2, 0}.
    for (size_t rank = 0; rank < order.size(); ++rank) numbers[static_cast<size_t>(order[rank])] = static_cast<int>(rank);
    return numbers;
}

std::vector<CenterRequest> planFrameCenters(const CenterRequest& request, const std::vector<std::string>& inputs) {
    const size_t count = inputs.size();
    std::vector<CenterRequest> requests(count, request);
    const std::vector<int> numbers = frameNumbers(inputs);
    // A path wins over the automatic flag. Five frames get 0, 0.25, 0.5, 0.75 and 1; a single
    // frame gets 0, which avoids dividing by zero.
    if (!request.path.empty()) {
        for (size_t i = 0; i < count; ++i)
            requests[i].pathPosition = count > 1 ? static_cast<double>(numbers[i]) / static_cast<double>(count - 1) : 0.0;
        return requests;
    }
    if (!request.automatic) return requests;

    // Every frame's light, found several frames at once; a frame that
    // cannot be read finds none here and reports its failure when rendered.
    SharedSlots slots(count * sizeof(FrameLight));
    auto* lights = static_cast<FrameLight*>(slots.data());
    // Without the slots the search is skipped and no frame counts as having a light.
    if (lights) {
        runParallelJobs(static_cast<int>(count), [&](int i) {
            // Each job writes only its own slot, and only when it has a light. The test for found
            // == 1 further down relies on slots without one holding another value.
            try {
                ImageFile file;
                std::string ignored;
                if (!readImageFile(inputs[static_cast<size_t>(i)], file, ignored)) return 0;
                // Turned before the search, so that the fractions refer to the upright picture and
                // its width and height.
                turnUpright(file.picture, file.orientation);
                if (const std::optional<FoundLight> light = findLight(file.picture))
                    lights[i] = FrameLight{1, light->x / file.picture.width, light->y / file.picture.height};
            } catch (const std::exception&) {
                // Out of memory for this frame: it has no light here, and its render says what failed.
            }
            return 0;
        });
    }
    // Indexed by frame number, not input, because the smoothing needs neighbours in the sequence
    // next to each other.
    std::vector<std::optional<TrackPoint>> found(count);
    for (size_t i = 0; i < count; ++i)
        if (lights && lights[i].found == 1)
            found[static_cast<size_t>(numbers[i])] = TrackPoint{lights[i].x, lights[i].y};
    std::vector<bool> kept;
    const std::vector<TrackPoint> track = smoothLightTrack(found, &kept);
    for (size_t i = 0; i < count; ++i) {
        CenterRequest& frame = requests[i];
        frame.automatic = false;
        if (track.empty()) {
            // An empty fallback leaves planned empty too, which stands for the default centre.
            frame.planned = request.fallback;
            frame.plannedHow = request.fallback ? "no light in any frame: --center-fallback"
                                                : "no light in any frame: the default centre";
            continue;
        }
        const size_t n = static_cast<size_t>(numbers[i]);
        CenterOption center;
        // Clamping keeps the percentage within 0 to 100 even if the smoothed track leaves the
        // picture: 0.25 gives 25, 1.02 gives 100.
        center.x = std::clamp(track[n].x, 0.0, 1.0) * 100.0;
        center.y = std::clamp(track[n].y, 0.0, 1.0) * 100.0;
        center.xPercent = center.yPercent = true;
        frame.planned = center;
        // Three cases: the frame's own light was used, it was found but dropped from the track, or
        // there was none. The last two also leave a note.
        if (kept[n]) {
            frame.plannedHow = "the light found in the frame, smoothed over its neighbours";
        } else if (found[n]) {
            frame.plannedHow = "a stray light in this frame: the centre its neighbours give it";
            frame.plannedNote = "the light found in this frame lies far off its neighbours' track (another light?); "
                                "the flare follows the light of its neighbouring frames";
        } else {
            frame.plannedHow = "no light in this frame: the centre its neighbours give it";
            frame.plannedNote = "no light found in this frame; the flare follows the light of its neighbouring frames";
        }
    }
    // Said once for the whole batch, not for each frame.
    if (track.empty())
        std::fprintf(stderr, "beamforge: no light found in any of the %zu frames; the flare is centred at %s\n", count,
                     request.fallback ? "--center-fallback" : "the default centre");
    return requests;
}
