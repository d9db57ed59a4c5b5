// libFuzzer target for the command's reader of JPEG XL files (bare codestreams
// and containers with Exif and xml boxes): each input is decoded as such a
// file, in memory; see photo_decoder_fuzz.h for what an accepted picture must
// be.
#include "tests/fuzz/photo_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    photo_fuzz::decodeOne(ImageFormat::kJxl, data, size, true);
    return 0;
}
