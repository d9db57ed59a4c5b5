// BMP, read and written here: no library in Debian reads every kind people
// have and writes what readers expect (libgd misreads palettes after a V4 or
// V5 header and refuses bit fields; stb_image reads no RLE; the larger
// toolkits carry dozens of formats for this one).
//
// Read: OS/2 and Windows headers (12 to 124 bytes), 1, 2, 4 and 8 bits
// through a palette, 16, 24 and 32 bits direct, RLE4 and RLE8, bit fields
// (with alpha), bottom-up and top-down rows, an embedded colour profile.
// Pixels an RLE picture skips are transparent, as browsers show them.
// Written: 24-bit RGB behind the 40-byte header, or, with alpha or a colour
// profile, 32-bit bit fields (or 24-bit RGB) behind the V5 header.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cli/image_codecs_native.h"

namespace {

// Values of the header's compression field. OS/2 2.x headers use 3 and 4 for other methods, so
// readLayout turns those away before it compares against these names.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6;
constexpr uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
constexpr uint32_t kSrgbSpace = 0x73524742;        // 'sRGB'
constexpr size_t kFileHeader = 14, kInfoHeader = 40, kV5Header = 124;

// A little-endian view of the file that does not own its bytes: the string behind it must outlive
// it. Neither reader checks bounds, so the caller first makes sure that at + 2 or at + 4 bytes lie
// within size.
struct Bytes {
    const uint8_t* data;
    size_t size;
    uint32_t u16(size_t at) const { return data[at] | uint32_t(data[at + 1]) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | u16(at + 2) << 16; }
};

// One colour channel of a bit-field pixel: its mask's shift and top value.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0;  // the largest value, 0 for an absent channel
};

// Splits a mask into shift and top value. The mask 0x03E0 gives shift 5 and top 31, and 31 & 32 is
// 0, so it passes; 0x0500 gives shift 8 and top 5, and 5 & 6 is 4, so its gap is refused. A zero
// mask is a valid, absent channel, and returning early for it also keeps the shift loop from
// running forever.
bool makeChannel(uint32_t mask, Channel& channel) {
    channel = Channel{};
    channel.mask = mask;
    if (mask == 0) return true;
    while (!((mask >> channel.shift) & 1u)) ++channel.shift;
    channel.top = mask >> channel.shift;
    return (channel.top & (channel.top + 1)) == 0;  // contiguous ones only
}

int channelBits(const Channel& c) {
    int bits = 0;
    for (uint32_t t = c.top; t; t >>= 1) ++bits;
    return bits;
}

// A channel's value scaled to 0..65535 (or 0..255).
uint32_t scaled(uint32_t pixel, const Channel& c, uint32_t full) {
    if (c.top == 0) return 0;
    const uint64_t v = (pixel & c.mask) >> c.shift;
    // Adding half of top rounds to the nearest value, and 64 bits hold the product even for a wide
    // channel. For a 5-bit value of 16 scaled to 255: (16 * 255 + 15) / 31 = 132, while 31 gives
    // exactly 255.
    return static_cast<uint32_t>((v * full + c.top / 2) / c.top);
}

// What readLayout learns from the headers and the row and RLE decoders rely on. Compression stays
// kRgb for headers too short to hold that field.
struct Layout {
    int32_t width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    Channel red, green, blue, alpha;
    bool bitFields = false;        // the masks above are used (else the palette, or plain 24 bits)
    std::vector<uint8_t> palette;  // RGB triples
    size_t dataOffset = 0;
};

// Sets the reason and returns false, so a check can report and leave in one statement.
bool fail(std::string& reason, const char* text) {
    reason = text;
    return false;
}

