// TIFF through libtiff: 8- and 16-bit RGB and grey, with or without alpha,
// in strips or tiles, planes together or apart, any compression libtiff
// reads (JPEG-compressed YCbCr too). Written as RGB or RGBA with Deflate and
// the horizontal predictor, which every TIFF reader knows.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/image_codecs_native.h"

namespace {

// A file in memory as libtiff's client I/O.
struct MemoryFile {
    // Null while decoding: bytes() then falls back to readOnly, and writeMemory refuses.
    std::string* data;  // grows on writes
    const std::string* readOnly;
    // One position shared by reads, writes and seeks; it may lie past the last byte.
    toff_t at = 0;
    const std::string& bytes() const { return data ? *data : *readOnly; }
};

tmsize_t readMemory(thandle_t h, void* buffer, tmsize_t size) {
    MemoryFile& f = *static_cast<MemoryFile*>(h);
    const std::string& b = f.bytes();
    // Tested before the subtraction below, which is unsigned and would wrap. Near the end the read
    // is short: with 10 bytes held, position 8 and size 4, it copies 2 and moves to 10.
    if (f.at >= b.size()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(size), b.size() - f.at);
    std::memcpy(buffer, b.data() + f.at, n);
    f.at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeMemory(thandle_t h, void* buffer, tmsize_t size) {
    MemoryFile& f = *static_cast<MemoryFile*>(h);
    if (!f.data) return -1;
    // A write may go over earlier bytes, as when libtiff returns to fill in an offset, or past the
    // end, where resize fills a gap with zeros. With 20 bytes held, position 18 and size 6, the
    // string grows to 24; at position 4 it keeps its length.
    if (f.data->size() < f.at + size) f.data->resize(f.at + size);
    std::memcpy(&(*f.data)[f.at], buffer, static_cast<size_t>(size));
    f.at += size;
    return size;
}

// The position is not held to the size: a read out there gives 0 bytes and a write grows the
// string. toff_t is unsigned, so a step backwards works by wrapping round.
toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    MemoryFile& f = *static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f.at : whence == SEEK_END ? f.bytes().size() : 0;
    f.at = base + offset;
    return f.at;
}

// There is nothing to close: the string belongs to the caller of decodeTiff or encodeTiff.
int closeMemory(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes().size(); }
// A return of 0 tells libtiff that no mapping is to be had, so it goes through readMemory.
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}

// libtiff's messages go to the decoder that is running, not to stderr.
thread_local std::string* tLastTiffError = nullptr;

// Keeps the first message and drops those after it, which are often only its consequences. Text
// beyond 511 characters is cut off.
void keepTiffError(const char* module, const char* format, va_list args) {
    if (!tLastTiffError || !tLastTiffError->empty()) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    *tLastTiffError = std::string(module ? module : "TIFF") + ": " + text;
}

void ignoreTiffWarning(const char*, const char*, va_list) {}

// Holds an open TIFF together with the first error reported while it lives. An empty message
// stands for success, so the code tests it even after calls that returned no failure. A thread can
// have one at a time: a second would take over tLastTiffError, and its destructor would set it to
// null.
struct TiffHandle {
    TIFF* tiff = nullptr;
    std::string message;
    TiffHandle() {
        TIFFSetErrorHandler(keepTiffError);
        TIFFSetWarningHandler(ignoreTiffWarning);
        tLastTiffError = &message;
    }
    ~TiffHandle() {
        // Closing can report errors too, so the pointer to the message is cleared only after it.
        if (tiff) TIFFClose(tiff);
        tLastTiffError = nullptr;
    }
};

// Writes to the buffer that `bits` selects. The value is narrowed without clamping, so callers
// keep it within 0 to 255, or 0 to 65535 for 16 bits.
template <typename Sample>
void storeSample(Picture& p, size_t index, Sample value) {
    if (p.bits == 16) p.samples16[index] = static_cast<uint16_t>(value);
    else p.samples8[index] = static_cast<uint8_t>(value);
}

