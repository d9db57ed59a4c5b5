// Reading and writing image files for the command line. Two builds of it:
// image_io_native.cpp (Linux) uses Debian's codec libraries (libjpeg-turbo,
// libpng, libtiff, libgd for BMP) and exiv2 for the colour profile and the
// EXIF, XMP and IPTC data; image_io_stb_win32.cpp (the Windows command)
// uses stb and reads and writes 8-bit PNG, JPEG and BMP without metadata.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/image_format.h"
#include "cli/left_out.h"
#include "cli/picture.h"

// What a file carries beside its pixels, kept in the build's own form.
struct ImageMetadata;

struct ImageFile {
    Picture picture;
    std::vector<Picture> laterPages;  // a multi-page file's pages after the first
    std::shared_ptr<ImageMetadata> metadata;  // null when the file has none (or the build reads none)
    int orientation = 1;                      // EXIF orientation, 1 to 8
};

struct EncodeSettings {
    int jpegQuality = 92;  // 1..100, for every lossy output (JPEG, WebP, AVIF, HEIF, JPEG XL)
    ChromaSampling chroma = ChromaSampling::kAuto;  // JPEG outputs
    bool lossless = false; // WebP, AVIF, HEIF and JPEG XL outputs: lossless
    int threads = 0;       // for the encoders that split their work; 0: all cores
    // A multi-page input's pages after the first, flared alike: TIFF writes
    // them, the other formats name them as left out.
    const std::vector<Picture>* laterPages = nullptr;
};

// Whether this build writes (and reads) the format.
bool imageFormatSupported(ImageFormat format);

// Reads and decodes a whole file; the format is told by its first bytes.
// On failure `error` says what failed and what to do.
bool readImageFile(const std::string& path, ImageFile& file, std::string& error);

// Encodes the picture, with the metadata the format can hold and the
// orientation reset to 1, into `bytes`; `leftOut` names what is not carried.
bool encodeImage(const Picture& picture, ImageFormat format, const ImageMetadata* metadata,
                 const EncodeSettings& settings, std::string& bytes, LeftOut& leftOut, std::string& error);

// Writes the bytes beside the target and renames them over it only once
// complete, so a failure never leaves a half-written file in its place.
bool writeImageBytes(const std::string& path, const std::string& bytes, std::string& error);