// Reads the headers, masks, palette and profile in file order, checking each stretch before it is
// read. The resolution and profile go to extras, the rest to layout. On false both may be partly
// filled.
bool readLayout(const Bytes& b, Layout& layout, FileExtras& extras, std::string& reason) {
    // 30 bytes cover the fields of the two shortest headers, 12 and 16 bytes; fields further on
    // are read only when headerSize says they exist.
    if (b.size < kFileHeader + 16) return fail(reason, "the file ends inside its header");
    const uint32_t headerSize = b.u32(14);
    const bool core = headerSize == 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
    // Once the stated header is known to lie inside the file, later reads need only compare their
    // field's end with headerSize.
    if (headerSize < 12 || headerSize > b.size - kFileHeader || (headerSize < 16 && !core))
        return fail(reason, "its header is damaged");
    const size_t h = kFileHeader;
    int64_t width, height;
    uint32_t clrUsed = 0;
    if (core) {
        width = b.u16(h + 4);
        height = b.u16(h + 6);
        layout.bits = static_cast<int>(b.u16(h + 10));
    } else {
        width = static_cast<int32_t>(b.u32(h + 4));
        height = static_cast<int32_t>(b.u32(h + 8));
        layout.bits = static_cast<int>(b.u16(h + 14));
        if (headerSize >= 20) layout.compression = b.u32(h + 16);
        if (headerSize >= 36) clrUsed = b.u32(h + 32);
        if (headerSize >= 32) {
            const int32_t xPerMetre = static_cast<int32_t>(b.u32(h + 24)),
                          yPerMetre = static_cast<int32_t>(b.u32(h + 28));
            if (xPerMetre > 0 && yPerMetre > 0) {
                extras.resolution.unit = Resolution::kCentimetre;
                extras.resolution.x = xPerMetre / 100.0;
                extras.resolution.y = yPerMetre / 100.0;
            }
        }
    }
    const bool os2v2 = !core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
                       headerSize != 124 && headerSize <= 64;
    if (os2v2 && (layout.compression == 3 || layout.compression == 4))
        return fail(reason,
                    "it is an OS/2 BMP with Huffman or 24-bit RLE compression, which cannot be read; "
                    "convert it to another type first (for example with an image editor)");
    // A negative height marks rows stored from the top down. The height is held in 64 bits, so
    // even the lowest 32-bit value can be negated without overflow.
    if (height < 0) {
        layout.topDown = true;
        height = -height;
    }
    if (!checkPictureSize(static_cast<long>(width), static_cast<long>(height), reason)) return false;
    layout.width = static_cast<int32_t>(width);
    layout.height = static_cast<int32_t>(height);

    const uint32_t c = layout.compression;
    const int bits = layout.bits;
    if (c == kJpeg || c == kPng)
        return fail(reason,
                    "it holds a JPEG or PNG picture inside, as only printers use; save it as a plain BMP, "
                    "JPEG or PNG first");
    const bool supported =
        (c == kRgb && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4) ||
        ((c == kBitFields || c == kAlphaBitFields) && (bits == 16 || bits == 32));
    if (!supported) {
        reason = "it has " + std::to_string(bits) + "-bit pixels with compression " + std::to_string(c) +
                 ", which is no BMP kind in use; the file is probably damaged";
        return false;
    }

    // The masks: in the header from 52 bytes on, else right after a 40-byte one.
    size_t paletteAt = h + headerSize;
    // In the order red, green, blue, alpha. A mask left at 0 makes an absent channel, and an
    // absent alpha is decoded as opaque.
    uint32_t masks[4] = {0, 0, 0, 0};
    if (c == kBitFields || c == kAlphaBitFields) {
        const int count = c == kAlphaBitFields ? 4 : 3;
        if (headerSize >= 52) {
            // A 52-byte header holds three masks; the alpha mask needs 56.
            for (int i = 0; i < count && 40 + 4 * i + 4 <= static_cast<int>(headerSize); ++i)
                masks[i] = b.u32(h + 40 + 4 * i);
            // Read for plain bit fields too, where count is 3 and the loop above stops before
            // alpha.
            if (headerSize >= 56) masks[3] = b.u32(h + 52);
        } else {
            if (paletteAt + 4 * count > b.size) return fail(reason, "the file ends inside its colour masks");
            for (int i = 0; i < count; ++i) masks[i] = b.u32(paletteAt + 4 * i);
            // The masks push back whatever follows them, which matters when the pixel offset has
            // to be worked out from paletteAt below.
            paletteAt += 4 * count;
        }
        // A 16-bit pixel has no higher bits, so mask bits up there would raise a channel's top
        // beyond what a pixel can reach.
        if (bits == 16)
            for (uint32_t& m : masks) m &= 0xFFFF;
    } else if (bits == 16) {
        // Without bit fields, 16-bit pixels hold five bits per colour and the top bit goes unused.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;  // alpha if any is set
    }
    if (bits == 16 || bits == 32) {
        layout.bitFields = true;
        if (!makeChannel(masks[0], layout.red) || !makeChannel(masks[1], layout.green) ||
            !makeChannel(masks[2], layout.blue) || !makeChannel(masks[3], layout.alpha))
            return fail(reason, "its colour masks are damaged (their bits are not contiguous)");
        // An alpha mask alone is not enough, as the picture would have no colour.
        if (!masks[0] && !masks[1] && !masks[2]) return fail(reason, "its colour masks are empty");
    }

    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // A count of 0 means a full palette, and a count above what the index can address is cut:
        // 300 entries at 8 bits become 256.
        const uint32_t entries = clrUsed == 0 || clrUsed > most ? most : clrUsed;
        const size_t entrySize = core ? 3 : 4;
        // Some writers give a short palette; what the file holds is used.
        const size_t available = b.size > paletteAt ? (b.size - paletteAt) / entrySize : 0;
        const size_t count = std::min<size_t>(entries, available);
        if (count == 0) return fail(reason, "its palette is missing");
        layout.palette.resize(count * 3);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = b.data + paletteAt + i * entrySize;
            // The file stores blue, green, red; the palette here is kept as red, green, blue. The
            // fourth byte of a 4-byte entry is skipped.
            layout.palette[i * 3] = e[2], layout.palette[i * 3 + 1] = e[1], layout.palette[i * 3 + 2] = e[0];
        }
    }

    layout.dataOffset = b.u32(10);
    // With no offset given, the pixels are taken to follow the palette. This needs the palette
    // read first: a 40-byte header with 256 entries gives 14 + 40 + 4 * 256 = 1078.
    if (layout.dataOffset == 0) layout.dataOffset = paletteAt + (core ? 3 : 4) * (layout.palette.size() / 3);
    // This also keeps b.size - dataOffset above zero, which rowsFit relies on for its unsigned
    // subtraction.
    if (layout.dataOffset >= b.size) return fail(reason, "the file ends before its pixels");

    // A colour profile embedded in a V5 header (a linked one names a file,
    // which is never opened).
    if (headerSize >= kV5Header && b.u32(h + 56) == kProfileEmbedded) {
        // The profile's offset counts from the start of the info header, not of the file. The sums
        // are made in 64 bits so that two large 32-bit fields cannot wrap past the check; a
        // profile that does not fit is left out and the picture is still read.
        const uint64_t at = h + uint64_t(b.u32(h + 112)), size = b.u32(h + 116);
        if (size > 0 && at + size <= b.size) extras.icc.assign(b.data + at, b.data + at + size);
    }
    return true;
}

