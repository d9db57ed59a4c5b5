// The colour profile and the EXIF, XMP and IPTC data of an image file, read
// and written with exiv2 (the Linux build).
#pragma once

#include <exiv2/exiv2.hpp>

#include <memory>
#include <string>
#include <vector>

#include "cli/image_codecs_native.h"
#include "cli/image_format.h"

struct ImageMetadata {
    std::vector<uint8_t> icc;
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    // Resolution, text and the JPEG's chroma sampling (its `icc` is moved to the one above).
    FileExtras extras;
    bool empty() const { return icc.empty() && exif.empty() && xmp.empty() && iptc.empty() && extras.empty(); }
};

// Null when the file has nothing of it; `orientation` gets its EXIF (or
// XMP) orientation, 1 when none. Damaged metadata is left out, never fatal:
// the pixels are what the user asked for.
std::shared_ptr<ImageMetadata> readImageMetadata(const std::string& file, ImageFormat format, int& orientation);

// Adds what the decoder read beside the pixels: the resolution (else the
// EXIF one), texts, the JPEG's chroma sampling, a BMP's colour profile.
void addFileExtras(ImageMetadata& metadata, FileExtras extras);

// For outputs without text chunks: each text whose meaning an XMP property
// has (Title as dc:title, Author as dc:creator, ...) is set there unless the
// XMP holds it already, and in ASCII also as the TIFF tag of that meaning
// (ImageDescription, Artist, Copyright) unless the EXIF data has it; the
// comment too unless `keepComment` (a JPEG keeps it as its comment).
// Returns the keywords of the texts that have no place.
std::vector<std::string> moveTextIntoXmp(ImageMetadata& metadata, bool keepComment);

// The metadata as the output carries it: the orientation reset to 1, the
// pixel size of the written picture, no stale thumbnail of the unflared
// picture, and none of the input TIFF's layout tags.
ImageMetadata metadataForOutput(const ImageMetadata& in, int width, int height);

// Adds the metadata to an encoded JPEG or TIFF file in memory (a text
// "Comment" left in `extras` as the JPEG comment).
bool addMetadataWithExiv2(std::string& encoded, const ImageMetadata& metadata, std::string& error);

// The EXIF data as the bytes of a TIFF structure (PNG's eXIf chunk) and
// the XMP data as a packet.
std::vector<uint8_t> exifBytes(const Exiv2::ExifData& exif);
std::string xmpPacket(const Exiv2::XmpData& xmp);

// Whether an ICC profile is for RGB data (the output is always RGB).
bool isRgbProfile(const std::vector<uint8_t>& icc);

// Empty when the profile is sound; else what is wrong with it ("its tag
// table runs past its end"). The same checks libpng makes before it embeds a
// profile, made for every output type alike, so a damaged profile is left
// out of every output instead of failing one of them.
std::string iccProfileFault(const std::vector<uint8_t>& icc);
