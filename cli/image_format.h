// The image file formats of the command line, told apart by the output's
// extension (and, when reading, by the file's first bytes).
#pragma once

#include <optional>
#include <string>

enum class ImageFormat { kPng, kJpeg, kTiff, kBmp, kWebp, kAvif, kHeif, kJxl };

// .png, .jpg/.jpeg, .tif/.tiff, .bmp, .webp, .avif, .heic/.heif or .jxl in any
// letter case; none otherwise.
std::optional<ImageFormat> imageFormatOfPath(const std::string& path);
// A --format value: one of those extensions without its dot, in any letter case.
std::optional<ImageFormat> imageFormatOfName(const std::string& name);
// The format whose signature starts these bytes; none when no format's.
std::optional<ImageFormat> imageFormatOfBytes(const unsigned char* bytes, size_t size);

// How a JPEG output samples its colour: at every pixel (4:4:4), at every
// second pixel across (4:2:2), or across and down (4:2:0). kAuto: as the
// JPEG the picture came from; otherwise 4:4:4 at quality 90 and above,
// 4:2:0 below.
enum class ChromaSampling { kAuto, k444, k422, k420 };
// A --subsampling value: 4:4:4, 4:2:2 or 4:2:0 (the colons may be left out).
std::optional<ChromaSampling> chromaSamplingOfName(const std::string& name);

const char* imageFormatName(ImageFormat format);  // "PNG", "JPEG", ..., "JPEG XL"
const char* imageFormatExtension(ImageFormat format);  // ".png", ".jpg", ...
// ".png, .jpg, .jpeg, .tif, .tiff, .bmp, ...", for messages and help.
const char* acceptedImageExtensions();
