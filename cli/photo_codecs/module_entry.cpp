// The entry point of beamforge_photo_codecs.so: the codecs' table. The
// command hands over its picture size limit, which the codecs' size checks
// (picture.h, built into the module too) then follow.
#include "cli/picture.h"
#include "cli/photo_codecs/photo_codecs.h"

extern "C" __attribute__((visibility("default"))) const PhotoCodecTable* beamforgePhotoCodecs(PixelLimitSource limit) {
    static const PhotoCodecTable table = photoCodecTable();
    followPixelLimitOf(limit);
    return &table;
}
