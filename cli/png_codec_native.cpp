// PNG through libpng. Writing is the slow part of a PNG run, so the image
// data is deflated in bands on several threads (each band ends on a byte
// boundary with a sync flush, as parallel gzip does) and libpng frames the
// chunks; the SUB filter and zlib's run-length strategy keep files within a
// few percent of the default settings at a fraction of their time.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "cli/image_codecs_native.h"

namespace {

// Where libpng's reads stand in the file's bytes. The string is borrowed and must outlive the
// decode. `at` never passes its size, so the subtraction in readFromMemory cannot wrap.
struct ReadCursor {
    const std::string* file;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t size) {
    ReadCursor& cursor = *static_cast<ReadCursor*>(png_get_io_ptr(png));
    // Comparing with what is left avoids the overflow that `at + size` could have. png_error does
    // not return, so the copy below runs only when all the bytes are there.
    if (cursor.file->size() - cursor.at < size) png_error(png, "the file ends before its image data does");
    std::memcpy(out, cursor.file->data() + cursor.at, size);
    cursor.at += size;
}

void appendToString(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Given a null flush function, libpng may fall back to one that treats the io pointer as a stdio
// file; here that pointer is a string.
void flushNothing(png_structp) {}

// libpng reports through longjmp; the message is kept for the caller.
void keepError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // Control goes back to the setjmp in decodePng or encodePng, which returns false; the message
    // is already in the caller's `reason`, the string both pass as the error pointer.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Owns libpng's two read structs. The destructor frees them on each return of decodePng, also
// after a jump back to its setjmp and when only the first was created.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The rows of `picture` as PNG rows: big-endian samples, a filter byte
// first; band rows [first, last) are SUB-filtered into `out`.
void filterRows(const Picture& picture, int first, int last, std::vector<uint8_t>& out) {
    const int bytesPerSample = picture.bits / 8;
    // Bytes per pixel, which is how far back SUB looks: 3 for 8-bit RGB, 8 for 16-bit RGBA. SUB
    // uses no other row, so bands can be filtered independently.
    const size_t step = static_cast<size_t>(picture.channels) * bytesPerSample;
    const size_t rowBytes = static_cast<size_t>(picture.width) * step;
    out.resize((rowBytes + 1) * static_cast<size_t>(last - first));
    std::vector<uint8_t> raw(rowBytes);
    uint8_t* d = out.data();
    for (int y = first; y < last; ++y) {
        const size_t samples = static_cast<size_t>(picture.width) * picture.channels;
        if (bytesPerSample == 1) {
            std::memcpy(raw.data(), picture.samples8.data() + static_cast<size_t>(y) * samples, rowBytes);
        } else {
            const uint16_t* s = picture.samples16.data() + static_cast<size_t>(y) * samples;
            for (size_t i = 0; i < samples; ++i) {
                // High byte first on any processor: 0x1234 is stored as 0x12, 0x34.
                raw[2 * i] = static_cast<uint8_t>(s[i] >> 8);
                raw[2 * i + 1] = static_cast<uint8_t>(s[i]);
            }
        }
        *d++ = 1;  // SUB
        // The first pixel has no left neighbour, which counts as zero, so its bytes go in
        // unchanged.
        for (size_t i = 0; i < step; ++i) d[i] = raw[i];
        // The difference wraps at 256: 3 after 250 is stored as 9, and a reader gets 250 + 9 =
        // 259, which is 3 again.
        for (size_t i = step; i < rowBytes; ++i) d[i] = static_cast<uint8_t>(raw[i] - raw[i - step]);
        d += rowBytes;
    }
}

// One run of rows, [first, last), and what its compression yields. One thread fills it, and
// encodePng reads it after the join. `ok` starts false, so an early return from deflateBand counts
// as failure.
struct Band {
    int first = 0, last = 0;
    std::string deflated;
    uLong adler = 1;
    size_t rawSize = 0;
    bool ok = false;
};

void deflateBand(const Picture& picture, Band& band, bool final) {
    std::vector<uint8_t> raw;
    filterRows(picture, band.first, band.last, raw);
    band.rawSize = raw.size();
    // The checksum covers the filtered bytes before compression, filter bytes included, as zlib's
    // trailer requires. The band split in encodePng keeps the size far below what the 32-bit casts
    // can hold.
    band.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
    z_stream z = {};
    // The negative window size gives raw deflate without zlib header or trailer, so the bands can
    // be joined; encodePng adds both once for the whole stream.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    // The band is compressed in a single deflate call, so the buffer must hold all its output. The
    // 16 extra bytes leave room for the marker a sync flush appends.
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(&band.deflated[0]);
    z.avail_out = static_cast<uInt>(band.deflated.size());
    // Only the last band may carry deflate's final-block mark; in an earlier band it would end the
    // stream there and readers would miss the rows after it.
    const int status = deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH);
    // A flushed band never reports the end of the stream, so it counts as done when the call
    // succeeded and took in all the input.
    band.ok = final ? status == Z_STREAM_END : (status == Z_OK && z.avail_in == 0);
    band.deflated.resize(z.total_out);
    deflateEnd(&z);
}

// Latin-1 (tEXt and zTXt chunks) as UTF-8.
std::string utf8OfLatin1(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Latin-1 codes equal the first 256 Unicode ones, so two bytes are enough: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The keywords exiv2 reads as XMP, EXIF or IPTC data; they travel as those.
bool isMetadataKeyword(const std::string& keyword) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Raw profile type exif" passes.
    return keyword == "XML:com.adobe.xmp" || keyword.rfind("Raw profile type", 0) == 0;
}

// Called after png_read_end, when `info` also holds the chunks that follow the image. A density
// with a zero side is ignored and leaves the resolution as it was.
void readPngExtras(png_structp png, png_infop info, FileExtras& extras) {
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) && x > 0 && y > 0) {
        extras.resolution.unit = unit == PNG_RESOLUTION_METER ? Resolution::kCentimetre : Resolution::kNone;
        // Pixels per metre become pixels per centimetre: 2835 gives 28.35. Without a unit the two
        // numbers are only an aspect ratio and are kept as they are.
        extras.resolution.x = unit == PNG_RESOLUTION_METER ? x / 100.0 : x;
        extras.resolution.y = unit == PNG_RESOLUTION_METER ? y / 100.0 : y;
    }
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
        const png_text& t = texts[i];
        if (!t.key || isMetadataKeyword(t.key)) continue;
        const bool international = t.compression == PNG_ITXT_COMPRESSION_NONE || t.compression == PNG_ITXT_COMPRESSION_zTXt;
        // libpng puts the length of iTXt text in a different field from that of tEXt and zTXt.
        // iTXt is already UTF-8, so only the other two are converted.
        const size_t length = international ? t.itxt_length : t.text_length;
        extras.text.push_back({t.key, international ? std::string(t.text ? t.text : "", length)
                                                    : utf8OfLatin1(t.text ? t.text : "", length)});
    }
}

