// Helpers of the GEGL operation's tests:
//   flare_reference render INPUT OUTPUT XPERCENT YPERCENT [LENS]
//     flares INPUT as `beamforge render --center X%,Y% [--lens LENS]` does,
//     through the command's own render job, but also at a centre off the
//     picture, which the command's option refuses and the filter's dialog
//     allows (a drag past the preview's edge);
//   flare_reference same A B
//     exit 0 when the two image files hold the same pixels: the same size,
//     channels and samples, an 8-bit sample v matching a 16-bit one 257 v.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/exit_codes.h"
#include "cli/image_format.h"
#include "cli/image_io.h"
#include "cli/lens_io.h"
#include "cli/render_job.h"

namespace {

unsigned sampleAt16(const Picture& p, size_t i) { return p.bits == 16 ? p.samples16[i] : p.samples8[i] * 257u; }

int same(const std::string& a, const std::string& b) {
    ImageFile fa, fb;
    std::string error;
    if (!readImageFile(a, fa, error) || !readImageFile(b, fb, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const Picture &pa = fa.picture, &pb = fb.picture;
    if (pa.width != pb.width || pa.height != pb.height || pa.channels != pb.channels) {
        std::fprintf(stderr, "%s is %dx%d with %d channels, %s %dx%d with %d\n", a.c_str(), pa.width, pa.height,
                     pa.channels, b.c_str(), pb.width, pb.height, pb.channels);
        return 1;
    }
    const size_t count = static_cast<size_t>(pa.width) * pa.height * pa.channels;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < count; ++i) {
        if (sampleAt16(pa, i) != sampleAt16(pb, i) && differing++ == 0) first = i;
    }
    if (differing == 0) return 0;
    const size_t pixel = first / pa.channels;
    std::fprintf(stderr, "%s and %s differ in %zu samples, first at pixel (%zu, %zu) channel %zu: %u and %u (16-bit)\n",
                 a.c_str(), b.c_str(), differing, pixel % pa.width, pixel / pa.width, first % pa.channels,
                 sampleAt16(pa, first), sampleAt16(pb, first));
    return 1;
}

int render(int argc, char** argv) {
    RenderJob job;
    CenterOption center;
    center.x = std::strtod(argv[4], nullptr);
    center.y = std::strtod(argv[5], nullptr);
    center.xPercent = center.yPercent = true;
    job.options.center = center;
    job.showProgress = false;
    Lens lens;
    if (argc > 6) {
        std::string error;
        if (!loadLensForCommandLine(argv[6], lens, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitBadInput;
        }
        job.lens = &lens;
    }
    return renderImageFile(job, argv[2], argv[3], ImageFormat::kPng);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "same" && argc == 4) return same(argv[2], argv[3]);
    if (command == "render" && (argc == 6 || argc == 7)) return render(argc, argv);
    std::fprintf(stderr, "usage: flare_reference render INPUT OUTPUT XPERCENT YPERCENT [LENS]\n"
                         "       flare_reference same A B\n");
    return 2;
}
