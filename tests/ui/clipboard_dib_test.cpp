// Checking a clipboard bitmap before the preview draws it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/ui/editor/clipboard_dib.h"

namespace {

// Writes the lowest byte first, as bitmap headers store numbers, whatever the machine's byte
// order. The caller makes sure that the four bytes exist.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A 40-byte header followed by `extra` bytes.
std::vector<uint8_t> infoDib(int32_t w, int32_t h, uint16_t bits, uint32_t compression, size_t extra,
                             uint32_t colorsUsed = 0, uint32_t sizeImage = 0) {
    std::vector<uint8_t> b(40 + extra, 0);
    put32(b, 0, 40);
    put32(b, 4, static_cast<uint32_t>(w));
    // A negative height, which marks rows stored top-down, survives the cast: -2 is written as
    // 0xFFFFFFFE.
    put32(b, 8, static_cast<uint32_t>(h));
    put16(b, 12, 1);
    put16(b, 14, bits);
    put32(b, 16, compression);
    put32(b, 20, sizeImage);
    put32(b, 32, colorsUsed);
    return b;
}

}  // namespace

TEST(ClipboardDib, LaysOutTheUsualKinds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> dib;
        size_t offset, pixelBytes;
    };
    // Pixels follow the 40-byte header and any masks or colour table. With no colour count given,
    // 8 bits mean 256 entries of 4 bytes, hence 1064; three 4-byte masks give 52. A row of 33
    // one-bit pixels needs 5 bytes, padded to 8. Run-length data has no fixed row size, so its
    // length comes from the header's image size, here 10.
    const Case cases[] = {
        // 3 x 2 pixels of 24 bits: rows of 9 bytes padded to 12.
        {"24-bit", infoDib(3, 2, 24, 0, 24), 40, 24},
        {"24-bit top-down", infoDib(3, -2, 24, 0, 24), 40, 24},
        {"8-bit, full table", infoDib(4, 1, 8, 0, 1024 + 4), 40 + 1024, 4},
        {"8-bit, 2 colours used", infoDib(4, 1, 8, 0, 8 + 4, 2), 48, 4},
        {"32-bit with masks", infoDib(1, 1, 32, 3, 12 + 4), 52, 4},
        {"16-bit plain", infoDib(2, 2, 16, 0, 8), 40, 8},
        {"1-bit", infoDib(33, 1, 1, 0, 8 + 8), 48, 8},
        {"run-length 8", infoDib(4, 4, 8, 1, 1024 + 10, 0, 10), 1064, 10},
    };
    for (const Case& c : cases) {
        DibLayout layout;
        ASSERT_TRUE(describeDib(c.dib.data(), c.dib.size(), layout)) << c.what;
        EXPECT_EQ(layout.pixelOffset, c.offset) << c.what;
        EXPECT_EQ(layout.pixelBytes, c.pixelBytes) << c.what;
    }

    // A 12-byte core header with 3-byte colour entries.
    std::vector<uint8_t> core(12 + 2 * 3 + 4, 0);
    // The core header has 16-bit fields: width at 4, height at 6, planes at 8, depth at 10. One
    // bit means two colours, so the pixels start at 12 + 2 * 3 = 18.
    put32(core, 0, 12);
    put16(core, 4, 8), put16(core, 6, 1), put16(core, 8, 1), put16(core, 10, 1);
    DibLayout layout;
    ASSERT_TRUE(describeDib(core.data(), core.size(), layout));
    EXPECT_EQ(layout.pixelOffset, 18u);
    EXPECT_EQ(layout.width, 8);
}