bool isAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

// Sets up libpng's conversions so that its rows match the Picture layout, then lets it write
// straight into the sample buffer. On failure `picture` may already have its size and some of its
// rows.
bool decodePng(const std::string& file, Picture& picture, FileExtras& extras, std::string& reason) {
    PngRead r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, keepError, ignoreWarning);
    if (!r.png || !(r.info = png_create_info_struct(r.png))) {
        reason = "out of memory";
        return false;
    }
    ReadCursor cursor{&file, 0};
    // Declared before the setjmp, so that a jump back from a libpng error does not skip the
    // destructor that frees it.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &cursor, readFromMemory);
    // A bad checksum in an ancillary chunk also fails the decode; libpng's default would be to
    // warn and drop that chunk.
    png_set_crc_action(r.png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    png_read_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info), height = png_get_image_height(r.png, r.info);
    if (!checkPictureSize(static_cast<long>(width), static_cast<long>(height), reason)) return false;
    const int colorType = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    // Foretells the channel count after expansion: png_set_expand turns a tRNS chunk into an alpha
    // channel, even for palette or plain RGB files.
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    png_set_expand(r.png);  // palettes, low-bit grey and tRNS to 8 bits and alpha
    png_set_gray_to_rgb(r.png);
    if (depth == 16) png_set_swap(r.png);  // native byte order
    png_set_interlace_handling(r.png);
    // Applies the conversions requested above to `info`, so they must come before it and the row
    // size is asked for after it.
    png_read_update_info(r.png, r.info);
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.channels = alpha ? 4 : 3;
    picture.bits = depth == 16 ? 16 : 8;
    // libpng writes rows of its own computed size into a buffer sized here, so a mismatch would
    // overrun it. 100 pixels of 16-bit RGBA must give 100 * 4 * 2 = 800 bytes.
    if (png_get_rowbytes(r.png, r.info) != static_cast<size_t>(width) * picture.channels * (picture.bits / 8)) {
        reason = "unexpected row layout";
        return false;
    }
    const size_t samples = static_cast<size_t>(width) * height * picture.channels;
    rows.resize(height);
    if (picture.bits == 16) {
        picture.samples16.assign(samples, 0);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(picture.samples16.data() + static_cast<size_t>(y) * width * picture.channels);
    } else {
        picture.samples8.assign(samples, 0);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = picture.samples8.data() + static_cast<size_t>(y) * width * picture.channels;
    }
    png_read_image(r.png, rows.data());
    png_read_end(r.png, r.info);  // text chunks after the image data join those before it
    readPngExtras(r.png, r.info, extras);
    return true;
}

