/*
 * Connects the command's image files to the photo codecs. Decoding passes the file's bytes to the
 * codec for the format, then parses the raw EXIF and XMP it returns into exiv2's structures;
 * encoding turns those structures back into raw bytes before calling the codec. EmbeddedMetadata
 * carries the parts between the two sides. Both directions fetch the codec table first and stop
 * with its reason if there is none.
 */
#include "cli/photo_formats_native.h"

#include <cstring>

#include "cli/image_metadata_native.h"
#include "cli/photo_codecs/photo_codecs.h"

namespace {

// The EXIF and XMP bytes as exiv2 keeps them; a part exiv2 cannot parse is
// left out (the pixels are what the user asked for).
std::shared_ptr<ImageMetadata> metadataOfParts(const EmbeddedMetadata& parts) {
    // This level is global to exiv2, so its messages stay muted after the call as well.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto metadata = std::make_shared<ImageMetadata>();
    metadata->icc = parts.icc;
    try {
        if (!parts.exif.empty())
            Exiv2::ExifParser::decode(metadata->exif, parts.exif.data(), static_cast<uint32_t>(parts.exif.size()));
    } catch (const std::exception&) {
        metadata->exif.clear();
    }
    // EXIF and XMP are parsed in separate try blocks, so damage to one does not cost the other.
    try {
        std::string packet = parts.xmp;
        while (!packet.empty() && packet.back() == '\0') packet.pop_back();
        if (!packet.empty() && Exiv2::XmpParser::decode(metadata->xmp, packet) != 0) metadata->xmp.clear();
    } catch (const std::exception&) {
        metadata->xmp.clear();
    }
    // Null stands for no metadata at all, which exifOrientation reads as upright.
    if (metadata->empty()) return nullptr;
    return metadata;
}

// WebP's orientation is its EXIF tag's (or the XMP one's), as for JPEG.
int exifOrientation(const ImageMetadata* metadata) {
    if (!metadata) return 1;
    long value = 1;
    const auto exif = metadata->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // An EXIF tag holding a value wins even if it is out of range: EXIF 9 beside XMP 6 gives 1,
    // not 6.
    if (exif != metadata->exif.end() && exif->count() > 0) {
        value = exif->toLong();
    } else {
        const auto xmp = metadata->xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (xmp != metadata->xmp.end()) value = xmp->toLong();
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

}  // namespace

bool isPhotoFormat(ImageFormat format) {
    return format == ImageFormat::kWebp || format == ImageFormat::kAvif || format == ImageFormat::kHeif ||
           format == ImageFormat::kJxl;
}

bool decodePhotoFile(ImageFormat format, const std::string& bytes, ImageFile& file, std::string& reason, int threads) {
    const PhotoCodecTable* codecs = photoCodecs(reason);
    if (!codecs) return false;
    EmbeddedMetadata parts;
    bool ok = false;
    // Clears what an earlier decode left in the picture. On failure the metadata and orientation
    // of `file` are not touched.
    file.picture = Picture{};
    switch (format) {
    case ImageFormat::kWebp: ok = codecs->webpDecode(bytes, file.picture, parts, reason, threads); break;
    case ImageFormat::kAvif: ok = codecs->avifDecode(bytes, file.picture, parts, reason, threads); break;
    case ImageFormat::kHeif: ok = codecs->heifDecode(bytes, file.picture, parts, reason, threads); break;
    case ImageFormat::kJxl: ok = codecs->jxlDecode(bytes, file.picture, parts, reason, threads); break;
    default: reason = "not a photo format"; break;
    }
    if (!ok) return false;
    file.metadata = metadataOfParts(parts);
    // Needs the metadata parsed just above, since the WebP codec leaves parts.orientation at its
    // default of 1.
    file.orientation = format == ImageFormat::kWebp ? exifOrientation(file.metadata.get()) : parts.orientation;
    return true;
}

bool encodePhotoFile(ImageFormat format, const Picture& picture, const ImageMetadata* metadata,
                     const EncodeSettings& settings, std::string& bytes, LeftOut& leftOut, std::string& reason) {
    const PhotoCodecTable* codecs = photoCodecs(reason);
    if (!codecs) return false;
    EmbeddedMetadata parts;
    if (metadata) {
        parts.icc = metadata->icc;
        parts.exif = exifBytes(metadata->exif);
        parts.xmp = xmpPacket(metadata->xmp);
        // EmbeddedMetadata has no field for IPTC, so it is reported as left out whichever format
        // is written.
        if (!metadata->iptc.empty())
            leftOut.cannotHold.push_back("the IPTC data");
    }
    PhotoEncodeOptions options;
    // The JPEG quality setting also serves as the quality of these formats.
    options.quality = settings.jpegQuality;
    options.lossless = settings.lossless;
    options.threads = settings.threads;
    switch (format) {
    case ImageFormat::kWebp: return codecs->webpEncode(picture, parts, options, bytes, leftOut, reason);
    case ImageFormat::kAvif: return codecs->avifEncode(picture, parts, options, bytes, leftOut, reason);
    case ImageFormat::kHeif: return codecs->heifEncode(picture, parts, options, bytes, leftOut, reason);
    case ImageFormat::kJxl: return codecs->jxlEncode(picture, parts, options, bytes, leftOut, reason);
    default: reason = "not a photo format"; return false;
    }
}
