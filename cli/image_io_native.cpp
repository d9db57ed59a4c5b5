// The Linux command's images: each format through Debian's reference
// library of it, metadata through exiv2.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cli/claimed_size.h"
#include "cli/image_codecs_native.h"
#include "cli/image_io.h"
#include "cli/image_metadata_native.h"
#include "cli/input_file.h"
#include "cli/listed_text.h"
#include "cli/photo_formats_native.h"
#include "cli/standard_streams.h"

namespace {

// Enough for every signature the readers know.
constexpr size_t kSignatureBytes = 64;

// Used twice: by the head check on a named file, and by readImageFile for standard input, which
// gets no head check.
const char kKnownTypes[] = "it is not a PNG, JPEG, TIFF, BMP, WebP, AVIF, HEIF or JPEG XL file";

// The whole of an image file, or of standard input for "-", with its type
// sniffed from the first bytes before the rest is read (a file) and a size
// no picture within --max-pixels needs refused.
bool readWholeImage(const std::string& path, std::string& bytes, std::string& error) {
    InputFileRules rules;
    rules.label = "image ";
    rules.headBytes = kSignatureBytes;
    // No file of a picture within --max-pixels is larger than its samples
    // stored raw at 16-bit RGBA, with room for metadata.
    rules.maxBytes = static_cast<size_t>(maxPicturePixels()) * 8 + (size_t(64) << 20);
    rules.capReason = " (a picture of --max-pixels pixels stored uncompressed)";
    // An empty string lets the read go on; any other text is the reason for refusing the file.
    rules.checkHead = [](const unsigned char* head, size_t size) {
        return imageFormatOfBytes(head, size) ? std::string() : std::string(kKnownTypes);
    };
    if (path != "-") return readInputFile(path, rules, bytes, error);
    if (!readStandardInput(bytes, error)) return false;
    // readStandardInput is given no limit, so the cap is applied once the bytes are in. At 100
    // million pixels it is 800000000 + 67108864 = 867108864 bytes.
    if (bytes.size() > rules.maxBytes) {
        error = "cannot read the image from standard input: it holds more than " + std::to_string(rules.maxBytes) +
                " bytes" + rules.capReason;
        return false;
    }
    return true;
}

}  // namespace

// Each value of the enum has its own case in encodeImage below.
bool imageFormatSupported(ImageFormat) { return true; }

// The bytes are read once and then shared by the size check, the pixel decoder and the metadata
// reader. The decoder's own finds (profile, text, resolution) wait in `extras` until exiv2 has had
// its turn, because exiv2's profile takes precedence.
bool readImageFile(const std::string& path, ImageFile& file, std::string& error) {
    std::string bytes;
    if (!readWholeImage(path, bytes, error)) return false;
    const std::string name = path == "-" ? "(standard input)" : path;
    const auto format = imageFormatOfBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!format) {
        error = "cannot read image " + name + ": " + kKnownTypes;
        return false;
    }
    // decodePhotoFile is handed the whole ImageFile, so this branch returns without the metadata
    // steps at the end of the function.
    if (isPhotoFormat(*format)) {
        std::string reason;
        if (decodePhotoFile(*format, bytes, file, reason)) return true;
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + name + ": " + reason;
        return false;
    }
    std::string reason;
    // Must come before the decoders: it judges the size from the encoded bytes, before any decoder
    // below is called.
    if (!checkClaimedSize(*format, bytes, reason)) {
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + name + ": " + reason;
        return false;
    }
    bool ok = false;
    // A caller may pass in an ImageFile that was used before; pages left from it would otherwise
    // be taken for this file's.
    file.picture = Picture{};
    file.laterPages.clear();
    FileExtras extras;
    switch (*format) {
    case ImageFormat::kPng: ok = decodePng(bytes, file.picture, extras, reason); break;
    case ImageFormat::kJpeg: ok = decodeJpeg(bytes, file.picture, extras, reason); break;
    case ImageFormat::kTiff: ok = decodeTiff(bytes, file.picture, file.laterPages, extras, reason); break;
    case ImageFormat::kBmp: ok = decodeBmp(bytes, file.picture, extras, reason); break;
    default: break;
    }
    if (!ok) {
        error = std::string("cannot read ") + imageFormatName(*format) + " image " + name + ": " + reason;
        return false;
    }
    // Sets the orientation even when it returns null: it starts from 1 and changes that only once
    // the metadata has been read.
    file.metadata = readImageMetadata(bytes, *format, file.orientation);
    // With nothing from exiv2 there may still be a profile, text or resolution from the decoder;
    // an empty ImageMetadata is made to hold them.
    if (!file.metadata && !extras.empty()) file.metadata = std::make_shared<ImageMetadata>();
    if (file.metadata) addFileExtras(*file.metadata, std::move(extras));
    return true;
}

