/*
 * Builds small in-memory pictures and writes them as PNG, JPEG, TIFF or BMP files, with ICC
 * profile, resolution and text where the format takes them, then edits or reads back metadata
 * through exiv2. A picture and profile bytes are made first, and writeFixtureFile picks a writer
 * from the file's extension. The tag setters work on a file that already exists, so they run after
 * a writer, and the reader gathers what ended up in it. Nothing is shared between calls except
 * through the file on disk, and an empty profile vector means that none is embedded.
 */
#include "tests/cli/image_fixtures.h"

#include <exiv2/exiv2.hpp>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Samples are filled row by row with a pixel's channels side by side, the order that
// FixtureImage::at indexes. There is no random source, so equal arguments give equal pictures and
// a test can rebuild the expected samples.
FixtureImage makeFixtureImage(int width, int height, int channels, int bits) {
    FixtureImage image{width, height, channels, bits, {}};
    image.samples.resize(static_cast<size_t>(width) * height * channels);
    const uint32_t maxValue = bits == 16 ? 65535u : 255u;
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Unsigned arithmetic wraps at 32 bits, which mixes the coordinates without
                // undefined overflow. Pixel (1, 0), channel 0, gives 2654435761 >> 7 = 20737779,
                // stored as 243 at 8 bits and 28403 at 16 bits.
                const uint32_t v = (static_cast<uint32_t>(x) * 2654435761u + static_cast<uint32_t>(y) * 40503u +
                                    static_cast<uint32_t>(c) * 977u) >> 7;
                // Alpha is never 0, so every colour sample means something.
                const bool alpha = (channels == 2 && c == 1) || (channels == 4 && c == 3);
                // Colour spans 0 to maxValue, alpha 1 to maxValue. In an 8-bit RGBA picture, the
                // alpha of pixel (0, 0) is 1 + 22 % 255 = 23.
                image.samples[i++] = static_cast<uint16_t>(alpha ? 1 + v % maxValue : v % (maxValue + 1));
            }
    return image;
}

// The value goes into every sample, alpha included, and isn't scaled to the bit depth: at 8 bits
// it should lie within 0 to 255, as the writers keep just the low byte.
FixtureImage makeFlatImage(int width, int height, int channels, int bits, uint16_t value) {
    FixtureImage image{width, height, channels, bits, {}};
    image.samples.assign(static_cast<size_t>(width) * height * channels, value);
    return image;
}

namespace {

// The profile's bytes; the profile is closed.
std::vector<uint8_t> savedProfile(cmsHPROFILE profile) {
    std::vector<uint8_t> bytes;
    cmsUInt32Number size = 0;
    // The first call has no buffer and only reports the size needed; the second fills a buffer of
    // that size. A null profile skips both and yields an empty vector.
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    if (profile) cmsCloseProfile(profile);
    return bytes;
}

}  // namespace

std::vector<uint8_t> makeRgbIccProfile() {
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    // 2.19921875 is 563/256, so a binary fixed-point field holds it exactly. One curve serves all
    // three channels, and it can be freed once the profile exists, because Little CMS keeps its
    // own copy.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.19921875);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return savedProfile(profile);
}

std::vector<uint8_t> makeGreyIccProfile() {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return savedProfile(profile);
}