// The picture as RGBA at 8 bits (or 16 when a bit field is wider than 8);
// a pixel the file does not set stays transparent black.
struct Canvas {
    // `wide` must agree with the sample array that was allocated, and set() checks no bounds:
    // decodeRows stays within the layout's size and decodeRle clips first. Rows count from the top
    // of the picture, four samples to a pixel.
    Picture& picture;
    bool wide;
    void set(int32_t x, int32_t row, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        const size_t i = (static_cast<size_t>(row) * picture.width + x) * 4;
        if (wide) {
            uint16_t* s = picture.samples16.data() + i;
            s[0] = static_cast<uint16_t>(r), s[1] = static_cast<uint16_t>(g), s[2] = static_cast<uint16_t>(b),
            s[3] = static_cast<uint16_t>(a);
        } else {
            uint8_t* s = picture.samples8.data() + i;
            s[0] = static_cast<uint8_t>(r), s[1] = static_cast<uint8_t>(g), s[2] = static_cast<uint8_t>(b),
            s[3] = static_cast<uint8_t>(a);
        }
    }
};

void setIndex(Canvas& canvas, const Layout& layout, int32_t x, int32_t row, uint32_t index) {
    const size_t count = layout.palette.size() / 3;
    const uint8_t* e = index < count ? &layout.palette[index * 3] : nullptr;  // outside the palette: black
    canvas.set(x, row, e ? e[0] : 0, e ? e[1] : 0, e ? e[2] : 0, 255);
}

// Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits, and (120 + 31)
// / 32 * 4 = 16 bytes, of which 15 hold pixels.
uint64_t strideOf(const Layout& layout) { return (static_cast<uint64_t>(layout.width) * layout.bits + 31) / 32 * 4; }

// Checked before the pixels are allocated, so a short file cannot ask for
// a large picture. The last row's padding may be missing; its pixels may not.
bool rowsFit(const Bytes& b, const Layout& layout, std::string& reason) {
    const uint64_t lastRow = (static_cast<uint64_t>(layout.width) * layout.bits + 7) / 8;
    // Whole strides are required for the rows before the last, and just the bytes with pixels for
    // the last one. decodeRows reads without further checks on the strength of this test.
    if (strideOf(layout) * (layout.height - 1) + lastRow > b.size - layout.dataOffset)
        return fail(reason, "the file ends before its pixels do (it is cut short)");
    return true;
}

void decodeRows(const Bytes& b, const Layout& layout, Canvas& canvas) {
    const int bits = layout.bits;
    const uint64_t stride = strideOf(layout);
    const uint32_t full = canvas.wide ? 65535 : 255;
    for (int32_t y = 0; y < layout.height; ++y) {
        const uint8_t* p = b.data + layout.dataOffset + stride * y;
        // Bottom-up is the usual order, so the first row in the file becomes the last row of the
        // picture.
        const int32_t row = layout.topDown ? y : layout.height - 1 - y;
        for (int32_t x = 0; x < layout.width; ++x) {
            if (bits <= 8) {
                const uint32_t bitAt = static_cast<uint32_t>(x) * bits;
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 starts
                // at bit 8 and takes byte 1 shifted by 4; x = 3 starts at bit 12 and takes the
                // same byte shifted by 0.
                const uint32_t index = (p[bitAt / 8] >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
                setIndex(canvas, layout, x, row, index);
            } else if (bits == 24) {
                const uint8_t* q = p + x * 3;
                canvas.set(x, row, q[2], q[1], q[0], 255);
            } else {
                const uint32_t v = bits == 16 ? b.u16(p - b.data + x * 2) : b.u32(p - b.data + x * 4);
                canvas.set(x, row, scaled(v, layout.red, full), scaled(v, layout.green, full),
                           scaled(v, layout.blue, full), layout.alpha.top ? scaled(v, layout.alpha, full) : full);
            }
        }
    }
}

// Follows the byte pairs of the RLE stream, moving a position (x, y) until an end marker or the
// last row is passed. The compressed length cannot be known from the picture's size, so each read
// is checked here, where rowsFit does it for plain rows. On failure the canvas keeps what was
// drawn so far.
bool decodeRle(const Bytes& b, const Layout& layout, Canvas& canvas, std::string& reason) {
    const bool four = layout.compression == kRle4;
    size_t at = layout.dataOffset;
    int64_t x = 0, y = 0;  // y counts rows in file order
    // Draws at the current position if it is inside the picture and moves right either way. Runs
    // and moves may lead past the edge, and x and y only grow or return to 0, so the upper bounds
    // are all that needs testing.
    const auto put = [&](uint32_t index) {
        if (x < layout.width && y < layout.height) {
            const int32_t row = static_cast<int32_t>(layout.topDown ? y : layout.height - 1 - y);
            setIndex(canvas, layout, static_cast<int32_t>(x), row, index);
        }
        ++x;
    };
    while (y < layout.height) {
        if (at + 2 > b.size) return fail(reason, "its RLE data ends before the picture does (it is cut short)");
        const uint32_t count = b.data[at], value = b.data[at + 1];
        at += 2;
        if (count > 0) {
            // A run repeats one byte. In RLE4 that byte holds two indices used in turn, high half
            // first: count 3 with value 0x12 draws 1, 2, 1. A run that is too long stops at the
            // row's edge and does not wrap.
            for (uint32_t i = 0; i < count && x < layout.width; ++i)
                put(four ? (i % 2 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            // A zero count makes the second byte a command: 0 ends the row, 1 ends the picture, 2
            // moves right and on by whole rows, and 3 or more announces that many literal pixels.
            x = 0, ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > b.size) return fail(reason, "its RLE data ends inside a move");
            x += b.data[at], y += b.data[at + 1];
            at += 2;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > b.size) return fail(reason, "its RLE data ends inside a run");
            for (uint32_t i = 0; i < value; ++i)
                put(four ? (i % 2 ? b.data[at + i / 2] & 15 : b.data[at + i / 2] >> 4) : b.data[at + i]);
            // Literal data is padded to an even length, and missing the pad byte would shift every
            // later pair. Five RLE4 pixels take 3 bytes plus 1 of padding, so `at` moves by 4.
            at += bytes + (bytes & 1);
        }
    }
    // Skipped pixels stay transparent black.
    return true;
}

// Writes in place, least significant byte first; `out` must already reach past the field.
void put16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// Returns 0, meaning unspecified, when the resolution is unknown or has no unit. 72 per inch
// becomes 72 * 100 / 2.54 = 2834.6, rounded to 2835; the cap keeps the result within the signed
// field.
uint32_t pixelsPerMetre(const Resolution& r, double value) {
    if (!r.known() || r.unit == Resolution::kNone) return 0;
    const double perMetre = r.unit == Resolution::kInch ? value * 100.0 / 2.54 : value * 100.0;
    return static_cast<uint32_t>(std::min(2147483647.0, std::round(perMetre)));
}

}  // namespace

