// The Linux build's codecs, one file per format over Debian's reference
// library of that format. Each decodes a whole file held in memory and
// encodes into memory; on failure `reason` says what is wrong with the data.
#pragma once

#include <string>
#include <vector>

#include "cli/picture.h"

// Pixel density as a file states it; with kNone only the aspect ratio is known.
struct Resolution {
    enum Unit { kUnknown, kNone, kInch, kCentimetre };
    Unit unit = kUnknown;
    double x = 0, y = 0;  // pixels per unit
    bool known() const { return unit != kUnknown && x > 0 && y > 0; }
};

// One text of a file under its PNG keyword ("Title", "Comment", ...), in UTF-8.
struct TextEntry {
    std::string keyword, text;
};

// What a decoder reads beside the pixels that exiv2 does not, and what an
// encoder writes of it.
struct FileExtras {
    Resolution resolution;
    std::vector<TextEntry> text;  // PNG text chunks; the JPEG comment as "Comment"
    // JPEG: luma samples per chroma sample across and down (2, 2 is 4:2:0);
    // 0 for grey JPEGs and other formats.
    int chromaAcross = 0, chromaDown = 0;
    std::vector<uint8_t> icc;  // BMP: the profile of a V5 header (exiv2 reads the other formats')
    bool empty() const { return !resolution.known() && text.empty() && chromaAcross == 0 && icc.empty(); }
};

bool decodePng(const std::string& file, Picture& picture, FileExtras& extras, std::string& reason);
bool decodeJpeg(const std::string& file, Picture& picture, FileExtras& extras, std::string& reason);
// Every page of a multi-page TIFF: the first into `picture`, the others into `laterPages`.
bool decodeTiff(const std::string& file, Picture& picture, std::vector<Picture>& laterPages, FileExtras& extras,
                std::string& reason);
bool decodeBmp(const std::string& file, Picture& picture, FileExtras& extras, std::string& reason);

// PNG and TIFF keep 16 bits; JPEG and BMP take 8-bit pictures. BMP keeps
// alpha and the colour profile; TIFF writes 72 pixels an inch when the
// resolution is not known, as its readers require one.
// What libpng writes beside the pixels: iCCP, eXIf, the XMP iTXt chunk,
// pHYs and the text chunks.
struct PngExtras {
    const std::vector<uint8_t>* icc = nullptr;
    const std::vector<uint8_t>* exif = nullptr;
    const std::string* xmp = nullptr;
    Resolution resolution;
    const std::vector<TextEntry>* text = nullptr;
    bool* iccRefused = nullptr;  // set when libpng refuses the profile, which is then left out
};
bool encodePng(const Picture& picture, int threads, const PngExtras& extras, std::string& out, std::string& reason);
// `extras.chromaAcross`/`chromaDown` choose the chroma sampling (1, 1: 4:4:4).
bool encodeJpeg(const Picture& picture, int quality, const FileExtras& extras, std::string& out, std::string& reason);
bool encodeTiff(const Picture& picture, const std::vector<Picture>& laterPages, const Resolution& resolution,
                std::string& out, std::string& reason);
bool encodeBmp(const Picture& picture, const Resolution& resolution, const std::vector<uint8_t>& icc,
               std::string& out, std::string& reason);