bool writePngFixture(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc,
                     const FixtureExtras& extras) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero, so the
    // structs and the file are released in this one place.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Indexed by the channel count, 1 to 4; slot 0 is only filler, so that 3 lands on RGB.
    const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, image.width, image.height, image.bits, types[image.channels], PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);  // the profile as given
    if (!icc.empty()) png_set_iCCP(png, info, "fixture", 0, icc.data(), static_cast<png_uint_32>(icc.size()));
    if (extras.dpi > 0) {
        // PNG counts pixels per metre in whole numbers: 300 dpi is 300 / 0.0254 = 11811.02, stored
        // as 11811.
        const png_uint_32 perMetre = static_cast<png_uint_32>(extras.dpi / 0.0254 + 0.5);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    std::vector<png_text> texts;
    // The reference matters: the png_text entries point into the strings of extras.text, and
    // copies made in the loop would be gone before png_set_text reads them.
    for (const auto& [keyword, text] : extras.text) {
        png_text t = {};
        t.compression = PNG_TEXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(keyword.c_str());
        t.text = const_cast<char*>(text.c_str());
        t.text_length = text.size();
        texts.push_back(t);
    }
    if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    // Everything set on info so far goes out here, ahead of the pixels, so profile, resolution and
    // text must be set before this call.
    png_write_info(png, info);
    const size_t rowSamples = static_cast<size_t>(image.width) * image.channels;
    std::vector<uint8_t> row(rowSamples * (image.bits / 8));
    for (int y = 0; y < image.height; ++y) {
        for (size_t i = 0; i < rowSamples; ++i) {
            const uint16_t v = image.samples[y * rowSamples + i];
            // PNG stores 16-bit samples high byte first, whatever the host's order: 28403 (0x6EF3)
            // becomes 6E F3.
            if (image.bits == 16) {
                row[2 * i] = static_cast<uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(v);
            } else {
                row[i] = static_cast<uint8_t>(v);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0;
}

bool writeJpegFixture(const std::string& path, const FixtureImage& image, bool progressive,
                      const std::vector<uint8_t>& icc, const FixtureExtras& extras) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = image.channels;
    info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : image.channels == 4 ? JCS_CMYK : JCS_RGB;
    // Needs in_color_space, and resets quality, sampling and density, so the settings below must
    // follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    if (image.channels == 3) {
        // Only the luma component's factors change; chroma stays at 1 by 1. So 2 and 2 give 4:2:0,
        // 2 and 1 give 4:2:2, 1 and 1 keep full chroma.
        info.comp_info[0].h_samp_factor = extras.chromaAcross;
        info.comp_info[0].v_samp_factor = extras.chromaDown;
    }
    if (extras.dpi > 0) {
        // Unit 1 is dots per inch. The density sits in the JFIF header, which libjpeg writes for
        // grey and YCbCr files but not for CMYK.
        info.density_unit = 1;
        info.X_density = info.Y_density = static_cast<UINT16>(extras.dpi + 0.5);
    }
    jpeg_start_compress(&info, TRUE);
    // The profile and comment markers have to come after jpeg_start_compress and before the first
    // scanline.
    if (!icc.empty()) jpeg_write_icc_profile(&info, icc.data(), static_cast<unsigned>(icc.size()));
    if (!extras.comment.empty())
        jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(extras.comment.data()),
                          static_cast<unsigned>(extras.comment.size()));
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * image.channels);
    // jpeg_write_scanlines advances next_scanline, which serves both as loop counter and as row
    // index into the samples.
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(image.samples[info.next_scanline * row.size() + i]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

bool writeTiffFixture(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc,
                      const FixtureExtras& extras) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    const bool grey = image.channels <= 2;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, image.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, image.channels);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Pictures taller than 16 rows get several strips: 40 rows make three, the last with 8 rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    if (image.channels == 2 || image.channels == 4) {
        // Declares the extra sample as alpha that isn't multiplied into the colours, which matches
        // the samples as generated.
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (!icc.empty()) TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.data());
    if (extras.dpi > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(extras.dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(extras.dpi));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    const size_t rowSamples = static_cast<size_t>(image.width) * image.channels;
    std::vector<uint8_t> row(rowSamples * (image.bits / 8));
    bool ok = true;
    for (int y = 0; y < image.height && ok; ++y) {
        for (size_t i = 0; i < rowSamples; ++i) {
            const uint16_t v = image.samples[y * rowSamples + i];
            // libtiff takes 16-bit samples in the host's byte order, so the bytes are copied
            // without the swap that PNG needs.
            if (image.bits == 16) std::memcpy(&row[2 * i], &v, 2);
            else row[i] = static_cast<uint8_t>(v);
        }
        // A negative result ends the loop, and the file is still closed below.
        ok = TIFFWriteScanline(t, row.data(), y, 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

bool writeBmpFixture(const std::string& path, const FixtureImage& image, const FixtureExtras& extras) {
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16. The
    // padding stays zero from the vector's fill.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    // 54 is the 14-byte file header plus the 40-byte info header; pixels start right after them.
    const uint32_t size = 54 + rowBytes * image.height;
    std::vector<uint8_t> b(size, 0);
    // BMP fields are little-endian, so the lowest byte goes first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(image.width));
    // A positive height means that rows are stored bottom-up, as the pixel loop below does.
    put32(22, static_cast<uint32_t>(image.height));
    b[26] = 1;
    b[28] = 24;
    put32(34, rowBytes * image.height);
    // With dpi 0 the sum is 0.5, which truncates to 0, BMP's way of giving no resolution.
    put32(38, static_cast<uint32_t>(extras.dpi / 0.0254 + 0.5));
    put32(42, static_cast<uint32_t>(extras.dpi / 0.0254 + 0.5));
    // Rows are flipped and channels reversed to blue, green, red: in a picture 2 rows high, y = 0
    // lands in the second stored row. Grey is repeated into all three channels, and alpha is
    // dropped.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                b[54 + static_cast<size_t>(image.height - 1 - y) * rowBytes + x * 3 + (2 - c)] =
                    static_cast<uint8_t>(image.at(x, y, image.channels >= 3 ? c : 0));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first in the condition so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

bool setExifTags(const std::string& path, const std::map<std::string, std::string>& tags) {
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        // Existing metadata is loaded first, so writing back adds to it or replaces single keys
        // instead of dropping the rest.
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        for (const auto& [key, value] : tags) {
            // The uint16_t gives the tag the SHORT type that TIFF defines for orientation. Text
            // that isn't a number makes stoi throw, which returns false before anything is
            // written.
            if (key == "Exif.Image.Orientation") exif[key] = static_cast<uint16_t>(std::stoi(value));
            else exif[key] = value;
        }
        image->writeMetadata();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool setXmpAndIptc(const std::string& path, const std::map<std::string, std::string>& xmp,
                   const std::map<std::string, std::string>& iptc) {
    try {
        // exiv2 knows the extended-XMP pointer's namespace only once it is
        // registered, which the command does only when it meets one.
        Exiv2::XmpProperties::registerNs("http://ns.adobe.com/xmp/note/", "xmpNote");
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        for (const auto& [key, value] : xmp) image->xmpData()[key] = value;
        for (const auto& [key, value] : iptc) image->iptcData()[key] = value;
        image->writeMetadata();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

FoundMetadata readMetadataWithExiv2(const std::string& path) {
    FoundMetadata found;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        // Set only after a successful read. If a later step throws, opened stays true and found
        // keeps what was gathered up to then.
        found.opened = true;
        if (image->iccProfileDefined())
            found.icc.assign(image->iccProfile()->pData_, image->iccProfile()->pData_ + image->iccProfile()->size_);
        for (const Exiv2::Exifdatum& d : image->exifData()) {
            // A TIFF carries its profile as an ordinary tag, so this is the fallback when the
            // image itself reported none.
            if (d.key() == "Exif.Image.InterColorProfile" && found.icc.empty()) {
                found.icc.resize(d.size());
                d.copy(found.icc.data(), Exiv2::littleEndian);
            }
            // One text is kept per key, so of repeated keys the last wins; the same goes for XMP
            // and IPTC below.
            found.exif[d.key()] = d.toString();
        }
        for (const Exiv2::Xmpdatum& d : image->xmpData()) found.xmp[d.key()] = d.toString();
        for (const Exiv2::Iptcdatum& d : image->iptcData()) found.iptc[d.key()] = d.toString();
    } catch (const std::exception&) {
    }
    return found;
}

bool writeFixtureFile(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc,
                      const FixtureExtras& extras) {
    const std::filesystem::path file(path);
    const std::string ext = file.extension().string(), name = file.filename().string();
    // The comparison is case-sensitive, and an extension that matches no branch ends up as JPEG.
    if (ext == ".png") return writePngFixture(path, image, icc, extras);
    if (ext == ".tif") {
        // rfind with position 0 matches only at the start of the name. The tiles are 64 wide and
        // 32 high.
        const char* layout = name.rfind("tiled", 0) == 0      ? "-t -w 64 -l 32"
                             : name.rfind("separate", 0) == 0 ? "-p separate"
                                                              : nullptr;
        if (!layout) return writeTiffFixture(path, image, icc, extras);
        // tiffcp needs an existing file to lay out anew, so a striped TIFF is written beside the
        // target first. It is removed whether or not the conversion worked, and the tool has to be
        // on the PATH.
        const std::string plain = path + ".plain.tif";
        const bool ok = writeTiffFixture(plain, image, icc, extras) &&
                        std::system(("tiffcp " + std::string(layout) + " '" + plain + "' '" + path + "'").c_str()) == 0;
        std::filesystem::remove(plain);
        return ok;
    }
    // The BMP writer takes no profile, so icc is ignored here.
    if (ext == ".bmp") return writeBmpFixture(path, image, extras);
    return writeJpegFixture(path, image, path.find("progressive") != std::string::npos, icc, extras);
}
