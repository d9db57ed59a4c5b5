// libFuzzer target for the command's reader of HEIF and HEIC files (8 and 10
// bits, alpha, irot and imir, with profile, EXIF and XMP): each input is
// decoded as such a file, in memory; see photo_decoder_fuzz.h for what an
// accepted picture must be.
#include "tests/fuzz/photo_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    photo_fuzz::decodeOne(ImageFormat::kHeif, data, size, false);
    return 0;
}
