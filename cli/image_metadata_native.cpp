/*
 * Carries a picture's metadata from the input file to the output through exiv2. On reading, EXIF,
 * XMP, IPTC, the colour profile and a JPEG comment are gathered into one ImageMetadata, and
 * addFileExtras then joins in what the pixel decoder found. On writing, metadataForOutput makes a
 * corrected copy, moveTextIntoXmp finds places for loose text, and the result leaves either as raw
 * EXIF and XMP blocks or written into encoded bytes by addMetadataWithExiv2. Exceptions from exiv2
 * are caught in the reading and embedding functions; the others let them pass to their caller.
 */
#include "cli/image_metadata_native.h"

#include "cli/extended_xmp_native.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Tags that describe how the input TIFF stored its pixels; the output has
// its own layout, so they must not travel with the EXIF data.
const char* const kLayoutTags[] = {
    "NewSubfileType", "SubfileType", "ImageWidth", "ImageLength", "BitsPerSample", "Compression",
    "PhotometricInterpretation", "Thresholding", "FillOrder", "StripOffsets", "SamplesPerPixel", "RowsPerStrip",
    "StripByteCounts", "PlanarConfiguration", "Predictor", "ExtraSamples", "SampleFormat", "TileWidth", "TileLength",
    "TileOffsets", "TileByteCounts", "ColorMap", "JPEGTables", "YCbCrSubSampling", "YCbCrPositioning",
    "YCbCrCoefficients", "ReferenceBlackWhite", "XMLPacket", "IPTCNAA", "InterColorProfile", "ImageResources",
    "SubIFDs", "JPEGInterchangeFormat", "JPEGInterchangeFormatLength"};

void quietExiv2() {
    // exiv2's log level is global to the process. A static local is set up exactly once, even when
    // several threads arrive together.
    static const bool once = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)once;
}

