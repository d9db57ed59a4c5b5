// Small image files for the image tests, written straight with Debian's
// codec libraries (not through the command's own encoders), with a known
// pattern of samples, an ICC profile made by Little CMS and EXIF set by exiv2.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A pattern of `channels` samples a pixel (1 grey, 2 grey + alpha, 3 RGB,
// 4 RGBA) at `bits` bits; every sample differs from its neighbours and uses
// the low byte too at 16 bits.
struct FixtureImage {
    int width = 0, height = 0, channels = 3, bits = 8;
    std::vector<uint16_t> samples;
    uint16_t at(int x, int y, int c) const { return samples[(static_cast<size_t>(y) * width + x) * channels + c]; }
};

FixtureImage makeFixtureImage(int width, int height, int channels, int bits);
// A flat dark picture (for finding where the light falls).
FixtureImage makeFlatImage(int width, int height, int channels, int bits, uint16_t value);

// A wide-gamut RGB profile (Adobe RGB primaries), as the bytes of an ICC file.
std::vector<uint8_t> makeRgbIccProfile();
// A grey profile (gamma 2.2), as grey JPEGs from scanners carry.
std::vector<uint8_t> makeGreyIccProfile();

// What a fixture file states beside its pixels, where its format has a place.
struct FixtureExtras {
    double dpi = 0;  // 0: no resolution (PNG pHYs, JFIF density, TIFF tags, BMP pixels a metre)
    std::vector<std::pair<std::string, std::string>> text;  // PNG tEXt chunks
    std::string comment;                                     // the JPEG comment
    int chromaAcross = 2, chromaDown = 2;                    // JPEG: luma samples per chroma sample
};

// Each returns false when the library refuses. `icc` may be empty.
bool writePngFixture(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc,
                     const FixtureExtras& extras = {});
// channels 1 (grey), 3 (RGB) or 4 (CMYK); 8 bits.
bool writeJpegFixture(const std::string& path, const FixtureImage& image, bool progressive,
                      const std::vector<uint8_t>& icc, const FixtureExtras& extras = {});
bool writeTiffFixture(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc,
                      const FixtureExtras& extras = {});
// 24-bit RGB, bottom-up, as most programs write BMP.
bool writeBmpFixture(const std::string& path, const FixtureImage& image, const FixtureExtras& extras = {});

// A fixture of the format its extension names: .png, .tif (tiled when the
// file name starts with "tiled", separate planes with "separate", as
// libtiff's tiffcp lays them out), .bmp, else JPEG (progressive when the name
// holds "progressive").
bool writeFixtureFile(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc = {},
                      const FixtureExtras& extras = {});

// Sets EXIF tags (key -> value as exiv2 reads it) in a file with exiv2.
bool setExifTags(const std::string& path, const std::map<std::string, std::string>& tags);
// Sets XMP and IPTC values (key -> text) with exiv2.
bool setXmpAndIptc(const std::string& path, const std::map<std::string, std::string>& xmp,
                   const std::map<std::string, std::string>& iptc);
// What exiv2 finds in a file: the ICC profile and the EXIF tags' text.
struct FoundMetadata {
    bool opened = false;
    std::vector<uint8_t> icc;
    std::map<std::string, std::string> exif;
    std::map<std::string, std::string> xmp;
    std::map<std::string, std::string> iptc;
};
FoundMetadata readMetadataWithExiv2(const std::string& path);