// Copies `count` pixels of decoded samples (`spp` each, or one plane of
// them when `plane` >= 0) to the picture at pixel `first`.
void copySamples(Picture& p, const uint8_t* in, size_t first, size_t count, int spp, int plane, bool grey,
                 bool minIsWhite) {
    // The picture's samples a pixel, while spp is the file's. They differ for grey, where one
    // sample becomes three, and where a file has more than one extra sample.
    const int channels = p.channels;
    const int colorSamples = grey ? 1 : 3;
    const uint32_t maxValue = p.bits == 16 ? 65535u : 255u;
    for (size_t i = 0; i < count; ++i) {
        // Interleaved input goes through all spp samples of a pixel; a separate plane supplies the
        // single sample number `plane`. Blue of pixel 2 in interleaved RGBA is at 2 * 4 + 2 = 10,
        // but in its own plane it is at 2.
        for (int s = (plane >= 0 ? plane : 0); s < (plane >= 0 ? plane + 1 : spp); ++s) {
            const size_t at = plane >= 0 ? i : i * spp + s;
            uint32_t v = p.bits == 16 ? reinterpret_cast<const uint16_t*>(in)[at] : in[at];
            // Only colour is inverted: an 8-bit 0, white in such a file, becomes 255, while alpha
            // stays as it is.
            if (s < colorSamples && minIsWhite) v = maxValue - v;
            const size_t pixel = (first + i) * channels;
            if (s < colorSamples) {
                if (grey) {
                    for (int c = 0; c < 3; ++c) storeSample(p, pixel + c, v);
                } else {
                    storeSample(p, pixel + s, v);
                }
            } else if (s == colorSamples && channels == 4) {
                // The first extra sample becomes alpha, at channel 3 even for grey, where it
                // arrives as s = 1. Further extra samples match no branch and are dropped.
                storeSample(p, pixel + 3, v);
            }
        }
    }
}

// Associated (premultiplied) alpha is turned into plain alpha, the form
// the flare is blended onto and the form written.
void unpremultiply(Picture& p) {
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    const uint32_t maxValue = p.bits == 16 ? 65535u : 255u;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t a = p.bits == 16 ? p.samples16[i * 4 + 3] : p.samples8[i * 4 + 3];
        // Alpha 0 would divide by zero, and full alpha would leave the colours unchanged.
        if (a == 0 || a == maxValue) continue;
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = p.bits == 16 ? p.samples16[i * 4 + c] : p.samples8[i * 4 + c];
            // Adding a / 2 rounds to nearest: in 8 bits, v = 64 and a = 128 give (16320 + 64) /
            // 128 = 128. The cap catches colour stronger than its alpha: v = 200 and a = 100 give
            // 510, stored as 255. In 16 bits the sum is at most 65535 * 65535 + 32767, which still
            // fits 32 bits.
            storeSample(p, i * 4 + c, std::min(maxValue, (v * maxValue + a / 2) / a));
        }
    }
}

// What a TIFF holds, in a user's words, for a refusal.
std::string describeTiffKind(uint16_t spp, uint16_t bits, uint16_t format, uint16_t photometric) {
    std::string kind;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK: kind = "grey"; break;
    case PHOTOMETRIC_RGB: kind = "RGB"; break;
    case PHOTOMETRIC_PALETTE: kind = "palette"; break;
    case PHOTOMETRIC_MASK: kind = "transparency-mask"; break;
    case PHOTOMETRIC_YCBCR: kind = "YCbCr"; break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB: kind = "L*a*b*"; break;
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV: kind = "high-dynamic-range (LogLuv)"; break;
    default: kind = "unknown-colour"; break;
    }
    const char* sampleKind = format == SAMPLEFORMAT_IEEEFP ? " floating-point" : format == SAMPLEFORMAT_INT ? " signed" : "";
    // Reads, for instance, "a grey image of 1 sample a pixel, 32-bit floating-point". CMYK has no
    // case above because decodeDirectory refuses it earlier.
    return "a " + kind + " image of " + std::to_string(spp) + (spp == 1 ? " sample" : " samples") + " a pixel, " +
           std::to_string(bits) + "-bit" + sampleKind;
}