// EXIF is asked first, and XMP only when EXIF has no value. Anything outside 1 to 8 counts as
// upright: an EXIF value of 6 stays 6, while 0 or 9 becomes 1 without XMP being asked.
int orientationOf(const ImageMetadata& m) {
    auto exif = m.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    long value = 1;
    if (exif != m.exif.end() && exif->count() > 0) value = exif->toLong();
    else {
        auto xmp = m.xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (xmp != m.xmp.end()) value = xmp->toLong();
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

}  // namespace

// The main IFD of a TIFF holds its layout: keep only what describes the
// picture, take the colour profile from its tag, and drop other IFDs' images.
void keepPictureTagsOfTiff(ImageMetadata& m);

// The size test comes first, because the comparison reads bytes 16 to 19.
bool isRgbProfile(const std::vector<uint8_t>& icc) { return icc.size() >= 20 && std::memcmp(&icc[16], "RGB ", 4) == 0; }

// Returns the first fault found, or an empty string for a profile that passes. The order matters:
// the length test at the top is what allows the fixed offsets after it to be read.
std::string iccProfileFault(const std::vector<uint8_t>& icc) {
    const auto u32 = [&](size_t at) {
        // ICC numbers are big-endian. Each byte is widened before its shift, since a byte of 0x80
        // or more shifted by 24 would not fit a signed int.
        return uint32_t(icc[at]) << 24 | uint32_t(icc[at + 1]) << 16 | uint32_t(icc[at + 2]) << 8 | icc[at + 3];
    };
    const auto is = [&](size_t at, const char* four) { return std::memcmp(&icc[at], four, 4) == 0; };
    // 132 is the 128-byte header plus the 4-byte tag count read further down.
    if (icc.size() < 132) return "it is shorter than a profile's header";
    if (u32(0) != icc.size()) return "the length in its header is not its length";
    if (!is(36, "acsp")) return "it lacks the profile signature";
    // Byte 8 is the major version; the multiple-of-4 rule is applied from version 4 on.
    if (icc[8] > 3 && icc.size() % 4 != 0) return "its length is not a multiple of 4";
    if (u32(64) >= 0xFFFF) return "its rendering intent is invalid";
    if (!is(20, "XYZ ") && !is(20, "Lab ")) return "its connection space is neither XYZ nor Lab";
    if (is(12, "abst") || is(12, "link") || is(12, "nmcl"))
        return "it is an abstract, device-link or named-colour profile, not one for an image";
    const uint32_t tags = u32(128);
    // Dividing avoids the overflow that 12 x tags could run into. A 168-byte profile has room for
    // (168 - 132) / 12 = 3 entries. Passing this test keeps the loop's reads inside the profile.
    if (tags > (icc.size() - 132) / 12) return "its tag table runs past its end";
    for (uint32_t i = 0; i < tags; ++i) {
        // An entry is 12 bytes: name, offset, length. Entry 1 starts at 144, with its offset at
        // 148 and its length at 152.
        const uint32_t start = u32(132 + 12 * i + 4), length = u32(132 + 12 * i + 8);
        // The subtraction cannot wrap once `start` is known to be within the profile, whereas
        // start + length could: 100 + 0xFFFFFFFF is 99 in 32 bits.
        if (start > icc.size() || length > icc.size() - start) return "a tag lies outside the profile";
    }
    return std::string();
}

// Null means no metadata, whether the file has none or exiv2 failed on it; the two are not told
// apart.
std::shared_ptr<ImageMetadata> readImageMetadata(const std::string& file, ImageFormat format, int& orientation) {
    orientation = 1;
    quietExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    try {
        Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.data()), static_cast<long>(file.size()));
        if (!image.get()) return nullptr;
        image->readMetadata();
        // These are copies, needed because `image` and all it owns are gone at the end of this
        // block.
        metadata->exif = image->exifData();
        metadata->xmp = image->xmpData();
        metadata->iptc = image->iptcData();
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* icc = image->iccProfile();
            metadata->icc.assign(icc->pData_, icc->pData_ + icc->size_);
        }
        // Stored under the keyword that PNG text uses, so moveTextIntoXmp can treat both alike.
        if (format == ImageFormat::kJpeg && !image->comment().empty())
            metadata->extras.text.push_back({"Comment", image->comment()});
        if (format == ImageFormat::kJpeg) {
            try {
                // Adds to the XMP copied above, so it has to follow that copy. It gets the file's
                // bytes because it looks for the extension there itself.
                mergeExtendedXmp(file, metadata->xmp);
            } catch (const std::exception&) {
                // A damaged extension: the main packet is still the photo's XMP.
            }
        }
    } catch (const std::exception&) {
        return nullptr;  // the pixels are still read; the metadata is left out
    }
    try {
        if (format == ImageFormat::kTiff) keepPictureTagsOfTiff(*metadata);
    } catch (const std::exception&) {
        // Gives up all the metadata, so a set only partly cleaned of layout tags never reaches an
        // output.
        return nullptr;
    }
    orientation = orientationOf(*metadata);
    if (metadata->empty()) return nullptr;
    return metadata;
}

void keepPictureTagsOfTiff(ImageMetadata& m) {
    ImageMetadata* metadata = &m;
    // Must come before the loop below, which erases InterColorProfile. A profile exiv2 has already
    // supplied is kept.
    if (metadata->icc.empty()) {
        auto tag = metadata->exif.findKey(Exiv2::ExifKey("Exif.Image.InterColorProfile"));
        if (tag != metadata->exif.end() && tag->size() > 0) {
            metadata->icc.resize(tag->size());
            tag->copy(metadata->icc.data(), Exiv2::littleEndian);
        }
    }
    {
        for (const char* name : kLayoutTags) {
            auto tag = metadata->exif.findKey(Exiv2::ExifKey(std::string("Exif.Image.") + name));
            if (tag != metadata->exif.end()) metadata->exif.erase(tag);
        }
        // erase returns the next element, so the iterator advances only when nothing was erased.
        // rfind with position 0 tests for a prefix: "SubImage1" and "Image2" go, while the main
        // "Image" group stays.
        for (auto it = metadata->exif.begin(); it != metadata->exif.end();) {
            const std::string group = it->groupName();
            if (group.rfind("SubImage", 0) == 0 || group.rfind("Image2", 0) == 0 || group.rfind("Image3", 0) == 0)
                it = metadata->exif.erase(it);
            else
                ++it;
        }
    }
}