namespace {

// "grey", "CMYK", ...: the pixels an ICC profile is for, for messages.
std::string profileColorSpace(const std::vector<uint8_t>& icc) {
    // The colour space is the four characters at bytes 16 to 19 of the ICC header, so 20 bytes are
    // the least that can be asked. Short names are padded with spaces, hence "Lab " below.
    if (icc.size() < 20) return "other";
    const std::string space(reinterpret_cast<const char*>(&icc[16]), 4);
    if (space == "GRAY") return "grey";
    if (space == "CMYK") return "CMYK";
    if (space == "Lab ") return "Lab";
    std::string shown;
    // Other names are shown without their padding: "HSV " becomes "HSV". Unprintable bytes turn
    // into question marks so a damaged profile cannot garble the message.
    for (char c : space)
        if (c != ' ') shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return shown.empty() ? "other" : shown;
}

// Luma samples per chroma sample across and down for a JPEG output.
void chooseChromaSampling(const EncodeSettings& settings, const FileExtras& source, int& across, int& down) {
    switch (settings.chroma) {
    case ChromaSampling::k444: across = down = 1; return;
    case ChromaSampling::k422: across = 2, down = 1; return;
    case ChromaSampling::k420: across = down = 2; return;
    case ChromaSampling::kAuto: break;
    }
    // Both counts are above zero only when the source told its sampling; a zero in either falls
    // through to the quality rule.
    if (source.chromaAcross > 0 && source.chromaDown > 0) {  // as the JPEG it came from
        across = source.chromaAcross, down = source.chromaDown;
        return;
    }
    // The default quality of 92 gives 1 and 1 (4:4:4); 85 gives 2 and 2 (4:2:0).
    across = down = settings.jpegQuality >= 90 ? 1 : 2;
}

}  // namespace