// The kinds the fast path does not read (palettes, 1- to 4-bit pixels,
// YCbCr, L*a*b*, ...) through libtiff's own conversion to 8-bit RGBA.
bool decodeTiffAsRgba(TiffHandle& h, uint32_t width, uint32_t height, uint16_t spp, uint16_t bits, uint16_t format,
                      uint16_t photometric, Picture& picture, std::string& reason) {
    // libtiff puts its own refusal here; the user gets the description below instead.
    char message[1024] = {};
    if (!TIFFRGBAImageOK(h.tiff, message)) {
        reason = "it is " + describeTiffKind(spp, bits, format, photometric) +
                 ", which cannot be read; convert it to 8- or 16-bit RGB first (for example with an image editor)";
        return false;
    }
    // Counted as the file stores them, so a palette index is one sample. Any sample beyond these
    // makes the result RGBA.
    const int colorSamples = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
                                     photometric == PHOTOMETRIC_PALETTE
                                 ? 1
                                 : 3;
    // One packed 32-bit pixel per element. decodeDirectory has put both sides through
    // checkPictureSize before this memory is taken.
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // The top row is asked for first, as libtiff's plain RGBA read starts at the bottom. The final
    // 0 lets it carry on past damaged data, so a kept message counts as failure even when the call
    // succeeds.
    if (!TIFFReadRGBAImageOriented(h.tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) || !h.message.empty()) {
        reason = h.message.empty() ? "the image data cannot be decoded" : h.message;
        return false;
    }
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.channels = spp > colorSamples ? 4 : 3;
    picture.bits = 8;
    picture.samples8.resize(raster.size() * picture.channels);
    uint8_t* d = picture.samples8.data();
    for (uint32_t abgr : raster) {
        *d++ = static_cast<uint8_t>(TIFFGetR(abgr));
        *d++ = static_cast<uint8_t>(TIFFGetG(abgr));
        *d++ = static_cast<uint8_t>(TIFFGetB(abgr));
        if (picture.channels == 4) *d++ = static_cast<uint8_t>(TIFFGetA(abgr));
    }
    // libtiff hands alpha over premultiplied; the picture keeps it plain.
    if (picture.channels == 4) unpremultiply(picture);
    return true;
}

// Declared here for decodeTiff; the body follows in a later unnamed namespace, which within one
// source file is the same namespace.
bool decodeDirectory(TiffHandle& h, Picture& picture, std::string& reason);

}  // namespace

// Decodes the first directory, takes its resolution, then decodes the other pages in file order.
// One unreadable page fails the whole file instead of being left out, and the outputs may then be
// partly filled.
bool decodeTiff(const std::string& file, Picture& picture, std::vector<Picture>& laterPages, FileExtras& extras,
                std::string& reason) {
    TiffHandle h;
    MemoryFile memory{nullptr, &file};
    // The "m" switches off memory mapping, in keeping with mapNothing.
    h.tiff = TIFFClientOpen("input", "rm", &memory, readMemory, writeMemory, seekMemory, closeMemory, sizeOfMemory,
                            mapNothing, unmapNothing);
    if (!h.tiff) {
        reason = h.message.empty() ? "not a readable TIFF file" : h.message;
        return false;
    }
    if (!decodeDirectory(h, picture, reason)) return false;
    float xResolution = 0, yResolution = 0;
    uint16_t resolutionUnit = RESUNIT_INCH;
    // Read while libtiff is still at the first page; TIFFSetDirectory below moves away from it.
    // Unless both values are finite and above 0, extras.resolution stays as the caller passed it.
    if (TIFFGetField(h.tiff, TIFFTAG_XRESOLUTION, &xResolution) && TIFFGetField(h.tiff, TIFFTAG_YRESOLUTION, &yResolution) &&
        xResolution > 0 && yResolution > 0 && std::isfinite(xResolution) && std::isfinite(yResolution)) {
        TIFFGetFieldDefaulted(h.tiff, TIFFTAG_RESOLUTIONUNIT, &resolutionUnit);
        extras.resolution.unit = resolutionUnit == RESUNIT_CENTIMETER ? Resolution::kCentimetre
                                 : resolutionUnit == RESUNIT_NONE     ? Resolution::kNone
                                                                      : Resolution::kInch;
        extras.resolution.x = xResolution;
        extras.resolution.y = yResolution;
    }
    // Every page after the first, each at its own size; reduced-resolution
    // previews and transparency masks beside the pages are not pages.
    laterPages.clear();
    const tdir_t directories = TIFFNumberOfDirectories(h.tiff);
    for (tdir_t d = 1; d < directories; ++d) {
        if (!TIFFSetDirectory(h.tiff, d)) {
            // Numbered as a user counts: with no later page stored yet this is page 2. Skipped
            // previews and masks do not count.
            reason = "page " + std::to_string(laterPages.size() + 2) + " cannot be read" +
                     (h.message.empty() ? std::string() : " (" + h.message + ")");
            return false;
        }
        // Stays 0 when the tag is absent, so an unmarked directory counts as a page.
        uint32_t kind = 0;
        TIFFGetField(h.tiff, TIFFTAG_SUBFILETYPE, &kind);
        if (kind & (FILETYPE_REDUCEDIMAGE | FILETYPE_MASK)) continue;
        Picture page;
        std::string pageReason;
        if (!decodeDirectory(h, page, pageReason)) {
            reason = "page " + std::to_string(laterPages.size() + 2) + ": " + pageReason;
            return false;
        }
        laterPages.push_back(std::move(page));
    }
    return true;
}