namespace {

// The EXIF resolution of the main image, when it states one in inches or centimetres.
Resolution exifResolution(const Exiv2::ExifData& exif) {
    Resolution r;
    const auto x = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
    const auto y = exif.findKey(Exiv2::ExifKey("Exif.Image.YResolution"));
    const auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    if (x == exif.end() || y == exif.end() || x->count() == 0 || y->count() == 0) return r;
    // 2 is inches and 3 centimetres. A missing unit counts as inches, the default in TIFF; 1 means
    // no unit, and the resolution is then reported as unknown.
    const long u = unit != exif.end() && unit->count() > 0 ? unit->toLong() : 2;
    if (u != 2 && u != 3) return r;
    r.x = x->toFloat(), r.y = y->toFloat();
    r.unit = u == 3 ? Resolution::kCentimetre : Resolution::kInch;
    // Written as a negated test so that NaN, which fails every comparison, is rejected along with
    // zero and negative values.
    if (!(r.x > 0 && r.y > 0 && std::isfinite(r.x) && std::isfinite(r.y))) r = Resolution{};
    return r;
}

Exiv2::URational rationalOf(double v) {
    // Whole numbers stay exact: 300 becomes 300/1. Others keep three decimals: 118.11 becomes
    // 118110/1000. The bound of 4e9 keeps the cast within uint32_t, whose largest value is
    // 4294967295.
    if (v == std::floor(v) && v < 4e9) return Exiv2::URational(static_cast<uint32_t>(v), 1);
    return Exiv2::URational(static_cast<uint32_t>(std::min(4e9, std::round(v * 1000))), 1000);
}

// "2026-12-21T10:11:12" from a PNG Creation Time in ISO 8601, EXIF's
// "2026:12:21 10:11:12" or RFC 1123 ("Mon, 21 Dec 2026 10:11:12 +0000");
// empty when it is none of them.
std::string isoDateOf(const std::string& text) {
    // The time fields start at 0, so a date without a time comes out as midnight: "2026-12-21"
    // gives "2026-12-21T00:00:00".
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char sep1 = 0, sep2 = 0;
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &year, &sep1, &month, &sep2, &day) == 5 &&
        ((sep1 == '-' && sep2 == '-') || (sep1 == ':' && sep2 == ':'))) {
        std::sscanf(text.c_str() + 10, "%*[T ]%2d:%2d:%2d", &hour, &minute, &second);
    } else {
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const size_t comma = text.find(',');
        // Cuts off the weekday, if there is one. "Mon, 21 Dec 2026 10:11:12 +0000" leaves " 21 Dec
        // 2026 10:11:12 +0000", which is read up to the seconds.
        const std::string rest = comma == std::string::npos ? text : text.substr(comma + 1);
        char name[4] = {};
        // Three fields are enough: day, month name and year. The time may be missing.
        if (std::sscanf(rest.c_str(), " %2d %3s %4d %2d:%2d:%2d", &day, name, &year, &hour, &minute, &second) < 3)
            return std::string();
        for (int m = 0; m < 12; ++m)
            if (std::strcmp(name, kMonths[m]) == 0) month = m + 1;
    }
    // 60 is let through for a leap second.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::string();
    char iso[64];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return iso;
}

}  // namespace

void addFileExtras(ImageMetadata& m, FileExtras extras) {
    if (m.icc.empty()) m.icc = std::move(extras.icc);
    // The assignment at the end takes over `extras` whole; without this, a decoder's profile that
    // was not used would be kept a second time.
    extras.icc.clear();
    // A ratio of 1:1 says nothing; the EXIF resolution (cameras write one) is used then.
    Resolution& r = extras.resolution;
    if (!r.known() || r.unit == Resolution::kNone) {
        // Without a unit, x and y are only a pixel shape. EXIF's real resolution replaces it;
        // failing that, an uneven ratio such as 2:1 is kept.
        const Resolution fromExif = exifResolution(m.exif);
        if (fromExif.known()) r = fromExif;
        else if (r.x == r.y) r = Resolution{};
    }
    // Has to run before m.extras is replaced, or exiv2's comment would be lost. The decoder's
    // texts stay in front, which matters where only the first comment is kept.
    for (TextEntry& entry : m.extras.text) extras.text.push_back(std::move(entry));
    m.extras = std::move(extras);
}

