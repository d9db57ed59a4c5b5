// The Linux command's images: each format through Debian's reference
// library of it, metadata through exiv2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "image_codecs_native.h"
#include "image_io.h"
#include "image_metadata_native.h"
#include "photo_formats_native.h"
#include "standard_streams.h"

namespace {

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    if (path == "-") return readStandardInput(bytes, error);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open image " + path + ": " + std::strerror(errno) + "; check the name and that it is readable";
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "cannot read image " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool checkPictureSize(long width, long height, std::string& reason) {
    if (width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide) return true;
    reason = "it is " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels; from 1 to 32767 on each side can be filtered";
    return false;
}

bool imageFormatSupported(ImageFormat) { return true; }

bool readImageFile(const std::string& path, ImageFile& file, std::string& error) {
    std::string bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    const std::string name = path == "-" ? "(standard input)" : path;
    const auto format = imageFormatOfBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!format) {
        error = "cannot read image " + name + ": it is not a PNG, JPEG, TIFF, BMP, WebP, AVIF, HEIF or JPEG XL file";
        return false;
    }
    if (isPhotoFormat(*format)) {
        std::string reason;
        if (decodePhotoFile(*format, bytes, file, reason)) return true;
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + name + ": " + reason;
        return false;
    }
    std::string reason;
    bool ok = false;
    file.picture = Picture{};
    switch (*format) {
    case ImageFormat::kPng: ok = decodePng(bytes, file.picture, reason); break;
    case ImageFormat::kJpeg: ok = decodeJpeg(bytes, file.picture, reason); break;
    case ImageFormat::kTiff: ok = decodeTiff(bytes, file.picture, reason); break;
    case ImageFormat::kBmp: ok = decodeBmp(bytes, file.picture, reason); break;
    default: break;
    }
    if (!ok) {
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + name + ": " + reason;
        return false;
    }
    file.metadata = readImageMetadata(bytes, *format, file.orientation);
    return true;
}

bool encodeImage(const Picture& input, ImageFormat format, const ImageMetadata* metadata,
                 const EncodeSettings& settings, std::string& bytes, std::vector<std::string>& leftOut,
                 std::string& error) {
    const bool eightBitOnly = format == ImageFormat::kJpeg || format == ImageFormat::kBmp;
    const Picture* picture = &input;
    Picture narrowed;
    if ((eightBitOnly && input.bits == 16) || input.channels == 4) {
        if (eightBitOnly && input.bits == 16) leftOut.push_back("16-bit samples (narrowed to 8 bits)");
        if (eightBitOnly && input.channels == 4) leftOut.push_back("the alpha channel");
        if (eightBitOnly) {
            narrowed = input;
            narrowTo8Bits(narrowed);
            if (narrowed.channels == 4) {
                // Drop the alpha plane.
                const size_t pixels = static_cast<size_t>(narrowed.width) * narrowed.height;
                for (size_t i = 0; i < pixels; ++i)
                    for (int c = 0; c < 3; ++c) narrowed.samples8[i * 3 + c] = narrowed.samples8[i * 4 + c];
                narrowed.samples8.resize(pixels * 3);
                narrowed.channels = 3;
            }
            picture = &narrowed;
        }
    }
    ImageMetadata out;
    if (metadata) {
        try {
            out = metadataForOutput(*metadata, picture->width, picture->height);
        } catch (const std::exception&) {
            out = ImageMetadata{};
            leftOut.push_back("the metadata (exiv2 cannot carry it over)");
        }
        if (!out.icc.empty() && !isRgbProfile(out.icc)) {
            leftOut.push_back("the colour profile (it is not for RGB, and the result is RGB)");
            out.icc.clear();
        }
    }
    std::string reason;
    bool ok = false;
    switch (format) {
    case ImageFormat::kWebp:
    case ImageFormat::kAvif:
    case ImageFormat::kHeif:
    case ImageFormat::kJxl:
        ok = encodePhotoFile(format, *picture, metadata ? &out : nullptr, settings, bytes, leftOut, reason);
        break;
    case ImageFormat::kPng: {
        const std::vector<uint8_t> exif = exifBytes(out.exif);
        const std::string xmp = xmpPacket(out.xmp);
        PngExtras extras;
        extras.icc = &out.icc;
        extras.exif = &exif;
        extras.xmp = &xmp;
        if (!out.iptc.empty()) leftOut.push_back("the IPTC data (PNG has no standard place for it)");
        ok = encodePng(*picture, settings.threads, extras, bytes, reason);
        break;
    }
    case ImageFormat::kJpeg: ok = encodeJpeg(*picture, settings.jpegQuality, bytes, reason); break;
    case ImageFormat::kTiff: ok = encodeTiff(*picture, bytes, reason); break;
    case ImageFormat::kBmp:
        if (!out.icc.empty()) leftOut.push_back("the colour profile");
        if (!out.exif.empty()) leftOut.push_back("the EXIF data");
        if (!out.xmp.empty()) leftOut.push_back("the XMP data");
        if (!out.iptc.empty()) leftOut.push_back("the IPTC data");
        ok = encodeBmp(*picture, bytes, reason);
        break;
    }
    if (!ok) {
        error = std::string("cannot encode the result as ") + imageFormatName(format) + ": " + reason;
        return false;
    }
    if ((format == ImageFormat::kJpeg || format == ImageFormat::kTiff) && !out.empty())
        return addMetadataWithExiv2(bytes, out, error);
    return true;
}
