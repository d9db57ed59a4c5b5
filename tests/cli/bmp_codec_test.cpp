// The BMP codec over every kind of BMP in use: each header, depth,
// compression and row order is built here byte by byte from a small
// picture, and the decoder must give that picture back; ImageMagick's own
// files and reading of ours check both ends against another implementation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "cli/image_codecs_native.h"
#include "tests/cli/image_fixtures.h"
#include "tests/cli/lens_test_support.h"

namespace {

// File rows fill whole groups of 4 bytes: 7 pixels at 24 bits take 21 bytes and 3 of padding, at 8
// bits 7 bytes and 1.
constexpr int kW = 7, kH = 5;  // odd, so every row is padded

struct Rgba {
    uint8_t r, g, b, a;
};
// A variant draws with the first `colors` entries: the 1-bit file with black and white, the 2-bit
// one with four. The alphas 0, 64, 128 and 255 show whether a format keeps, rounds or drops alpha.
const Rgba kColors[6] = {{0, 0, 0, 255},     {255, 255, 255, 0}, {200, 30, 40, 128},
                          {20, 180, 60, 255}, {10, 40, 220, 64},  {250, 200, 0, 255}};

// A step right moves on one colour and a step down two, so with six colours row 1 begins 2, 3, 4,
// 5, 0. A picture shifted by one row or column therefore shows wrong colours.
int indexAt(int x, int y, int colors) { return (x + 2 * y) % colors; }

// Writes the low 16 bits of v, low byte first as BMP fields are stored, and grows the vector when
// the field lies past its end.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// With b.size() as the position this appends four bytes, because put16 grows the vector; buildBmp
// adds the masks after a 40-byte header that way.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A channel value quantized to a mask and back, as a reader must show it.
uint32_t packed(uint8_t v, uint32_t mask) {
    // A zero mask means the format lacks that channel. It has to be caught here, since the search
    // below looks for the lowest set bit.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    // Rounds to the nearest step of the field: 200 in the five bits of 0x7C00 is (200 * 31 + 127)
    // / 255 = 24, shifted up by 10.
    return static_cast<uint32_t>((uint64_t(v) * top + 127) / 255) << shift;
}
// Goes to the field's steps and back to 8 bits, rounding both times: 200 in five bits becomes 24,
// which shows as (24 * 255 + 15) / 31 = 197. The mask must not be 0, so expected() tests the alpha
// mask before calling.
uint8_t shown(uint8_t v, uint32_t mask) {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    const uint32_t q = static_cast<uint32_t>((uint64_t(v) * top + 127) / 255);
    return static_cast<uint8_t>((q * 255 + top / 2) / top);
}

// One kind of file. buildBmp writes the bytes from these fields and expected() works out the
// pixels from the same ones, so a new kind has to be handled in both.
struct Variant {
    const char* name;
    uint32_t headerSize;  // 12 (OS/2), 40, 56, 108, 124
    int bits;
    uint32_t compression;  // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields, 6 alpha bit fields
    uint32_t masks[4];     // bit fields, or the alpha of 32-bit RGB (0xFF000000)
    bool topDown;
    int colors;  // palette entries used
};

// What the decoder must give for pixel (x, y) of a variant.
Rgba expected(const Variant& v, int x, int y) {
    Rgba c = kColors[indexAt(x, y, v.colors)];
    // These kinds store no alpha, so their pixels must come out opaque, even where the colour
    // table says 0 or 128.
    if (v.bits <= 8 || v.bits == 24 || (v.bits == 32 && v.compression == 0 && !v.masks[3])) c.a = 255;
    // Colours in narrow fields lose precision, so the wanted value is the rounded one. With a
    // single alpha bit, 128 rounds to 1 and shows as 255, while 64 rounds to 0.
    if (v.bits == 16 || (v.bits == 32 && v.compression != 0)) {
        const uint32_t* m = v.masks;
        c = {shown(c.r, m[0]), shown(c.g, m[1]), shown(c.b, m[2]), m[3] ? shown(c.a, m[3]) : uint8_t(255)};
    }
    return c;
}

// The file of a variant, laid out as its writers lay it out.
std::vector<uint8_t> buildBmp(const Variant& v) {
    const bool core = v.headerSize == 12;
    // The headers start as zeros, so a field not set below, such as the image size at byte 34,
    // reads as 0.
    std::vector<uint8_t> b(14 + v.headerSize, 0);
    b[0] = 'B', b[1] = 'M';
    const size_t h = 14;
    put32(b, h, v.headerSize);
    if (core) {
        // The 12-byte header has 16-bit sizes and no room for compression, resolution or a colour
        // count.
        put16(b, h + 4, kW), put16(b, h + 6, kH), put16(b, h + 8, 1), put16(b, h + 10, static_cast<uint32_t>(v.bits));
    } else {
        put32(b, h + 4, kW);
        // A negative height marks rows stored from the top down; the cast keeps the bits, so -5 is
        // written as 0xFFFFFFFB.
        put32(b, h + 8, static_cast<uint32_t>(v.topDown ? -kH : kH));
        put16(b, h + 12, 1), put16(b, h + 14, static_cast<uint32_t>(v.bits));
        put32(b, h + 16, v.compression);
        // Pixels per metre, different across and down so that swapped axes would show; the
        // decoding test expects them back as 28.35 and 56.70 per centimetre.
        put32(b, h + 24, 2835), put32(b, h + 28, 5670);
        if (v.bits <= 8) put32(b, h + 32, static_cast<uint32_t>(v.colors));
        // From 56 bytes up the header has its own place for four masks, at offset 40. A missing
        // alpha is written as a zero mask.
        if (v.headerSize >= 56 && (v.compression == 3 || v.compression == 6))
            for (int i = 0; i < 4; ++i) put32(b, h + 40 + 4 * i, v.masks[i]);
    }
    // A 40-byte header ends before the masks, so they follow it as extra data: three for
    // compression 3, and a fourth for alpha with compression 6.
    if (v.headerSize == 40 && (v.compression == 3 || v.compression == 6))
        for (int i = 0; i < (v.compression == 6 ? 4 : 3); ++i) put32(b, b.size(), v.masks[i]);
    if (v.bits <= 8) {
        for (int i = 0; i < v.colors; ++i) {
            b.push_back(kColors[i].b), b.push_back(kColors[i].g), b.push_back(kColors[i].r);
            // Palette entries are blue, green, red, with a fourth unused byte except after the
            // 12-byte header, where an entry is 3 bytes.
            if (!core) b.push_back(0);
        }
    }
    // The pixels start here, after masks and palette, so the offset is known only now. With a
    // 40-byte header and six colours it is 14 + 40 + 24 = 78.
    put32(b, 10, static_cast<uint32_t>(b.size()));
    // Maps a row's place in the file to its row in the picture: in a bottom-up file, file row 0 is
    // picture row 4.
    const auto row = [&](int fileRow) { return v.topDown ? fileRow : kH - 1 - fileRow; };
    if (v.compression == 1 || v.compression == 2) {
        // Each row as runs of two equal pixels where the picture has them
        // (it has none: every neighbour differs), so: one absolute run of
        // the first 4 pixels, then single-pixel encoded runs, then end of line.
        for (int fy = 0; fy < kH; ++fy) {
            const int y = row(fy);
            const auto idx = [&](int x) { return static_cast<uint8_t>(indexAt(x, y, v.colors)); };
            if (v.compression == 1) {
                // A zero count followed by 4 announces four literal pixels. They fill four bytes
                // here and two in RLE4, both even, so the run needs no fill byte.
                b.push_back(0), b.push_back(4);
                for (int x = 0; x < 4; ++x) b.push_back(idx(x));
                for (int x = 4; x < kW; ++x) b.push_back(1), b.push_back(idx(x));
            } else {
                b.push_back(0), b.push_back(4);
                b.push_back(static_cast<uint8_t>(idx(0) << 4 | idx(1))),
                    b.push_back(static_cast<uint8_t>(idx(2) << 4 | idx(3)));
                // In RLE4 the first pixel of an encoded run comes from the high half of the byte,
                // hence the shift for a run of one.
                for (int x = 4; x < kW; ++x) b.push_back(1), b.push_back(static_cast<uint8_t>(idx(x) << 4));
            }
            b.push_back(0), b.push_back(0);
        }
        // The pair 0, 1 ends the picture, after the 0, 0 that closed the last row.
        b.push_back(0), b.push_back(1);
    } else {
        // Rounds the row up to 32-bit units: at 24 bits (168 + 31) / 32 = 6 units, 24 bytes.
        const size_t stride = (static_cast<size_t>(kW) * v.bits + 31) / 32 * 4;
        for (int fy = 0; fy < kH; ++fy) {
            std::vector<uint8_t> line(stride, 0);
            const int y = row(fy);
            for (int x = 0; x < kW; ++x) {
                const Rgba c = kColors[indexAt(x, y, v.colors)];
                if (v.bits <= 8) {
                    const int bit = x * v.bits;
                    // The leftmost pixel takes the highest bits. At 4 bits, pixel 1 starts at bit
                    // 4 and is shifted by 8 - 4 - 4 = 0, into the low half of byte 0.
                    line[bit / 8] |= static_cast<uint8_t>(indexAt(x, y, v.colors) << (8 - v.bits - bit % 8));
                } else if (v.bits == 24) {
                    line[x * 3] = c.b, line[x * 3 + 1] = c.g, line[x * 3 + 2] = c.r;
                } else {
                    const uint32_t* m = v.masks;
                    // Plain 32-bit pixels have a fixed order with blue in the lowest byte, and the
                    // alpha mask only tells whether the fourth byte is filled. Plain 16-bit pixels
                    // go through the masks too, although the file doesn't store them.
                    const uint32_t p =
                        v.compression == 0 && v.bits == 32
                            ? (uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b | (m[3] ? uint32_t(c.a) << 24 : 0))
                            : packed(c.r, m[0]) | packed(c.g, m[1]) | packed(c.b, m[2]) | packed(c.a, m[3]);
                    for (int i = 0; i < v.bits / 8; ++i)
                        line[x * (v.bits / 8) + i] = static_cast<uint8_t>(p >> (8 * i));
                }
            }
            b.insert(b.end(), line.begin(), line.end());
        }
    }
    // The total size goes in last, once the pixels have been added.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

std::string asString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Reads one sample of an interleaved picture at its own depth: 0 to 255 from samples8, or 0 to
// 65535 from samples16 when the picture has 16 bits.
uint32_t sample(const Picture& p, int x, int y, int c) {
    const size_t i = (static_cast<size_t>(y) * p.width + x) * p.channels + c;
    return p.bits == 16 ? p.samples16[i] : p.samples8[i];
}

// DamagedFilesAreRefusedWithAReason picks entries 5, 9, 13 and 16 by position, so a new kind
// belongs at the end, or those numbers must move with it.
const Variant kVariants[] = {
    {"OS/2 24-bit", 12, 24, 0, {}, false, 6},
    {"OS/2 8-bit palette", 12, 8, 0, {}, false, 6},
    {"1-bit", 40, 1, 0, {}, false, 2},
    {"2-bit", 40, 2, 0, {}, false, 4},
    {"4-bit", 40, 4, 0, {}, false, 6},
    {"8-bit, 6 colours", 40, 8, 0, {}, false, 6},
    {"8-bit palette after a V4 header", 108, 8, 0, {}, false, 6},
    {"4-bit palette after a V5 header", 124, 4, 0, {}, false, 6},
    {"8-bit top-down", 40, 8, 0, {}, true, 6},
    {"RLE8", 40, 8, 1, {}, false, 6},
    {"RLE4", 40, 4, 2, {}, false, 6},
    {"RLE8 after a V5 header", 124, 8, 1, {}, false, 6},
    {"16-bit 5-5-5", 40, 16, 0, {0x7C00, 0x03E0, 0x001F, 0}, false, 6},
    {"16-bit 5-6-5 bit fields", 40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, false, 6},
    {"16-bit 4-4-4-4 with alpha, V5", 124, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, false, 6},
    {"16-bit 1-5-5-5 alpha bit fields", 40, 16, 6, {0x7C00, 0x03E0, 0x001F, 0x8000}, false, 6},
    {"24-bit", 40, 24, 0, {}, false, 6},
    {"24-bit top-down", 40, 24, 0, {}, true, 6},
    {"32-bit, fourth byte unused", 40, 32, 0, {0, 0, 0, 0}, false, 6},
    {"32-bit with alpha in the fourth byte", 40, 32, 0, {0, 0, 0, 0xFF000000}, false, 6},
    {"32-bit bit fields with alpha, V5", 124, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false, 6},
    {"32-bit RGBA order, V3 with alpha", 56, 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, true, 6},
    {"32-bit bit fields without alpha", 40, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, false, 6},
};

TEST(BmpCodec, EveryKindInUseDecodesToItsPicture) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        Picture p;
        FileExtras extras;
        std::string reason;
        ASSERT_TRUE(decodeBmp(asString(buildBmp(v)), p, extras, reason)) << reason;
        ASSERT_EQ(p.width, kW);
        ASSERT_EQ(p.height, kH);
        ASSERT_EQ(p.bits, 8);
        // A fourth channel is wanted exactly when some expected pixel is not opaque, so a file
        // without alpha must decode to three channels.
        bool alpha = false;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) alpha = alpha || expected(v, x, y).a != 255;
        ASSERT_EQ(p.channels, alpha ? 4 : 3);
        // Mismatches are counted rather than reported singly, which gives one failure per variant
        // instead of up to 7 * 5 * 4 = 140.
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgba want = expected(v, x, y);
                const uint8_t w[4] = {want.r, want.g, want.b, want.a};
                for (int c = 0; c < p.channels; ++c) wrong += sample(p, x, y, c) != w[c];
            }
        EXPECT_EQ(wrong, 0);
        // The 12-byte header cannot carry a resolution, so there is none to compare for the two
        // OS/2 files.
        if (v.headerSize > 12) {
            EXPECT_EQ(extras.resolution.unit, Resolution::kCentimetre);
            EXPECT_DOUBLE_EQ(extras.resolution.x, 28.35);
            EXPECT_DOUBLE_EQ(extras.resolution.y, 56.70);
        }
    }
}