// Works in a fixed order: fit the pixels to the format, prepare the metadata in `out`, name what
// cannot be carried, encode, and for JPEG and TIFF let exiv2 put the metadata into the finished
// bytes. The input picture and metadata are never changed; copies are.
bool encodeImage(const Picture& input, ImageFormat format, const ImageMetadata* metadata,
                 const EncodeSettings& settings, std::string& bytes, LeftOut& leftOut, std::string& error) {
    const bool eightBitOnly = format == ImageFormat::kJpeg || format == ImageFormat::kBmp;
    const bool noAlpha = format == ImageFormat::kJpeg;
    const Picture* picture = &input;
    Picture narrowed;
    // The copy is made only when something must go; otherwise `picture` keeps pointing at the
    // input.
    if ((eightBitOnly && input.bits == 16) || (noAlpha && input.channels == 4)) {
        if (input.bits == 16) leftOut.cannotHold.push_back("16-bit samples (narrowed to 8 bits)");
        if (noAlpha && input.channels == 4) leftOut.cannotHold.push_back("the alpha channel");
        {
            narrowed = input;
            // Also runs for an 8-bit RGBA picture bound for JPEG, so it has to leave 8-bit samples
            // as they are. The loop below relies on samples8 being filled.
            narrowTo8Bits(narrowed);
            if (noAlpha && narrowed.channels == 4) {
                // Drop the alpha plane.
                const size_t pixels = static_cast<size_t>(narrowed.width) * narrowed.height;
                // Packing in place works because writing never overtakes reading: pixel 2 is read
                // from samples 8 to 10 and written to 6 to 8. Going backwards would overwrite
                // pixels not yet moved.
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
            // Starts again from empty, so nothing half prepared reaches an encoder.
            out = ImageMetadata{};
            leftOut.dropped.push_back({"the metadata", "exiv2 cannot carry it over"});
        }
        if (!out.icc.empty()) {
            const std::string fault = iccProfileFault(out.icc);
            if (!fault.empty())
                leftOut.dropped.push_back({"the colour profile", "it is damaged: " + fault});
            else if (!isRgbProfile(out.icc))
                leftOut.dropped.push_back(
                    {"the colour profile", "it is for " + profileColorSpace(out.icc) + " pixels, and the result is RGB"});
            // Either fault removes the profile, since colours tagged with a wrong one would be
            // shown wrongly. The pixels are still written.
            if (!fault.empty() || !isRgbProfile(out.icc)) out.icc.clear();
        }
    }
    // Text goes where the format keeps it: PNG text chunks; the JPEG
    // comment; XMP properties of the same meaning.
    if (!out.extras.text.empty() && format != ImageFormat::kPng) {
        std::vector<std::string> noPlace;
        if (format == ImageFormat::kBmp) {
            for (const TextEntry& entry : out.extras.text) noPlace.push_back(entry.keyword);
            out.extras.text.clear();
        } else {
            noPlace = moveTextIntoXmp(out, format == ImageFormat::kJpeg);
        }
        if (!noPlace.empty())
            leftOut.cannotHold.push_back(std::string(noPlace.size() == 1 ? "the text " : "the texts ") + listedText(noPlace, "'"));
    }
    const size_t laterPages = settings.laterPages ? settings.laterPages->size() : 0;
    // The first later page is page 2, so four later pages read "pages 2 to 5".
    if (laterPages > 0 && format != ImageFormat::kTiff)
        leftOut.cannotHold.push_back(laterPages == 1   ? std::string("page 2")
                                     : laterPages == 2 ? std::string("pages 2 and 3")
                                                       : "pages 2 to " + std::to_string(laterPages + 1));
    std::string reason;
    bool ok = false;
    switch (format) {
    case ImageFormat::kWebp:
    case ImageFormat::kAvif:
    case ImageFormat::kHeif:
    case ImageFormat::kJxl:
        // Null tells the encoder there was no metadata at all, as opposed to metadata that came
        // out empty.
        ok = encodePhotoFile(format, *picture, metadata ? &out : nullptr, settings, bytes, leftOut, reason);
        break;
    case ImageFormat::kPng: {
        // `extras` holds only pointers, so these two must stay alive until encodePng returns.
        const std::vector<uint8_t> exif = exifBytes(out.exif);
        const std::string xmp = xmpPacket(out.xmp);
        PngExtras extras;
        bool iccRefused = false;
        extras.icc = &out.icc;
        extras.exif = &exif;
        extras.xmp = &xmp;
        extras.iccRefused = &iccRefused;
        extras.resolution = out.extras.resolution;
        extras.text = &out.extras.text;
        if (!out.iptc.empty()) leftOut.cannotHold.push_back("the IPTC data (PNG has no standard place for it)");
        ok = encodePng(*picture, settings.threads, extras, bytes, reason);
        if (iccRefused) leftOut.dropped.push_back({"the colour profile", "libpng refuses it as damaged"});
        break;
    }
    case ImageFormat::kJpeg: {
        FileExtras jpeg;
        jpeg.resolution = out.extras.resolution;
        chooseChromaSampling(settings, out.extras, jpeg.chromaAcross, jpeg.chromaDown);
        ok = encodeJpeg(*picture, settings.jpegQuality, jpeg, bytes, reason);
        break;
    }
    case ImageFormat::kTiff: {
        // Stands in for a null laterPages, since encodeTiff is handed a list either way.
        const std::vector<Picture> none;
        ok = encodeTiff(*picture, settings.laterPages ? *settings.laterPages : none, out.extras.resolution, bytes, reason);
        break;
    }
    case ImageFormat::kBmp:
        if (!out.exif.empty()) leftOut.cannotHold.push_back("the EXIF data");
        if (!out.xmp.empty()) leftOut.cannotHold.push_back("the XMP data");
        if (!out.iptc.empty()) leftOut.cannotHold.push_back("the IPTC data");
        ok = encodeBmp(*picture, out.extras.resolution, out.icc, bytes, reason);
        break;
    }
    if (!ok) {
        error = std::string("cannot encode the result as ") + imageFormatName(format) + ": " + reason;
        return false;
    }
    // For TIFF the text list is empty by now, and for JPEG it holds one comment at most.
    const bool commentLeft = !out.extras.text.empty();  // a JPEG's comment, after the text went to XMP
    // With nothing to add, the encoder's bytes stay as they are. If exiv2 fails, the whole
    // encoding fails and `error` carries its reason.
    if ((format == ImageFormat::kJpeg || format == ImageFormat::kTiff) &&
        (!out.icc.empty() || !out.exif.empty() || !out.xmp.empty() || !out.iptc.empty() || commentLeft))
        return addMetadataWithExiv2(bytes, out, error);
    return true;
}
