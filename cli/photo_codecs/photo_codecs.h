// The Linux build's codecs of the photo formats of today: WebP (libwebp),
// AVIF (libavif), HEIF/HEIC (libheif) and JPEG XL (libjxl). Unlike the older
// formats' codecs they carry their metadata themselves, through each
// container's own boxes or chunks, so each reads and writes it here.
//
// The four libraries and theirs (AV1 and HEVC codecs among them) cost every
// start of the command some 20 ms, so the codecs are built into a module of
// their own, beamforge_photo_codecs.so beside the command, loaded when a
// file of these formats is met; photoCodecs() gives its table.
#pragma once

#include <string>
#include <vector>

#include "cli/left_out.h"
#include "cli/picture.h"

// What a file holds beside its pixels, as raw bytes.
struct EmbeddedMetadata {
    std::vector<uint8_t> icc;
    std::vector<uint8_t> exif;  // a TIFF structure ("II*\0" or "MM\0*" first), as PNG's eXIf holds it
    std::string xmp;            // an XMP packet
    // How the stored pixels are turned for viewing, as an EXIF orientation
    // (1 to 8): the EXIF tag for WebP; AVIF's irot/imir boxes. HEIF and
    // JPEG XL pictures come out of their decoders upright already (1).
    int orientation = 1;
};

struct PhotoEncodeOptions {
    int quality = 92;      // 1..100, for the lossy modes
    bool lossless = false;
    int threads = 0;       // 0: all cores
};

// Each decodes a whole file held in memory into an 8- or 16-bit picture
// (10- and 12-bit samples widened to 16 bits, sourceBits set). Files of
// several pictures (animations, image sequences) are refused. `threads`:
// the threads a decoder may use (0: all cores).
bool decodeWebp(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads);
bool decodeAvif(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads);
bool decodeHeif(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads);
bool decodeJxl(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads);

// Each encodes an upright picture with the metadata given (its orientation
// is not written). `leftOut.cannotHold` gets what the format cannot hold of
// the picture ("16-bit samples (narrowed to 8 bits)").
bool encodeWebp(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
                std::string& out, LeftOut& leftOut, std::string& reason);
bool encodeAvif(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
                std::string& out, LeftOut& leftOut, std::string& reason);
bool encodeHeif(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
                std::string& out, LeftOut& leftOut, std::string& reason);
bool encodeJxl(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
               std::string& out, LeftOut& leftOut, std::string& reason);

// Widens samples of `bits` bits (9 to 15) to 16 bits, and narrows them back;
// a sample widened and narrowed again is the same.
inline uint16_t widenSample(uint32_t value, int bits) {
    const uint32_t most = (1u << bits) - 1;
    return static_cast<uint16_t>((value * 65535u + most / 2) / most);
}
inline uint16_t narrowSample(uint32_t value, int bits) {
    const uint32_t most = (1u << bits) - 1;
    return static_cast<uint16_t>((value * most + 32767u) / 65535u);
}

// The codecs as a table, and the module's one entry point that gives it
// (it takes the command's picture size limit, so every format keeps to one).
struct PhotoCodecTable {
    int version;
    decltype(&decodeWebp) webpDecode;
    decltype(&decodeAvif) avifDecode;
    decltype(&decodeHeif) heifDecode;
    decltype(&decodeJxl) jxlDecode;
    decltype(&encodeWebp) webpEncode;
    decltype(&encodeAvif) avifEncode;
    decltype(&encodeHeif) heifEncode;
    decltype(&encodeJxl) jxlEncode;
};
constexpr int kPhotoCodecTableVersion = 3;
using PhotoCodecEntry = const PhotoCodecTable* (*)(PixelLimitSource limit);
constexpr const char* kPhotoCodecEntryName = "beamforgePhotoCodecs";

inline PhotoCodecTable photoCodecTable() {
    return {kPhotoCodecTableVersion, decodeWebp, decodeAvif, decodeHeif, decodeJxl,
            encodeWebp, encodeAvif, encodeHeif, encodeJxl};
}

// The table: from the module, loaded on the first call (null with `reason`
// when it cannot be loaded), or linked in where a program builds the codecs
// into itself (the fuzz targets).
const PhotoCodecTable* photoCodecs(std::string& reason);

// The TIFF structure inside an EXIF payload as containers store it (after
// "Exif\0\0", or after a 4-byte offset as HEIF and JPEG XL do); empty when
// there is none.
std::vector<uint8_t> tiffStructureOfExif(const uint8_t* data, size_t size);
