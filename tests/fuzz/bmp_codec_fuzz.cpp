// libFuzzer target for the command's BMP reader. Each input is taken as a
// BMP file. Whatever the bytes, the reader must not crash or read outside
// them, must refuse with a reason or give a well-formed picture, and a
// picture it gives must come back the same through the BMP writer: the same
// samples, resolution and colour profile.
//
// Links cli/bmp_codec_native.cpp and the picture's own file alone; the
// picture size limit is set lower than the command's, so that no input
// makes the target allocate more than a few tens of MiB.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/image_codecs_native.h"

namespace {

constexpr long kMostPixels = 1L << 22;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "bmp_codec_fuzz: %s\n", what);
        std::abort();
    }
}

uint32_t sampleAt(const Picture& p, size_t i) { return p.bits == 16 ? p.samples16[i] : p.samples8[i]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limited = (setMaxPicturePixels(kMostPixels), true);
    (void)limited;
    const std::string file(reinterpret_cast<const char*>(data), size);
    Picture picture;
    FileExtras extras;
    std::string reason;
    if (!decodeBmp(file, picture, extras, reason)) {
        check(!reason.empty(), "a refusal without a reason");
        return 0;
    }
    check(picture.width >= 1 && picture.height >= 1 && picture.width * static_cast<long>(picture.height) <= kMostPixels,
          "a picture of a size the check refuses");
    check(picture.channels == 3 || picture.channels == 4, "a picture of neither 3 nor 4 channels");
    check(picture.bits == 8 || picture.bits == 16, "a picture of neither 8 nor 16 bits");
    const size_t samples = static_cast<size_t>(picture.width) * picture.height * picture.channels;
    check((picture.bits == 8 ? picture.samples8.size() : picture.samples16.size()) == samples,
          "the samples do not fill the picture");
    check((picture.bits == 8 ? picture.samples16.empty() : picture.samples8.empty()), "samples of the other depth");
    check(!extras.resolution.known() || (extras.resolution.x > 0 && extras.resolution.y > 0),
          "a resolution that is not positive");
    if (picture.bits != 8) return 0;

    std::string written;
    check(encodeBmp(picture, extras.resolution, extras.icc, written, reason), "a decoded picture cannot be written");
    Picture again;
    FileExtras extrasAgain;
    check(decodeBmp(written, again, extrasAgain, reason), "a written picture cannot be read back");
    check(again.width == picture.width && again.height == picture.height && again.bits == 8,
          "a written picture reads back at another size");
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    bool allClear = true;
    for (size_t i = 0; i < pixels && picture.channels == 4; ++i)
        allClear = allClear && picture.samples8[i * 4 + 3] == 0;
    // A picture every pixel of which an RLE file skipped has no colour to keep
    // and reads back without its (empty) alpha.
    check(again.channels == picture.channels || (picture.channels == 4 && allClear),
          "a written picture reads back with other channels");
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            check(sampleAt(again, i * again.channels + c) == sampleAt(picture, i * picture.channels + c),
                  "a written picture reads back with other colours");
    if (again.channels == 4)
        for (size_t i = 0; i < pixels; ++i)
            check(again.samples8[i * 4 + 3] == picture.samples8[i * 4 + 3],
                  "a written picture reads back with other alpha");
    check(extrasAgain.icc == extras.icc, "the colour profile changes on the way");
    if (extras.resolution.known() && extras.resolution.unit != Resolution::kNone)
        check(std::abs(extrasAgain.resolution.x - extras.resolution.x) <= 0.01 &&
                  std::abs(extrasAgain.resolution.y - extras.resolution.y) <= 0.01,
              "the resolution changes on the way");
    return 0;
}
