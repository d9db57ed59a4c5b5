// The entry point of beamforge_photo_codecs.so: the codecs' table, and the
// command's own picture size check, which the codecs call before they
// allocate.
#include <string>

#include "../image_codecs_native.h"
#include "photo_codecs.h"

namespace {

PictureSizeCheck commandSizeCheck = nullptr;

}  // namespace

bool checkPictureSize(long width, long height, std::string& reason) {
    if (commandSizeCheck) return commandSizeCheck(width, height, reason);
    reason = "the picture size cannot be checked";
    return false;
}

extern "C" __attribute__((visibility("default"))) const PhotoCodecTable* beamforgePhotoCodecs(PictureSizeCheck check) {
    static const PhotoCodecTable table = photoCodecTable();
    commandSizeCheck = check;
    return &table;
}
