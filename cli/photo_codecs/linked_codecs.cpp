// photoCodecs() for programs that build the codecs into themselves (the
// fuzz targets) in place of loading the module.
#include "cli/photo_codecs/photo_codecs.h"

const PhotoCodecTable* photoCodecs(std::string&) {
    static const PhotoCodecTable table = photoCodecTable();
    return &table;
}
