/*
 * Recognises image formats by name, by path or by leading bytes, and gives the display name and
 * extension of each. imageFormatOfPath only cuts out the extension and leaves the decision to
 * imageFormatOfName, while imageFormatOfBytes looks at content alone, so the two can disagree
 * about a misnamed file. The lookups keep no state and answer nullopt for what they do not know.
 */
#include "cli/image_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The brands of an ISO media file's leading ftyp box: AVIF when one names
// AV1 images, HEIF when one names HEVC (or only the general image brands).
std::optional<ImageFormat> formatOfFileTypeBox(const unsigned char* b, size_t size) {
    // 16 bytes cover the box size, its type, the major brand and the minor version, so the reads
    // up to there stay inside the data.
    if (size < 16 || std::memcmp(b + 4, "ftyp", 4) != 0) return std::nullopt;
    const size_t boxSize = (size_t(b[0]) << 24) | (size_t(b[1]) << 16) | (size_t(b[2]) << 8) | b[3];
    // The size is big-endian and comes from the file, so it is capped at the bytes at hand.
    const size_t end = std::min(size, boxSize);
    bool heif = false;
    // The major brand is at 8 and the minor version at 12 is no brand, so the first step is 8 and
    // later ones 4: 8, 16, 20, 24.
    for (size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        const char* brand = reinterpret_cast<const char*>(b + at);
        // An AVIF brand decides at once, while a HEIF brand is only remembered: a file that leads
        // with "mif1" and lists "avif" later is AVIF.
        if (std::memcmp(brand, "avif", 4) == 0 || std::memcmp(brand, "avis", 4) == 0) return ImageFormat::kAvif;
        for (const char* hevc : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"})
            heif = heif || std::memcmp(brand, hevc, 4) == 0;
    }
    if (heif) return ImageFormat::kHeif;
    return std::nullopt;
}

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
    if (n == "webp") return ImageFormat::kWebp;
    if (n == "avif") return ImageFormat::kAvif;
    if (n == "heic" || n == "heif") return ImageFormat::kHeif;
    if (n == "jxl") return ImageFormat::kJxl;
    return std::nullopt;
}

std::optional<ImageFormat> imageFormatOfPath(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "out.d/sheet" has no extension.
    // "sheet." passes here but its empty extension matches no name.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    return imageFormatOfName(path.substr(dot + 1));
}

std::optional<ImageFormat> imageFormatOfBytes(const unsigned char* b, size_t size) {
    // Each test checks the size before it reads. memcmp is needed because some signatures contain
    // zero bytes, which would end a string comparison early.
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::kPng;
    // The second byte matters: a bare JPEG XL codestream also starts with 0xFF, but goes on with
    // 0x0A.
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::kJpeg;
    if (size >= 4 && (std::memcmp(b, "II*\0", 4) == 0 || std::memcmp(b, "MM\0*", 4) == 0)) return ImageFormat::kTiff;
    if (size >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFormat::kBmp;
    if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0) return ImageFormat::kWebp;
    if (size >= 2 && b[0] == 0xFF && b[1] == 0x0A) return ImageFormat::kJxl;  // a bare codestream
    if (size >= 12 && std::memcmp(b, "\0\0\0\x0cJXL \r\n\x87\n", 12) == 0) return ImageFormat::kJxl;
    if (const auto iso = formatOfFileTypeBox(b, size)) return iso;
    return std::nullopt;
}

std::optional<ChromaSampling> chromaSamplingOfName(const std::string& name) {
    // Colons are dropped wherever they stand, so "4:2:0" and "420" mean the same.
    std::string digits;
    for (char c : name)
        if (c != ':') digits += c;
    if (digits == "444") return ChromaSampling::k444;
    if (digits == "422") return ChromaSampling::k422;
    if (digits == "420") return ChromaSampling::k420;
    return std::nullopt;
}

const char* imageFormatName(ImageFormat format) {
    // There is no default case, so a compiler can warn when a new format is not handled here.
    switch (format) {
    case ImageFormat::kPng: return "PNG";
    case ImageFormat::kJpeg: return "JPEG";
    case ImageFormat::kTiff: return "TIFF";
    case ImageFormat::kBmp: return "BMP";
    case ImageFormat::kWebp: return "WebP";
    case ImageFormat::kAvif: return "AVIF";
    case ImageFormat::kHeif: return "HEIF";
    case ImageFormat::kJxl: return "JPEG XL";
    }
    return "?";
}

// One extension for each format, and one that imageFormatOfPath maps back to the same format.
const char* imageFormatExtension(ImageFormat format) {
    switch (format) {
    case ImageFormat::kPng: return ".png";
    case ImageFormat::kJpeg: return ".jpg";
    case ImageFormat::kTiff: return ".tif";
    case ImageFormat::kBmp: return ".bmp";
    case ImageFormat::kWebp: return ".webp";
    case ImageFormat::kAvif: return ".avif";
    case ImageFormat::kHeif: return ".heic";
    case ImageFormat::kJxl: return ".jxl";
    }
    return "";
}

// Kept by hand: a name added to imageFormatOfName has to be added here as well.
const char* acceptedImageExtensions() { return ".png, .jpg, .jpeg, .tif, .tiff, .bmp, .webp, .avif, .heic, .heif, .jxl"; }
