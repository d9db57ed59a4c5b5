// libFuzzer target for the command's reader of WebP files (lossy, lossless,
// alpha, with ICCP, EXIF and XMP chunks): each input is decoded as such a
// file, in memory; see photo_decoder_fuzz.h for what an accepted picture must
// be.
#include "tests/fuzz/photo_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    photo_fuzz::decodeOne(ImageFormat::kWebp, data, size, true);
    return 0;
}
