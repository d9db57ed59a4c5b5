// photoCodecs() for programs that build the codecs into themselves (the
// fuzz targets) in place of loading the module.
#include "photo_codecs.h"

const PhotoCodecTable* photoCodecs(std::string&) {
    static const PhotoCodecTable table = photoCodecTable();
    return &table;
}