TEST(BmpCodec, WideBitFieldsKeepSixteenBits) {
    // 2-10-10-10, as deep-colour screens store it.
    Variant v{"10-bit", 124, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, false, 6};
    Picture p;
    FileExtras extras;
    std::string reason;
    ASSERT_TRUE(decodeBmp(asString(buildBmp(v)), p, extras, reason)) << reason;
    // Ten-bit fields do not fit 8-bit samples, so the decoder must switch the whole picture to 16
    // bits. That is why this kind has its own test and is not in the table, where 8 is asserted.
    ASSERT_EQ(p.bits, 16);
    // Pixel (3, 2) has colour (3 + 4) % 6 = 1, whose red of 255 packs to 1023 and must widen to
    // 65535.
    const Rgba c = kColors[indexAt(3, 2, 6)];
    const uint32_t red10 = (uint32_t(c.r) * 1023 + 127) / 255;
    EXPECT_EQ(sample(p, 3, 2, 0), (red10 * 65535 + 511) / 1023);
}

TEST(BmpCodec, PixelsAnRleMoveSkipsAreTransparent) {
    Variant v{"RLE8", 40, 8, 1, {}, false, 6};
    std::vector<uint8_t> b = buildBmp(v);
    // The pixel offset, 78 here, fits in its two low bytes. Cutting the file there keeps headers
    // and palette and drops the built rows, so that a hand-made stream can follow.
    const size_t data = b[10] | b[11] << 8;
    b.resize(data);
    // Row 0 (the bottom): two pixels of colour 3, then a move 2 right and 3
    // up, two pixels of colour 5, end of picture.
    for (uint8_t byte : {2, 3, 0, 2, 2, 3, 2, 5, 0, 1}) b.push_back(byte);
    Picture p;
    FileExtras extras;
    std::string reason;
    ASSERT_TRUE(decodeBmp(asString(b), p, extras, reason)) << reason;
    // Skipped pixels need alpha, so the picture must gain a fourth channel although the palette
    // has none.
    ASSERT_EQ(p.channels, 4);
    EXPECT_EQ(sample(p, 0, kH - 1, 3), 255u);
    EXPECT_EQ(sample(p, 1, kH - 1, 1), kColors[3].g);
    EXPECT_EQ(sample(p, 2, kH - 1, 3), 0u) << "skipped by the end of the run";
    // The first run ends at x = 2 in the bottom row; the move adds 2 and 3, so the second run
    // starts at x = 4, three rows up, which is picture row 5 - 4 = 1.
    EXPECT_EQ(sample(p, 4, kH - 4, 0), kColors[5].r);
    EXPECT_EQ(sample(p, 4, kH - 4, 3), 255u);
    EXPECT_EQ(sample(p, 0, 0, 3), 0u) << "after the end of the picture";
}