namespace {

// The first entry with this keyword wins; empty when there is none.
std::string textOf(const std::vector<TextEntry>& texts, const char* keyword) {
    for (const TextEntry& t : texts)
        if (strcasecmp(t.keyword.c_str(), keyword) == 0) return t.text;
    return std::string();
}

}  // namespace

// Gives each text entry a place in XMP, plus an EXIF tag where one fits, and returns the keywords
// that found none. With keepComment the first comment stays behind as text for
// addMetadataWithExiv2. Values already in the metadata win over the text.
std::vector<std::string> moveTextIntoXmp(ImageMetadata& m, bool keepComment) {
    enum Kind { kLangAlt, kSeq, kText, kDate };
    struct Place {
        const char* keyword;
        const char* key;
        Kind kind;
        const char* tag;  // the TIFF tag (and EXIF main-image tag) of the same meaning, for ASCII text
    };
    static const Place kPlaces[] = {
        {"Title", "Xmp.dc.title", kLangAlt, "Exif.Image.ImageDescription"},
        {"Author", "Xmp.dc.creator", kSeq, "Exif.Image.Artist"},
        {"Description", "Xmp.dc.description", kLangAlt, "Exif.Image.ImageDescription"},
        {"Copyright", "Xmp.dc.rights", kLangAlt, "Exif.Image.Copyright"},
        {"Creation Time", "Xmp.xmp.CreateDate", kDate, nullptr},
        {"Software", "Xmp.xmp.CreatorTool", kText, nullptr},
        {"Disclaimer", "Xmp.xmpRights.UsageTerms", kLangAlt, nullptr},
        {"Comment", "Xmp.exif.UserComment", kLangAlt, nullptr},
    };
    // Keywords in any letter case: ImageMagick writes "comment".
    const auto sameWord = [](const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; };
    std::vector<std::string> noPlace;
    std::vector<TextEntry> kept;
    for (TextEntry& entry : m.extras.text) {
        if (keepComment && sameWord(entry.keyword, "Comment")) {
            if (kept.empty()) kept.push_back({"Comment", std::move(entry.text)});
            else noPlace.push_back(entry.keyword);  // a JPEG keeps one comment
            continue;
        }
        const Place* place = nullptr;
        for (const Place& p : kPlaces)
            if (sameWord(entry.keyword, p.keyword)) place = &p;
        // A copy, not a move: textOf may still have to read the Title from this list while a later
        // entry is handled.
        std::string value = entry.text;
        // A date that cannot be read becomes empty and is reported just below like an unknown
        // keyword.
        if (place && place->kind == kDate) value = isoDateOf(entry.text);
        if (!place || value.empty()) {
            noPlace.push_back(entry.keyword);
            continue;
        }
        // TIFF viewers read the tags; Description before Title for the description tag.
        const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return c > 0 && c < 0x7F; });
        if (place->tag && ascii) {
            const Exiv2::ExifKey tag(place->tag);
            const auto found = m.exif.findKey(tag);
            if (found == m.exif.end()) m.exif[place->tag] = value;
            else if (sameWord(entry.keyword, "Description") && found->toString() == textOf(m.extras.text, "Title"))
                found->setValue(value);
        }
        const Exiv2::XmpKey key(place->key);
        if (m.xmp.findKey(key) != m.xmp.end()) continue;  // the photo's own XMP says it already
        if (place->kind == kLangAlt) {
            Exiv2::LangAltValue alt;
            // "x-default" is the language entry XMP readers use when none is asked for.
            alt.value_["x-default"] = value;
            m.xmp.add(key, &alt);
        } else if (place->kind == kSeq) {
            Exiv2::XmpArrayValue seq(Exiv2::xmpSeq);
            // The whole string becomes a single item, even if it names several authors.
            seq.read(value);
            m.xmp.add(key, &seq);
        } else {
            m.xmp[place->key] = value;
        }
    }
    // Only the comment that was kept remains, so the texts moved to XMP are not written twice.
    m.extras.text = std::move(kept);
    return noPlace;
}