// Parses the layout, checks the size of plain pixel data, decodes to RGBA and then drops an alpha
// channel that carries nothing. A failure in the RLE data comes after the picture is sized, so
// picture is meaningful only when this returns true.
bool decodeBmp(const std::string& file, Picture& picture, FileExtras& extras, std::string& reason) {
    const Bytes b{reinterpret_cast<const uint8_t*>(file.data()), file.size()};
    if (b.size < 2 || b.data[0] != 'B' || b.data[1] != 'M') return fail(reason, "it is not a BMP file");
    Layout layout;
    if (!readLayout(b, layout, extras, reason)) return false;
    const bool rle = layout.compression == kRle8 || layout.compression == kRle4;
    if (!rle && !rowsFit(b, layout, reason)) return false;
    // One channel of more than 8 bits, such as 10 bits of red, moves the whole picture to 16-bit
    // samples so that no precision is lost.
    const bool wide = layout.bitFields && std::max({channelBits(layout.red), channelBits(layout.green),
                                                    channelBits(layout.blue), channelBits(layout.alpha)}) > 8;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.channels = 4;
    picture.bits = wide ? 16 : 8;
    const size_t samples = static_cast<size_t>(layout.width) * layout.height * 4;
    // Zero is transparent black, which is what pixels skipped by RLE keep.
    if (wide)
        picture.samples16.assign(samples, 0);
    else
        picture.samples8.assign(samples, 0);
    Canvas canvas{picture, wide};
    if (rle && !decodeRle(b, layout, canvas, reason)) return false;
    if (!rle) decodeRows(b, layout, canvas);

    // Alpha is kept where it says something: not when every pixel is opaque,
    // and not when every pixel is clear (writers that leave the fourth byte
    // at 0 mean no alpha).
    const size_t pixels = static_cast<size_t>(layout.width) * layout.height;
    const uint32_t full = wide ? 65535 : 255;
    bool allOpaque = true, allClear = true;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t a = wide ? picture.samples16[i * 4 + 3] : picture.samples8[i * 4 + 3];
        allOpaque = allOpaque && a == full;
        allClear = allClear && a == 0;
    }
    // In an RLE picture, alpha 0 marks pixels the data skipped, so a fully clear one is truly
    // empty and keeps its alpha.
    if (allOpaque || (allClear && !rle)) {
        // Packs RGBA to RGB within the same array. Going forwards is required: the target i * 3 +
        // c is never past the source i * 4 + c, so no sample is overwritten before it is read.
        for (size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < 3; ++c) {
                if (wide)
                    picture.samples16[i * 3 + c] = picture.samples16[i * 4 + c];
                else
                    picture.samples8[i * 3 + c] = picture.samples8[i * 4 + c];
            }
        if (wide)
            picture.samples16.resize(pixels * 3);
        else
            picture.samples8.resize(pixels * 3);
        picture.channels = 3;
    }
    return true;
}