TEST(ClipboardDib, RefusesWhatCannotBeDrawnSafely) {
    struct Case {
        const char* what;
        std::vector<uint8_t> dib;
    };
    // Most cases spoil one thing in a block that is otherwise large enough. The top-down
    // run-length case, for example, states its 10 bytes and has room for them after the table, so
    // only the negative height can be the reason. The huge rows would take about 8.6e9 bytes each,
    // more than 32-bit arithmetic can hold.
    const Case cases[] = {
        {"pixels cut short", infoDib(3, 2, 24, 0, 23)},
        {"colour table cut short", infoDib(4, 1, 8, 0, 1000)},
        {"masks missing", infoDib(1, 1, 32, 3, 4)},
        {"no width", infoDib(0, 2, 24, 0, 64)},
        {"no height", infoDib(2, 0, 24, 0, 64)},
        {"odd depth", infoDib(2, 2, 7, 0, 64)},
        {"JPEG inside", infoDib(2, 2, 0, 4, 64)},
        {"run-length without its size", infoDib(4, 4, 8, 1, 1100)},
        {"top-down run-length", infoDib(4, -4, 8, 1, 1100, 0, 10)},
        {"huge rows", infoDib(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 64)},
        {"header bigger than the block", [] {
             auto b = infoDib(1, 1, 24, 0, 4);
             // The header now claims 124 bytes in a block of 44.
             put32(b, 0, 124);
             return b;
         }()},
        {"short header", [] {
             auto b = infoDib(1, 1, 24, 0, 4);
             // 20 lies between the 12-byte core header and the 40-byte one and matches neither.
             put32(b, 0, 20);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        DibLayout layout;
        EXPECT_FALSE(describeDib(c.dib.data(), c.dib.size(), layout)) << c.what;
    }
    DibLayout layout;
    EXPECT_FALSE(describeDib(nullptr, 0, layout));
    // Too short even for the 4-byte size field at the start.
    const uint8_t three[3] = {40, 0, 0};
    EXPECT_FALSE(describeDib(three, 3, layout));
}

TEST(ClipboardDib, WhateverTheBytesALayoutStaysInsideTheBlock) {
    // Headers of random fields (sizes, depths and kinds drawn from values
    // that matter), on blocks of random length.
    uint32_t seed = 12345;
    // A fixed seed makes every run draw the same blocks, so the n in a failure message leads back
    // to the same bytes. The low 8 bits are dropped because they repeat after short periods in
    // such a generator; 24 bits remain.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const uint32_t headerSizes[] = {12, 40, 52, 56, 108, 124, 20, 0, 0xFFFFFFFF};
    const uint16_t depths[] = {0, 1, 2, 4, 8, 16, 24, 32, 48};
    const uint32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x80000000u};
    int accepted = 0;
    for (int n = 0; n < 20000; ++n) {
        std::vector<uint8_t> b(next() % 3000, 0);
        for (uint8_t& byte : b) byte = static_cast<uint8_t>(next());
        // The fields written here end at byte 36, so shorter blocks keep purely random bytes.
        if (b.size() >= 40) {
            put32(b, 0, headerSizes[next() % 9]);
            // Two draws in three are small enough to fit the block; the others are multiplied so
            // that the 24-bit number spreads over the full 32 bits.
            put32(b, 4, next() % 3 ? next() % 40 : next() * 4099u);
            // The subtraction wraps in unsigned arithmetic and reads back as a signed height of
            // -20 to 19: a draw of 5 gives 0xFFFFFFF1, which is -15.
            put32(b, 8, next() % 3 ? next() % 40 - 20 : next() * 4099u);
            put16(b, 12, next() % 4 ? 1 : 2);
            put16(b, 14, depths[next() % 9]);
            put32(b, 16, kinds[next() % 9]);
            put32(b, 20, next() % 2 ? next() % 2000 : next() * 4099u);
            put32(b, 32, next() % 2 ? next() % 300 : next() * 4099u);
        }
        DibLayout layout;
        if (!describeDib(b.data(), b.size(), layout)) continue;
        ++accepted;
        ASSERT_LE(layout.pixelOffset, b.size()) << n;
        // The check before it keeps this subtraction from wrapping; adding offset and length
        // instead could overflow and hide a bad layout.
        ASSERT_LE(layout.pixelBytes, b.size() - layout.pixelOffset) << n;
        ASSERT_GT(layout.width, 0) << n;
        ASSERT_NE(layout.height, 0) << n;
    }
    // Without this, a describeDib that refused every block would pass.
    EXPECT_GT(accepted, 100);  // the draw reaches the accepting paths too
}
