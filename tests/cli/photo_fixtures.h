// Small WebP, AVIF, HEIF and JPEG XL files for the image tests, written
// straight with libwebp, libavif, libheif and libjxl (not through the
// command's own encoders), with their metadata in each container's place.
#pragma once

#include <string>
#include <vector>

#include "tests/cli/image_fixtures.h"

struct PhotoFixtureMetadata {
    std::vector<uint8_t> icc;
    std::vector<uint8_t> exif;  // a TIFF structure, as exifFixtureBytes makes it
    std::string xmp;            // an XMP packet
};

// EXIF tags (key -> value as exiv2 reads it) as a TIFF structure, and XMP
// values (key -> text) as a packet, both made by exiv2.
std::vector<uint8_t> exifFixtureBytes(const std::map<std::string, std::string>& tags);
std::string xmpFixturePacket(const std::map<std::string, std::string>& values);

// 8-bit RGB or RGBA; lossless or lossy at quality 95.
bool writeWebpFixture(const std::string& path, const FixtureImage& image, bool lossless,
                      const PhotoFixtureMetadata& metadata = {});
// RGB or RGBA, stored with `depth` bits (8, 10 or 12; a 16-bit fixture's
// samples are shifted down), lossless; `rotation` is irot's anticlockwise
// quarter turns (or -1: no irot), `mirror` imir's mode (0 top and bottom
// exchanged, 1 left and right; -1: no imir).
bool writeAvifFixture(const std::string& path, const FixtureImage& image, int depth,
                      const PhotoFixtureMetadata& metadata = {}, int rotation = -1, int mirror = -1);
// HEVC at `depth` bits (8 or 10), quality 90; `orientation` (an EXIF value,
// 1 to 8) is written as libheif writes it: irot and imir boxes.
bool writeHeifFixture(const std::string& path, const FixtureImage& image, int depth,
                      const PhotoFixtureMetadata& metadata = {}, int orientation = 1);
// Lossless, grey, RGB and with alpha, 8 or 16 bits: a bare codestream, or
// a container with Exif and "xml " boxes when the metadata has them.
bool writeJxlFixture(const std::string& path, const FixtureImage& image, const PhotoFixtureMetadata& metadata = {});