namespace {

// The picture of the directory libtiff is at.
bool decodeDirectory(TiffHandle& h, Picture& picture, std::string& reason) {
    // A message left from an earlier directory would make the test at the end fail this one.
    h.message.clear();
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = 0, format = SAMPLEFORMAT_UINT;
    TIFFGetField(h.tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(h.tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(h.tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(h.tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(h.tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(h.tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(h.tiff, TIFFTAG_SAMPLEFORMAT, &format);
    // Without the tag the sample count decides: three or more are taken as RGB, fewer as grey with
    // 0 as black.
    if (!TIFFGetField(h.tiff, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        // The JPEG codec then converts to RGB itself, and the file can take the direct path below.
        // This has to come before the tile or row size is asked for, since subsampled YCbCr has
        // other sizes.
        TIFFSetField(h.tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    // Refused ahead of the RGBA conversion, so a CMYK file does not reach it.
    if (photometric == PHOTOMETRIC_SEPARATED) {
        reason = "it is a CMYK TIFF; convert it to RGB first (for example with an image editor)";
        return false;
    }
    // Comes before both ways of decoding, because each takes memory for width * height pixels.
    if (!checkPictureSize(static_cast<long>(width), static_cast<long>(height), reason)) return false;
    // The direct path needs grey or RGB, 8 or 16 bits, unsigned integers and at least the colour
    // samples. Anything else, such as a 1-bit scan, goes to the RGBA conversion and comes back
    // with 8 bits or is refused.
    if ((!grey && photometric != PHOTOMETRIC_RGB) || (bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT ||
        spp < (grey ? 1 : 3))
        return decodeTiffAsRgba(h, width, height, spp, bits, format, photometric, picture, reason);
    const int colorSamples = grey ? 1 : 3;
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetField(h.tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    const bool alpha = spp > colorSamples;
    // Any sample beyond the colours is used as alpha, but only one marked as associated is divided
    // out at the end. An unmarked one is taken as plain alpha.
    const bool associated = alpha && extraCount > 0 && extraKinds && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.channels = alpha ? 4 : 3;
    picture.bits = bits;
    // Sized by the picture's channels, not by spp: a 2 x 2 grey image without alpha takes 2 * 2 *
    // 3 = 12 samples.
    const size_t samples = static_cast<size_t>(width) * height * picture.channels;
    if (bits == 16) picture.samples16.assign(samples, 0);
    else picture.samples8.assign(samples, 0);
    const bool minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    // RGB stored apart gives 3 planes with 1 sample a pixel; stored together it gives 1 plane with
    // 3.
    const int planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    const int perPixel = planar == PLANARCONFIG_SEPARATE ? 1 : spp;

    if (TIFFIsTiled(h.tiff)) {
        uint32_t tileW = 0, tileH = 0;
        TIFFGetField(h.tiff, TIFFTAG_TILEWIDTH, &tileW);
        TIFFGetField(h.tiff, TIFFTAG_TILELENGTH, &tileH);
        // A tile's buffer is bounded as the picture is, before it is taken.
        std::string tileReason;
        if (!checkPictureSize(static_cast<long>(tileW), static_cast<long>(tileH), tileReason)) {
            reason = "its tiles are too large: " + tileReason;
            return false;
        }
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(h.tiff)));
        // Makes sure the buffer covers every row offset used below. The zero test also matters to
        // the loops, which step by tileW and tileH and would otherwise never end.
        if (tileW == 0 || tileH == 0 || tile.size() < static_cast<size_t>(tileW) * tileH * perPixel * (bits / 8)) {
            reason = "the tile layout is damaged";
            return false;
        }
        for (int plane = 0; plane < planes; ++plane) {
            for (uint32_t ty = 0; ty < height; ty += tileH) {
                for (uint32_t tx = 0; tx < width; tx += tileW) {
                    if (TIFFReadTile(h.tiff, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)) < 0) {
                        reason = h.message.empty() ? "a tile cannot be decoded" : h.message;
                        return false;
                    }
                    // Tiles at the right and bottom edges are full size with padding: an image 100
                    // wide in tiles of 64 uses 36 columns of the second. Only those are copied,
                    // while the source still advances by a whole tileW a row.
                    const uint32_t rows = std::min(tileH, height - ty), cols = std::min(tileW, width - tx);
                    for (uint32_t r = 0; r < rows; ++r)
                        copySamples(picture, tile.data() + static_cast<size_t>(r) * tileW * perPixel * (bits / 8),
                                    static_cast<size_t>(ty + r) * width + tx, cols, spp,
                                    planes > 1 ? plane : -1, grey, minIsWhite);
                }
            }
        }
    } else {
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(h.tiff)));
        // copySamples reads this many bytes from each row: 100 interleaved RGB pixels of 16 bits
        // need 600.
        if (row.size() < static_cast<size_t>(width) * perPixel * (bits / 8)) {
            reason = "the strip layout is damaged";
            return false;
        }
        // Rows go upwards within one plane at a time, because a compressed strip is decoded in
        // sequence and cannot be entered at any row.
        for (int plane = 0; plane < planes; ++plane) {
            for (uint32_t y = 0; y < height; ++y) {
                if (TIFFReadScanline(h.tiff, row.data(), y, static_cast<uint16_t>(plane)) < 0) {
                    reason = h.message.empty() ? "the image data cannot be decoded" : h.message;
                    return false;
                }
                copySamples(picture, row.data(), static_cast<size_t>(y) * width, width, spp, planes > 1 ? plane : -1,
                            grey, minIsWhite);
            }
        }
    }
    if (!h.message.empty()) {  // errors of the codec that did not stop the read
        reason = h.message;
        return false;
    }
    // Done last because with separate planes the alpha arrives after all the colours.
    if (associated) unpremultiply(picture);
    return true;
}

}  // namespace

namespace {

// One page into the directory libtiff is at.
bool writePage(TiffHandle& h, const Picture& picture, const Resolution& resolution, int page, int pages,
               std::string& reason) {
    TIFF* t = h.tiff;
    // The page number counts from 0, so the second of three pages is stored as 1 of 3. A single
    // page gets neither tag.
    if (pages > 1) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page), static_cast<uint16_t>(pages));
    }
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(picture.bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(picture.channels));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Baseline readers require a resolution: the input's, else 72 an inch.
    const bool known = resolution.known();
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(known ? resolution.x : 72.0));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(known ? resolution.y : 72.0));
    // An unknown resolution is given in inches whatever its unit says, to match the 72 above.
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT,
                 !known || resolution.unit == Resolution::kInch ? RESUNIT_INCH
                 : resolution.unit == Resolution::kCentimetre ? RESUNIT_CENTIMETER
                                                              : RESUNIT_NONE);
    if (picture.channels == 4) {
        // Matches the plain alpha a decoded picture holds; marked as associated, its colours would
        // be read as already multiplied.
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    // Set before the tags that follow: predictor, quality and subcodec belong to the Deflate
    // codec, and libtiff accepts them only once it is chosen.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Level 1 favours speed over file size.
    TIFFSetField(t, TIFFTAG_ZIPQUALITY, 1);
    // libdeflate (where libtiff has it) compresses a strip several times as fast as zlib.
    TIFFSetField(t, TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_LIBDEFLATE);
    // Strips of about 256 KiB, each handed over whole: libtiff compresses a
    // whole strip with libdeflate, several times as fast as zlib row by row.
    const size_t rowSamples = static_cast<size_t>(picture.width) * picture.channels;
    const size_t rowBytes = rowSamples * (picture.bits / 8);
    // An 8-bit RGB row of 1000 pixels takes 3000 bytes, so 262144 / 3000 gives 87 rows. A row
    // above 256 KiB gets a strip to itself. Width and channels must be above 0, or this divides by
    // zero.
    const uint32_t rowsPerStrip = static_cast<uint32_t>(std::max<size_t>(1, (size_t(256) << 10) / rowBytes));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    std::vector<uint8_t> strip(rowBytes * rowsPerStrip);  // the predictor works in place, so on a copy
    // 16-bit samples go out in the machine's own byte order, which mode "w" also chooses for the
    // file.
    const uint8_t* samples = picture.bits == 16 ? reinterpret_cast<const uint8_t*>(picture.samples16.data())
                                                : picture.samples8.data();
    // `first` is the strip's top row and `index` its number. The last strip may be shorter: 200
    // rows at 87 a strip make 87, 87 and 26.
    for (uint32_t first = 0, index = 0; first < static_cast<uint32_t>(picture.height); first += rowsPerStrip, ++index) {
        const uint32_t rows = std::min(rowsPerStrip, static_cast<uint32_t>(picture.height) - first);
        std::memcpy(strip.data(), samples + first * rowBytes, rows * rowBytes);
        if (TIFFWriteEncodedStrip(t, index, strip.data(), static_cast<tmsize_t>(rows * rowBytes)) < 0) {
            reason = h.message.empty() ? "libtiff cannot write the image" : h.message;
            return false;
        }
    }
    // The directory is still open here; encodeTiff ends it.
    return true;
}

}  // namespace

bool encodeTiff(const Picture& picture, const std::vector<Picture>& laterPages, const Resolution& resolution,
                std::string& out, std::string& reason) {
    TiffHandle h;
    out.clear();
    MemoryFile memory{&out, nullptr};
    h.tiff = TIFFClientOpen("output", "w", &memory, readMemory, writeMemory, seekMemory, closeMemory, sizeOfMemory,
                            mapNothing, unmapNothing);
    if (!h.tiff) {
        reason = h.message.empty() ? "libtiff cannot start a file" : h.message;
        return false;
    }
    const int pages = 1 + static_cast<int>(laterPages.size());
    for (int page = 0; page < pages; ++page) {
        // Each page gets the same resolution, while size, depth and channels are its own.
        if (!writePage(h, page == 0 ? picture : laterPages[page - 1], resolution, page, pages, reason)) return false;
        // Ends the page and starts an empty directory, whose tags writePage sets afresh. The last
        // page is left to TIFFClose.
        if (page + 1 < pages && !TIFFWriteDirectory(h.tiff)) {
            reason = h.message.empty() ? "libtiff cannot end a page" : h.message;
            return false;
        }
    }
    // Closed here and not left to the destructor, because closing writes out the last directory
    // and may fail. `out` is complete only after it.
    TIFFClose(h.tiff);
    // Keeps ~TiffHandle from closing it a second time.
    h.tiff = nullptr;
    // TIFFClose returns nothing, so the message is the only sign of its failure. It also brings up
    // errors from the TIFFSetField calls, whose results are not tested.
    if (!h.message.empty()) {
        reason = h.message;
        return false;
    }
    return true;
}
