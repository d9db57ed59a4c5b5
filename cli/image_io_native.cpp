// The Linux command's images: each format through Debian's reference
// library of it, metadata through exiv2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "claimed_size.h"
#include "image_codecs_native.h"
#include "image_io.h"
#include "image_metadata_native.h"
#include "input_file.h"

namespace {

// Enough for every signature the readers know.
constexpr size_t kSignatureBytes = 64;

bool readWholeImage(const std::string& path, std::string& bytes, std::string& error) {
    InputFileRules rules;
    rules.label = "image ";
    rules.headBytes = kSignatureBytes;
    // No file of a picture within --max-pixels is larger than its samples
    // stored raw at 16-bit RGBA, with room for metadata.
    rules.maxBytes = static_cast<size_t>(maxPicturePixels()) * 8 + (size_t(64) << 20);
    rules.capReason = " (a picture of --max-pixels pixels stored uncompressed)";
    rules.checkHead = [](const unsigned char* head, size_t size) {
        return imageFormatOfBytes(head, size) ? std::string() : std::string("it is not a PNG, JPEG, TIFF or BMP file");
    };
    return readInputFile(path, rules, bytes, error);
}

}  // namespace

bool checkPictureSize(long width, long height, std::string& reason) { return checkPictureLimits(width, height, reason); }

bool imageFormatSupported(ImageFormat) { return true; }

bool readImageFile(const std::string& path, ImageFile& file, std::string& error) {
    std::string bytes;
    if (!readWholeImage(path, bytes, error)) return false;
    const auto format = imageFormatOfBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!format) {
        error = "cannot read image " + path + ": it is not a PNG, JPEG, TIFF or BMP file";
        return false;
    }
    std::string reason;
    if (!checkClaimedSize(*format, bytes, reason)) {
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + path + ": " + reason;
        return false;
    }
    bool ok = false;
    file.picture = Picture{};
    switch (*format) {
    case ImageFormat::kPng: ok = decodePng(bytes, file.picture, reason); break;
    case ImageFormat::kJpeg: ok = decodeJpeg(bytes, file.picture, reason); break;
    case ImageFormat::kTiff: ok = decodeTiff(bytes, file.picture, reason); break;
    case ImageFormat::kBmp: ok = decodeBmp(bytes, file.picture, reason); break;
    }
    if (!ok) {
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + path + ": " + reason;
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