ImageMetadata metadataForOutput(const ImageMetadata& in, int width, int height) {
    ImageMetadata out = in;
    // EXIF that states a resolution states the one the output is written with.
    const Resolution& r = out.extras.resolution;
    // Existing tags are corrected but none are added to EXIF that lacks them: 300 per inch becomes
    // 300/1 with unit 2.
    if (r.known() && r.unit != Resolution::kNone &&
        out.exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution")) != out.exif.end()) {
        out.exif["Exif.Image.XResolution"] = rationalOf(r.x);
        out.exif["Exif.Image.YResolution"] = rationalOf(r.y);
        // The cast picks the type exiv2 stores, here a 16-bit SHORT as the tag requires; the casts
        // below do the same for theirs.
        out.exif["Exif.Image.ResolutionUnit"] = static_cast<uint16_t>(r.unit == Resolution::kCentimetre ? 3 : 2);
    }
    // The embedded thumbnail still shows the input's picture.
    Exiv2::ExifThumb(out.exif).erase();
    auto orientation = out.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // 1 tells viewers to show the rows as stored. XMP may repeat the value, so both are set, or
    // programs could disagree about the same file.
    if (orientation != out.exif.end()) out.exif["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
    if (out.xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != out.xmp.end()) out.xmp["Xmp.tiff.Orientation"] = "1";
    // The dimensions are those of the picture being written, whatever the input claimed.
    if (out.exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != out.exif.end()) {
        out.exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
        out.exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    }
    if (out.xmp.findKey(Exiv2::XmpKey("Xmp.exif.PixelXDimension")) != out.xmp.end()) {
        out.xmp["Xmp.exif.PixelXDimension"] = std::to_string(width);
        out.xmp["Xmp.exif.PixelYDimension"] = std::to_string(height);
    }
    return out;
}

std::vector<uint8_t> exifBytes(const Exiv2::ExifData& exif) {
    Exiv2::Blob blob;
    // No tags give an empty vector rather than an EXIF block with nothing in it.
    if (!exif.empty()) Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

std::string xmpPacket(const Exiv2::XmpData& xmp) {
    std::string packet;
    // A non-zero result means the packet could not be written; it is then emptied, so the caller
    // treats it like a picture without XMP.
    if (!xmp.empty() && Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0) packet.clear();
    return packet;
}

// Replaces `encoded` with the same image plus the metadata. The image type is found from the
// bytes, so they must be a complete file.
bool addMetadataWithExiv2(std::string& encoded, const ImageMetadata& metadata, std::string& error) {
    quietExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.data()),
                                                                static_cast<long>(encoded.size()));
        const bool jpeg = image->imageType() == Exiv2::ImageType::jpeg;
        image->setExifData(metadata.exif);
        Exiv2::XmpData main = metadata.xmp;
        // A JPEG segment holds less than 64 KB, so XMP beyond that has to travel separately.
        // `main` is a copy because the split may change it, and it must be split before it is
        // handed to the image.
        const std::string extension = jpeg ? splitExtendedXmp(main) : std::string();
        image->setXmpData(main);
        image->setIptcData(metadata.iptc);
        for (const TextEntry& entry : metadata.extras.text)
            if (entry.keyword == "Comment") image->setComment(entry.text);
        if (!metadata.icc.empty()) {
            Exiv2::DataBuf icc(metadata.icc.data(), static_cast<long>(metadata.icc.size()));
            // false turns off exiv2's own check of the profile; encodeImage has already put it
            // through iccProfileFault.
            image->setIccProfile(icc, false);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0) throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, "memory");
        // The new length is known only after writeMetadata.
        encoded.resize(io.size());
        const long got = io.read(reinterpret_cast<Exiv2::byte*>(&encoded[0]), static_cast<long>(encoded.size()));
        io.close();
        if (got != static_cast<long>(encoded.size())) throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
        // Comes last because it works on the finished file's bytes, which exiv2 no longer touches.
        // The extension is empty for anything but a JPEG.
        insertExtendedXmp(encoded, extension);
    } catch (const std::exception& e) {
        // `encoded` may already have been resized or partly filled by now, so the caller must not
        // use it after false.
        error = std::string("exiv2 cannot add the metadata: ") + e.what();
        return false;
    }
    return true;
}
