#include "photo_formats_native.h"

#include <cstring>

#include "image_metadata_native.h"
#include "photo_codecs_native.h"

namespace {

bool isTiffHeader(const uint8_t* p, size_t left) {
    return left >= 8 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0);
}

// The EXIF and XMP bytes as exiv2 keeps them; a part exiv2 cannot parse is
// left out (the pixels are what the user asked for).
std::shared_ptr<ImageMetadata> metadataOfParts(const EmbeddedMetadata& parts) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto metadata = std::make_shared<ImageMetadata>();
    metadata->icc = parts.icc;
    try {
        if (!parts.exif.empty())
            Exiv2::ExifParser::decode(metadata->exif, parts.exif.data(), static_cast<uint32_t>(parts.exif.size()));
    } catch (const std::exception&) {
        metadata->exif.clear();
    }
    try {
        std::string packet = parts.xmp;
        while (!packet.empty() && packet.back() == '\0') packet.pop_back();
        if (!packet.empty() && Exiv2::XmpParser::decode(metadata->xmp, packet) != 0) metadata->xmp.clear();
    } catch (const std::exception&) {
        metadata->xmp.clear();
    }
    if (metadata->empty()) return nullptr;
    return metadata;
}

// WebP's orientation is its EXIF tag's (or the XMP one's), as for JPEG.
int exifOrientation(const ImageMetadata* metadata) {
    if (!metadata) return 1;
    long value = 1;
    const auto exif = metadata->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (exif != metadata->exif.end() && exif->count() > 0) {
        value = exif->toLong();
    } else {
        const auto xmp = metadata->xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (xmp != metadata->xmp.end()) value = xmp->toLong();
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

}  // namespace

std::vector<uint8_t> tiffStructureOfExif(const uint8_t* data, size_t size) {
    if (!data || size < 8) return {};
    size_t at = 0;
    if (std::memcmp(data, "Exif\0\0", 6) == 0) {
        at = 6;
    } else if (!isTiffHeader(data, size)) {
        // HEIF and JPEG XL: a big-endian offset from the end of these 4 bytes.
        const size_t offset = (size_t(data[0]) << 24) | (size_t(data[1]) << 16) | (size_t(data[2]) << 8) | data[3];
        at = offset <= size - 4 ? 4 + offset : size;
        if (at + 6 <= size && std::memcmp(data + at, "Exif\0\0", 6) == 0) at += 6;
    }
    if (at >= size || !isTiffHeader(data + at, size - at)) return {};
    return std::vector<uint8_t>(data + at, data + size);
}

bool isPhotoFormat(ImageFormat format) {
    return format == ImageFormat::kWebp || format == ImageFormat::kAvif || format == ImageFormat::kHeif ||
           format == ImageFormat::kJxl;
}

bool decodePhotoFile(ImageFormat format, const std::string& bytes, ImageFile& file, std::string& reason) {
    EmbeddedMetadata parts;
    bool ok = false;
    file.picture = Picture{};
    switch (format) {
    case ImageFormat::kWebp: ok = decodeWebp(bytes, file.picture, parts, reason); break;
    case ImageFormat::kAvif: ok = decodeAvif(bytes, file.picture, parts, reason); break;
    case ImageFormat::kHeif: ok = decodeHeif(bytes, file.picture, parts, reason); break;
    case ImageFormat::kJxl: ok = decodeJxl(bytes, file.picture, parts, reason); break;
    default: reason = "not a photo format"; break;
    }
    if (!ok) return false;
    file.metadata = metadataOfParts(parts);
    file.orientation = format == ImageFormat::kWebp ? exifOrientation(file.metadata.get()) : parts.orientation;
    return true;
}

bool encodePhotoFile(ImageFormat format, const Picture& picture, const ImageMetadata* metadata,
                     const EncodeSettings& settings, std::string& bytes, std::vector<std::string>& leftOut,
                     std::string& reason) {
    EmbeddedMetadata parts;
    if (metadata) {
        parts.icc = metadata->icc;
        parts.exif = exifBytes(metadata->exif);
        parts.xmp = xmpPacket(metadata->xmp);
        if (!metadata->iptc.empty())
            leftOut.push_back("the IPTC data");
    }
    PhotoEncodeOptions options;
    options.quality = settings.jpegQuality;
    options.lossless = settings.lossless;
    options.threads = settings.threads;
    switch (format) {
    case ImageFormat::kWebp: return encodeWebp(picture, parts, options, bytes, leftOut, reason);
    case ImageFormat::kAvif: return encodeAvif(picture, parts, options, bytes, leftOut, reason);
    case ImageFormat::kHeif: return encodeHeif(picture, parts, options, bytes, leftOut, reason);
    case ImageFormat::kJxl: return encodeJxl(picture, parts, options, bytes, leftOut, reason);
    default: reason = "not a photo format"; return false;
    }
}
