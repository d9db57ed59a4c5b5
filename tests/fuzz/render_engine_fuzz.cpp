// libFuzzer target for the render engine. The input sets up a small render
// area, a tile inside it and the context's global values, and then gives
// one to four elements whose every field is raw bytes (any type code, NaN,
// infinities, the ends of the 16-bit range). Each element renders into a
// tile buffer fenced by guard bytes (before the tile, after every row, at
// the end) with the fourth plane of 4-plane pixels as a further guard.
// Whatever the bytes, no element may crash, write outside the tile, or
// take more than a second (run with -timeout=1).
//
// Input layout:
//   byte 0, 1     area width and height, 1 + byte % 32
//   byte 2        bit 0: 4 planes; bit 1: the editor preview's phase 1;
//                 bit 2: globals as raw floats (else from in-range fractions)
//   bytes 3..6    tile left, top, right, bottom as fractions of 255
//   bytes 7..34   seven floats: brightness, three tints, centre x, y, scale
//   then          up to four elements of 53 bytes each (a FlareElement
//                 without its name, which no renderer reads)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin/render/render_context.h"

namespace {

constexpr size_t kHeaderSize = 35;
constexpr size_t kElementBytes = 53;  // up to the name
constexpr uint8_t kGuard = 0xC3;
constexpr size_t kLead = 64;
constexpr size_t kRowGuard = 16;
constexpr size_t kTail = 64;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "render_engine_fuzz: %s\n", what);
        std::abort();
    }
}

float floatAt(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

const uint8_t* screenTable() {
    static std::vector<uint8_t>* table = [] {
        auto* t = new std::vector<uint8_t>(kScreenTableSize);
        buildScreenTable(t->data());
        return t;
    }();
    return table->data();
}

// The tile's host bytes, fenced by guard bytes.
struct GuardedTile {
    std::vector<uint8_t> bytes;
    int32_t rowBytes = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int16_t planes = 3;

    void reset(int32_t tileColumns, int32_t tileRows, int16_t tilePlanes) {
        columns = tileColumns;
        rows = tileRows;
        planes = tilePlanes;
        rowBytes = columns * planes + static_cast<int32_t>(kRowGuard);
        bytes.assign(kLead + static_cast<size_t>(rowBytes) * rows + kTail, kGuard);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                uint8_t* pixel = host(c, r);
                for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>((c * 7 + r * 13 + k * 50) & 0xFF);
                if (planes == 4) pixel[3] = kGuard;
            }
        }
    }
    uint8_t* host(int32_t c, int32_t r) { return bytes.data() + kLead + static_cast<size_t>(r) * rowBytes + c * planes; }

    bool guardsIntact() {
        for (size_t i = 0; i < kLead; ++i)
            if (bytes[i] != kGuard) return false;
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t i = columns * planes; i < rowBytes; ++i)
                if (host(0, r)[i] != kGuard) return false;
            if (planes == 4) {
                for (int32_t c = 0; c < columns; ++c)
                    if (host(c, r)[3] != kGuard) return false;
            }
        }
        for (size_t i = bytes.size() - kTail; i < bytes.size(); ++i)
            if (bytes[i] != kGuard) return false;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderSize + kElementBytes) return 0;
    static GuardedTile* tile = new GuardedTile;

    const int16_t width = static_cast<int16_t>(1 + data[0] % 32);
    const int16_t height = static_cast<int16_t>(1 + data[1] % 32);
    const int16_t planes = (data[2] & 1) ? 4 : 3;
    RenderContext context = {};
    if (!initRenderContext(context, height, width, screenTable())) return 0;

    // A tile inside the area: [left, right) x [top, bottom), at least one pixel.
    int16_t left = static_cast<int16_t>(data[3] * (width - 1) / 255);
    int16_t top = static_cast<int16_t>(data[4] * (height - 1) / 255);
    int16_t right = static_cast<int16_t>(left + 1 + data[5] * (width - left - 1) / 255);
    int16_t bottom = static_cast<int16_t>(top + 1 + data[6] * (height - top - 1) / 255);
    context.target.tileLeft = left;
    context.target.tileTop = top;
    context.target.tileRight = right;
    context.target.tileBottom = bottom;
    context.settings.phase = (data[2] & 2) ? 1.0f : 0.0f;

    float values[7];
    for (int k = 0; k < 7; ++k) values[k] = floatAt(data + 7 + 4 * k);
    if (data[2] & 4) {
        context.settings.brightness = values[0];
        context.settings.tintR = values[1];
        context.settings.tintG = values[2];
        context.settings.tintB = values[3];
        context.settings.centerX = values[4];
        context.settings.centerY = values[5];
        context.settings.scale = values[6];
    } else {
        // The dialog's ranges: brightness 0.1 .. 500 %, tints 0 .. 1, the
        // centre from far left of the area to far right, scale 0.1 .. 5.
        const auto fraction = [](float v) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            return (bits % 10001u) / 10000.0;
        };
        context.settings.brightness = static_cast<float>((0.1 + fraction(values[0]) * 499.9) * 0.01);
        context.settings.tintR = static_cast<float>(fraction(values[1]));
        context.settings.tintG = static_cast<float>(fraction(values[2]));
        context.settings.tintB = 1.0f;
        context.settings.centerX = static_cast<float>((fraction(values[4]) * 5.0 - 2.0) * width);
        context.settings.centerY = static_cast<float>((fraction(values[5]) * 5.0 - 2.0) * height);
        context.settings.scale = static_cast<float>(0.1 + fraction(values[6]) * 4.9);
    }
    context.settings.colorR = context.settings.brightness * context.settings.tintR;
    context.settings.colorG = context.settings.brightness * context.settings.tintG;
    context.settings.colorB = context.settings.brightness * context.settings.tintB;

    tile->reset(right - left, bottom - top, planes);
    context.target.outData = tile->host(0, 0) - (planes == 4 ? 1 : 0);
    context.target.outRowBytes = tile->rowBytes;
    context.target.planes = planes;

    const size_t elements = (size - kHeaderSize) / kElementBytes;
    for (size_t i = 0; i < elements && i < 4; ++i) {
        FlareElement element;
        std::memset(&element, 0, sizeof element);
        std::memcpy(&element, data + kHeaderSize + i * kElementBytes, kElementBytes);
        renderElement(element, context);
        check(tile->guardsIntact(), "an element wrote outside its tile");
    }
    releaseRenderContext(context);
    return 0;
}