// Lays out the file header, info header, pixels and then the profile, if there is one. The string
// is sized once and filled by offset, so each put call relies on the sizes worked out at the top.
bool encodeBmp(const Picture& picture, const Resolution& resolution, const std::vector<uint8_t>& icc, std::string& out,
               std::string& reason) {
    if (picture.bits != 8 || picture.channels < 3) return fail(reason, "BMP takes 8-bit RGB or RGBA pixels");
    const bool alpha = picture.channels == 4;
    // The 40-byte header has room for neither masks nor a profile.
    const bool v5 = alpha || !icc.empty();
    const size_t headerSize = v5 ? kV5Header : kInfoHeader;
    const uint64_t stride =
        alpha ? static_cast<uint64_t>(picture.width) * 4 : (static_cast<uint64_t>(picture.width) * 3 + 3) / 4 * 4;
    const uint64_t imageSize = stride * picture.height;
    const uint64_t dataOffset = kFileHeader + headerSize;
    const uint64_t total = dataOffset + imageSize + icc.size();
    // The size and offset fields have 32 bits, so the total is computed in 64 and refused before
    // anything is allocated.
    if (total > 0xFFFFFFFFu) return fail(reason, "the picture is too large for a BMP file (4 GiB at most)");
    // Filling with zeros also settles the row padding and the header fields that are not written
    // below, such as the palette count.
    out.assign(static_cast<size_t>(total), '\0');
    out[0] = 'B', out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(total));
    put32(out, 10, static_cast<uint32_t>(dataOffset));
    const size_t h = kFileHeader;
    put32(out, h, static_cast<uint32_t>(headerSize));
    put32(out, h + 4, static_cast<uint32_t>(picture.width));
    put32(out, h + 8, static_cast<uint32_t>(picture.height));  // bottom-up
    put16(out, h + 12, 1);
    put16(out, h + 14, alpha ? 32 : 24);
    put32(out, h + 16, alpha ? kBitFields : kRgb);
    put32(out, h + 20, static_cast<uint32_t>(imageSize));
    put32(out, h + 24, pixelsPerMetre(resolution, resolution.x));
    put32(out, h + 28, pixelsPerMetre(resolution, resolution.y));
    if (v5) {
        if (alpha) {
            put32(out, h + 40, 0x00FF0000);
            put32(out, h + 44, 0x0000FF00);
            put32(out, h + 48, 0x000000FF);
            put32(out, h + 52, 0xFF000000);
        }
        put32(out, h + 56, icc.empty() ? kSrgbSpace : kProfileEmbedded);
        put32(out, h + 108, 4);  // LCS_GM_IMAGES: perceptual
        if (!icc.empty()) {
            // That is the profile's file position less the 14 bytes of the file header, the same
            // convention readLayout undoes.
            put32(out, h + 112, static_cast<uint32_t>(headerSize + imageSize));  // from the header's start
            put32(out, h + 116, static_cast<uint32_t>(icc.size()));
            std::memcpy(&out[static_cast<size_t>(dataOffset + imageSize)], icc.data(), icc.size());
        }
    }
    const int channels = picture.channels;
    for (int32_t y = 0; y < picture.height; ++y) {
        // The positive height written above promises bottom-up rows, so the picture's last row
        // goes out first. Starting each row at stride * y steps over the padding.
        const uint8_t* s =
            picture.samples8.data() + static_cast<size_t>(picture.height - 1 - y) * picture.width * channels;
        char* d = &out[static_cast<size_t>(dataOffset + stride * y)];
        for (int32_t x = 0; x < picture.width; ++x, s += channels) {
            *d++ = static_cast<char>(s[2]);
            *d++ = static_cast<char>(s[1]);
            *d++ = static_cast<char>(s[0]);
            if (alpha) *d++ = static_cast<char>(s[3]);
        }
    }
    return true;
}
