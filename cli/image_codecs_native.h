// The Linux build's codecs, one file per format over Debian's reference
// library of that format. Each decodes a whole file held in memory and
// encodes into memory; on failure `reason` says what is wrong with the data.
#pragma once

#include <string>
#include <vector>

#include "picture.h"

bool decodePng(const std::string& file, Picture& picture, std::string& reason);
bool decodeJpeg(const std::string& file, Picture& picture, std::string& reason);
bool decodeTiff(const std::string& file, Picture& picture, std::string& reason);
bool decodeBmp(const std::string& file, Picture& picture, std::string& reason);

// PNG and TIFF keep 16 bits; JPEG and BMP take 8-bit pictures, and BMP RGB only.
// What libpng writes beside the pixels: iCCP, eXIf and the XMP iTXt chunk.
struct PngExtras {
    const std::vector<uint8_t>* icc = nullptr;
    const std::vector<uint8_t>* exif = nullptr;
    const std::string* xmp = nullptr;
};
bool encodePng(const Picture& picture, int threads, const PngExtras& extras, std::string& out, std::string& reason);
bool encodeJpeg(const Picture& picture, int quality, std::string& out, std::string& reason);
bool encodeTiff(const Picture& picture, std::string& out, std::string& reason);
bool encodeBmp(const Picture& picture, std::string& out, std::string& reason);

// Checks the size a decoder found before it allocates the pixels.
bool checkPictureSize(long width, long height, std::string& reason);