bool encodePng(const Picture& picture, int threads, const PngExtras& extras, std::string& out, std::string& reason) {
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1; the automatic
    // choice stops at 16.
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::min(16u, std::thread::hardware_concurrency())));
    // Bands of at least 64 rows, two per thread so uneven bands even out.
    // No band above 256 MiB, so zlib's 32-bit counts always hold it.
    const int64_t rowBytes = static_cast<int64_t>(picture.width) * picture.channels * (picture.bits / 8) + 1;
    const int64_t neededBands = (rowBytes * picture.height + (int64_t(256) << 20) - 1) / (int64_t(256) << 20);
    // 6000 x 4000 in 8-bit RGB with 8 threads: 72 MB needs one band, min(16, 62) asks for 16, so
    // each has 250 rows. Under 128 rows, 4000 / 64 becomes 1 or 0 and one band is left unless size
    // demands more. The height as upper bound keeps bands from being empty.
    const int bandCount = static_cast<int>(std::min<int64_t>(
        picture.height, std::max<int64_t>(neededBands, std::max(1, std::min(threads * 2, picture.height / 64)))));
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int i = 0; i < bandCount; ++i) {
        // Each band starts where the one before ends, so no row is lost or doubled: 200 rows in 3
        // bands split at 66 and 133.
        bands[i].first = static_cast<int>(static_cast<int64_t>(picture.height) * i / bandCount);
        bands[i].last = static_cast<int>(static_cast<int64_t>(picture.height) * (i + 1) / bandCount);
    }
    if (threads == 1 || bandCount == 1) {
        for (int i = 0; i < bandCount; ++i) deflateBand(picture, bands[i], i == bandCount - 1);
    } else {
        std::vector<std::thread> workers;
        const int workerCount = std::min(threads, bandCount);
        for (int t = 0; t < workerCount; ++t) {
            // Worker `t` takes every workerCount-th band: with 16 bands and 8 workers, the first
            // takes 0 and 8. No band is shared, so no lock is needed. `t` is captured by value
            // because the loop goes on changing it.
            workers.emplace_back([&, t]() {
                for (int i = t; i < bandCount; i += workerCount) deflateBand(picture, bands[i], i == bandCount - 1);
            });
        }
        for (std::thread& w : workers) w.join();
    }
    // One zlib stream: its header, the bands in order, the combined Adler-32.
    size_t streamSize = 6;
    // The 6 bytes it starts from are the two of the zlib header and the four of the checksum.
    for (const Band& band : bands) streamSize += band.deflated.size();
    // Names deflate with a 32 KiB window, matching the 15 bits in deflateBand. Read as one number
    // the pair must divide by 31: 0x7801 is 31 * 991.
    std::string stream = "\x78\x01";
    stream.reserve(streamSize);
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) {
            reason = "zlib failed to compress the image";
            return false;
        }
        stream += band.deflated;
        // Joins two checksums without rereading the data; it needs the uncompressed length of the
        // second part and the bands in row order.
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawSize));
    }
    // The checksum ends the stream, most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, keepError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        reason = "out of memory";
        return false;
    }
    out.clear();
    // An estimate that spares regrowth; appendToString extends the string if it falls short.
    out.reserve(stream.size() + stream.size() / 100000 + 4096 + (extras.icc ? extras.icc->size() : 0) +
                (extras.exif ? extras.exif->size() : 0) + (extras.xmp ? extras.xmp->size() : 0));
    // A libpng error in any call below lands here with `reason` set by keepError; `out` may then
    // hold part of a file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 picture.bits, picture.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (extras.icc && !extras.icc->empty()) {
        // libpng refuses a few well-known sRGB profiles (the one most
        // cameras and editors embed among them) as "known incorrect"; they
        // are what the photo's colours mean, so they are written as they are.
        png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
        // A profile libpng still refuses is left out rather than failing
        // the whole file: its checks turn into warnings, and it is then not set.
        png_set_benign_errors(png, 1);
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, extras.icc->data(),
                     static_cast<png_uint_32>(extras.icc->size()));
        // The flag is only ever raised here, so the caller must start it as false.
        if (!png_get_valid(png, info, PNG_INFO_iCCP) && extras.iccRefused) *extras.iccRefused = true;
    }
    if (extras.exif && !extras.exif->empty())
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(extras.exif->size()),
                       const_cast<png_bytep>(extras.exif->data()));
    std::vector<png_text> texts;
    if (extras.xmp && !extras.xmp->empty()) {
        png_text xmp = {};
        xmp.compression = PNG_ITXT_COMPRESSION_NONE;
        xmp.key = const_cast<char*>("XML:com.adobe.xmp");
        xmp.text = const_cast<char*>(extras.xmp->c_str());
        xmp.itxt_length = extras.xmp->size();
        xmp.lang = const_cast<char*>("");
        xmp.lang_key = const_cast<char*>("");
        texts.push_back(xmp);
    }
    // Plain ASCII as tEXt (zTXt when long), anything else as UTF-8 iTXt.
    const std::vector<TextEntry> none;
    for (const TextEntry& entry : extras.text ? *extras.text : none) {
        // PNG keywords have 1 to 79 bytes; an entry outside that is left out without failing the
        // file.
        if (entry.keyword.empty() || entry.keyword.size() > 79) continue;
        png_text t = {};
        t.key = const_cast<char*>(entry.keyword.c_str());
        t.text = const_cast<char*>(entry.text.c_str());
        if (isAscii(entry.text)) {
            // Text of 1024 bytes stays plain; from 1025 it is compressed.
            t.compression = entry.text.size() > 1024 ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
            t.text_length = entry.text.size();
        } else {
            t.compression = entry.text.size() > 1024 ? PNG_ITXT_COMPRESSION_zTXt : PNG_ITXT_COMPRESSION_NONE;
            t.itxt_length = entry.text.size();
            t.lang = const_cast<char*>("");
            t.lang_key = const_cast<char*>("");
        }
        texts.push_back(t);
    }
    if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    const Resolution& r = extras.resolution;
    if (r.known()) {
        const bool metric = r.unit != Resolution::kNone;
        const double perMetre = r.unit == Resolution::kInch ? 100.0 / 2.54 : 100.0;
        // 300 per inch is 300 * 100 / 2.54, rounded to 11811 per metre; 28.35 per centimetre goes
        // back to 2835. The clamp keeps the value from 1 to the largest integer PNG allows.
        const auto field = [&](double v) {
            return static_cast<png_uint_32>(std::min(2147483647.0, std::max(1.0, std::round(metric ? v * perMetre : v))));
        };
        png_set_pHYs(png, info, field(r.x), field(r.y), metric ? PNG_RESOLUTION_METER : PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    constexpr size_t kChunk = 1 << 20;
    // Readers join the IDAT chunks into one stream, so the cuts may fall anywhere, even inside a
    // band.
    for (size_t at = 0; at < stream.size(); at += kChunk) {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"),
                        reinterpret_cast<png_const_bytep>(stream.data() + at), std::min(kChunk, stream.size() - at));
    }
    // Written by hand like the IDAT chunks: png_write_end raises an error when libpng has
    // compressed no image data itself.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}
