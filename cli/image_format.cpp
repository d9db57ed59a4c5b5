#include "image_format.h"

#include <cctype>
#include <cstring>

namespace {

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<ImageFormat> imageFormatOfName(const std::string& name) {
    const std::string n = lowered(name);
    if (n == "png") return ImageFormat::kPng;
    if (n == "jpg" || n == "jpeg") return ImageFormat::kJpeg;
    if (n == "tif" || n == "tiff") return ImageFormat::kTiff;
    if (n == "bmp") return ImageFormat::kBmp;
    return std::nullopt;
}

std::optional<ImageFormat> imageFormatOfPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    return imageFormatOfName(path.substr(dot + 1));
}

std::optional<ImageFormat> imageFormatOfBytes(const unsigned char* b, size_t size) {
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::kPng;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::kJpeg;
    if (size >= 4 && (std::memcmp(b, "II*\0", 4) == 0 || std::memcmp(b, "MM\0*", 4) == 0)) return ImageFormat::kTiff;
    if (size >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFormat::kBmp;
    return std::nullopt;
}

std::optional<ChromaSampling> chromaSamplingOfName(const std::string& name) {
    std::string digits;
    for (char c : name)
        if (c != ':') digits += c;
    if (digits == "444") return ChromaSampling::k444;
    if (digits == "422") return ChromaSampling::k422;
    if (digits == "420") return ChromaSampling::k420;
    return std::nullopt;
}

const char* imageFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::kPng: return "PNG";
    case ImageFormat::kJpeg: return "JPEG";
    case ImageFormat::kTiff: return "TIFF";
    case ImageFormat::kBmp: return "BMP";
    }
    return "?";
}

const char* imageFormatExtension(ImageFormat format) {
    switch (format) {
    case ImageFormat::kPng: return ".png";
    case ImageFormat::kJpeg: return ".jpg";
    case ImageFormat::kTiff: return ".tif";
    case ImageFormat::kBmp: return ".bmp";
    }
    return "";
}

const char* acceptedImageExtensions() { return ".png, .jpg, .jpeg, .tif, .tiff, .bmp"; }
