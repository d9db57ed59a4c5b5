// What every photo-format fuzz target checks of one input: the decoder
// must not crash, leak or read out of bounds whatever the bytes, and a
// picture it accepts must be whole (a size the filter takes, every sample
// there, an orientation of 1 to 8). Some small accepted pictures are also
// written back losslessly where the format is quick to encode, and must
// read back the same. The decoders run on one thread, as the fuzzer's jobs
// share the cores.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/image_io.h"
#include "cli/photo_formats_native.h"
#include "cli/picture.h"

namespace photo_fuzz {

inline void check(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) {
        std::fprintf(stderr, "photo decoder fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
        std::abort();
    }
}

// One accepted input in 16 is also written back: a hash of its bytes
// decides, so the same input always takes the same path.
inline bool takesTheWriteBack(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return (hash & 15u) == 0;
}

// The picture size the decoders take here: a decoder allocates up to a
// picture of the size limit for a file of a few bytes, which is the limit
// doing its job, so a small one keeps the jobs' memory within bounds.
constexpr long long kFuzzMaxPicturePixels = 1 << 24;

inline void decodeOne(ImageFormat format, const uint8_t* data, size_t size, bool writeBack) {
    static const bool limited = (setMaxPicturePixels(kFuzzMaxPicturePixels), true);
    (void)limited;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ImageFile file;
    std::string reason;
    if (!decodePhotoFile(format, bytes, file, reason, 1)) {
        check(!reason.empty(), "a refused file gives no reason");
        return;
    }
    const Picture& p = file.picture;
    check(p.width >= 1 && p.height >= 1 && p.width <= kMaxPictureSide && p.height <= kMaxPictureSide &&
              static_cast<long long>(p.width) * p.height <= maxPicturePixels(),
          "accepted a picture of a size the filter cannot take");
    check(p.channels == 3 || p.channels == 4, "a picture that is not RGB or RGBA");
    check(p.bits == 8 || p.bits == 16, "a depth other than 8 or 16 bits");
    const size_t samples = static_cast<size_t>(p.width) * p.height * p.channels;
    check(p.bits == 8 ? p.samples8.size() == samples && p.samples16.empty()
                      : p.samples16.size() == samples && p.samples8.empty(),
          "the samples do not fill the picture");
    check(p.sourceBits == 0 || (p.bits == 16 && p.sourceBits > 8 && p.sourceBits < 16), "a stored depth out of range");
    check(file.orientation >= 1 && file.orientation <= 8, "an orientation outside 1 to 8");
    if (!writeBack || p.width * p.height > 32 * 32 || !takesTheWriteBack(data, size)) return;

    EncodeSettings settings;
    settings.lossless = true;
    settings.threads = 1;
    std::string encoded, error;
    LeftOut leftOut;
    check(encodeImage(p, format, file.metadata.get(), settings, encoded, leftOut, error), "cannot write an accepted picture", error);
    ImageFile again;
    check(decodePhotoFile(format, encoded, again, reason, 1), "cannot read back a written picture", reason);
    check(again.picture.width == p.width && again.picture.height == p.height, "a written picture reads back in another size");
    // An alpha plane that is opaque all over may be left out (libwebp does).
    const Picture& q = again.picture;
    bool opaque = true;
    if (p.channels == 4)
        for (size_t i = 3; i < samples; i += 4) opaque = opaque && (p.bits == 8 ? p.samples8[i] == 255 : p.samples16[i] == 65535);
    check(q.channels == p.channels || (p.channels == 4 && q.channels == 3 && opaque), "a written picture lost its alpha");
    if (p.bits != 8 || q.bits != 8) return;
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < q.channels; ++c)
            check(q.samples8[i * q.channels + c] == p.samples8[i * p.channels + c], "a lossless picture reads back different");
}

}  // namespace photo_fuzz