TEST(BmpCodec, DamagedFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = buildBmp(kVariants[16]);
    std::vector<uint8_t> huge = good;
    // The width field. At 100000 pixels the file is also far too short for its rows, so the size
    // limit must be reported before the missing data.
    put32(huge, 18, 100000);
    std::vector<uint8_t> gappy = buildBmp(kVariants[13]);
    put32(gappy, 14 + 40, 0xF00F);  // red mask with a hole
    std::vector<uint8_t> noPalette = buildBmp(kVariants[5]);
    // Leaves just the two headers. Palette and pixels are both gone, and the message must name the
    // palette.
    noPalette.resize(14 + 40);
    std::vector<uint8_t> badDepth = good;
    // Byte 28 holds the bits per pixel; 7 is not a BMP depth.
    put16(badDepth, 28, 7);
    std::vector<uint8_t> shortRle = buildBmp(kVariants[9]);
    // The stream is 5 rows of 14 bytes and a 2-byte end mark, 72 in all. Without its last 20 bytes
    // it stops inside the fourth row.
    shortRle.resize(shortRle.size() - 20);
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {std::vector<uint8_t>(good.begin(), good.end() - 30), "cut short"},
        {huge, "32767"},
        {gappy, "masks"},
        {noPalette, "palette"},
        {badDepth, "damaged"},
        {shortRle, "cut short"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 20), "header"},
    };
    for (const auto& [bytes, says] : cases) {
        SCOPED_TRACE(says);
        Picture p;
        FileExtras extras;
        std::string reason;
        EXPECT_FALSE(decodeBmp(asString(bytes), p, extras, reason));
        // Refusal alone is not enough: the reason must contain the words for this damage, so a
        // file turned away on other grounds fails the test.
        EXPECT_NE(reason.find(says), std::string::npos) << reason;
    }
}

