// The colour profile and the EXIF, XMP and IPTC data of an image file, read
// and written with exiv2 (the Linux build).
#pragma once

#include <exiv2/exiv2.hpp>

#include <memory>
#include <string>
#include <vector>

#include "image_format.h"

struct ImageMetadata {
    std::vector<uint8_t> icc;
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    bool empty() const { return icc.empty() && exif.empty() && xmp.empty() && iptc.empty(); }
};

// Null when the file has nothing of it; `orientation` gets its EXIF (or
// XMP) orientation, 1 when none. Damaged metadata is left out, never fatal:
// the pixels are what the user asked for.
std::shared_ptr<ImageMetadata> readImageMetadata(const std::string& file, ImageFormat format, int& orientation);

// The metadata as the output carries it: the orientation reset to 1, the
// pixel size of the written picture, no stale thumbnail of the unflared
// picture, and none of the input TIFF's layout tags.
ImageMetadata metadataForOutput(const ImageMetadata& in, int width, int height);

// Adds the metadata to an encoded JPEG or TIFF file in memory.
bool addMetadataWithExiv2(std::string& encoded, const ImageMetadata& metadata, std::string& error);

// The EXIF data as the bytes of a TIFF structure (PNG's eXIf chunk) and
// the XMP data as a packet.
std::vector<uint8_t> exifBytes(const Exiv2::ExifData& exif);
std::string xmpPacket(const Exiv2::XmpData& xmp);

// Whether an ICC profile is for RGB data (the output is always RGB).
bool isRgbProfile(const std::vector<uint8_t>& icc);