// The same picture as the built files, as input for the encoders; with three channels the alpha of
// each colour is left out.
Picture patternPicture(int channels) {
    Picture p;
    p.width = kW, p.height = kH, p.channels = channels, p.bits = 8;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgba c = kColors[indexAt(x, y, 6)];
            const uint8_t s[4] = {c.r, c.g, c.b, c.a};
            p.samples8.insert(p.samples8.end(), s, s + channels);
        }
    return p;
}

// Output is thrown away and the exit code alone counts, so a machine without the ImageMagick
// command fails these tests rather than skipping them.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(BmpCodec, ItsFilesReadBackAndImageMagickAgrees) {
    LensTestFolder folder;
    const std::vector<uint8_t> icc = makeRgbIccProfile();
    Resolution dpi;
    dpi.unit = Resolution::kInch, dpi.x = 300, dpi.y = 150;
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const Picture in = patternPicture(channels);
        std::string bytes, reason;
        // Only the four-channel file carries the colour profile, so both the file with a profile
        // and the one without are written and read back.
        ASSERT_TRUE(encodeBmp(in, dpi, channels == 4 ? icc : std::vector<uint8_t>{}, bytes, reason)) << reason;
        // The size fields hold what the file holds.
        const auto u32 = [&](size_t at) {
            return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                   uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
        };
        EXPECT_EQ(u32(2), bytes.size());
        // The image size includes the padding: (21 + 3) / 4 * 4 = 24 bytes for each of 5 rows,
        // 120, with three channels, and 28 * 5 = 140 with four.
        EXPECT_EQ(u32(34), (channels == 4 ? kW * 4 : (kW * 3 + 3) / 4 * 4) * kH);
        Picture back;
        FileExtras extras;
        ASSERT_TRUE(decodeBmp(bytes, back, extras, reason)) << reason;
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.samples8, in.samples8);
        // The file stores whole pixels per metre, so 300 an inch becomes 11811. Rounding can shift
        // a value by half a pixel a metre, about 0.013 an inch, which the tolerance of 0.02
        // allows.
        EXPECT_NEAR(extras.resolution.x * 2.54, 300, 0.02);  // whole pixels a metre
        EXPECT_NEAR(extras.resolution.y * 2.54, 150, 0.02);
        EXPECT_EQ(extras.icc, channels == 4 ? icc : std::vector<uint8_t>{});

        // ImageMagick reads the same pixels, without a complaint.
        const std::string bmp = folder.file("ours.bmp"), png = folder.file("theirs.png");
        writeBytes(bmp, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // With -regard-warnings a mere warning also gives a failing exit code. PNG32 asks for red,
        // green, blue and alpha whatever the BMP held.
        ASSERT_TRUE(run("convert-im6.q16 -regard-warnings '" + bmp + "' PNG32:'" + png + "'"))
            << "ImageMagick refuses it";
        Picture theirs;
        FileExtras ignored;
        const std::vector<uint8_t> pngBytes = readBytes(png);
        ASSERT_TRUE(decodePng(asString(pngBytes), theirs, ignored, reason)) << reason;
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < channels; ++c) wrong += sample(theirs, x, y, c) != sample(in, x, y, c);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BmpCodec, ImageMagicksKindsDecodeAsImageMagickDecodesThem) {
    LensTestFolder folder;
    const std::string source = folder.file("source.png");
    {
        std::string bytes, reason;
        ASSERT_TRUE(encodePng(patternPicture(4), 1, PngExtras{}, bytes, reason)) << reason;
        writeBytes(source, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // (Not ARGB4444: ImageMagick reads 4-bit fields by shifting, 11 as 176
    // where 187 is right; the table above checks that kind.)
    const char* const kinds[] = {
        "-type palette -compress RLE BMP3:",  // RLE8
        "-type palette BMP2:",                // OS/2-style core header
        "-define bmp:subtype=RGB565 BMP:",
        "BMP:",  // 32-bit V5 with alpha
        "-alpha off BMP3:",
    };
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string bmp = folder.file("theirs.bmp"), png = folder.file("theirs.png");
        // ImageMagick writes the BMP and then turns that same BMP into a PNG, so the two decoders
        // are compared on one file and whatever its conversion changed is in both.
        ASSERT_TRUE(run("convert-im6.q16 '" + source + "' " + kind + "'" + bmp + "'"));
        ASSERT_TRUE(run("convert-im6.q16 '" + bmp + "' PNG32:'" + png + "'"));
        Picture ours, theirs;
        FileExtras extras;
        std::string reason;
        const std::vector<uint8_t> bmpBytes = readBytes(bmp), pngBytes = readBytes(png);
        ASSERT_TRUE(decodeBmp(asString(bmpBytes), ours, extras, reason)) << reason;
        ASSERT_TRUE(decodePng(asString(pngBytes), theirs, extras, reason)) << reason;
        ASSERT_EQ(ours.width, kW);
        ASSERT_EQ(ours.height, kH);
        // A difference of 1 is accepted because readers widen narrow fields in different ways: the
        // 5-bit value 24 gives 197 by rounded division and 198 by repeating its top bits.
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < ours.channels; ++c)
                    wrong += std::abs(static_cast<int>(sample(ours, x, y, c)) -
                                      static_cast<int>(sample(theirs, x, y, c))) > 1;
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
