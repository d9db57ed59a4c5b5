/*
 * Reads a bitmap header from raw bytes, refuses what the preview cannot draw, and works out where
 * the pixels start and how many bytes they take. The result is filled in only after the last
 * check, so a refused block leaves the caller's layout untouched.
 */
#include "plugin/ui/editor/clipboard_dib.h"

namespace {

// The top byte is widened to unsigned before the shift, because a byte promotes to a signed int
// and 0x80 or more would reach its sign bit.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t kPlainRows = 0, kRunLength8 = 1, kRunLength4 = 2, kColorMasks = 3, kAlphaMasks = 6;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

}  // namespace

bool describeDib(const uint8_t* data, size_t size, DibLayout& out) {
    if (!data || size < 4) return false;
    const size_t headerSize = u32(data);
    // Once the header is known to fit in the block, the field reads below stay inside it.
    if (headerSize > size) return false;
    int64_t width, height;
    uint16_t planes, bits;
    uint32_t compression = kPlainRows, colorsUsed = 0, sizeImage = 0;
    size_t entryBytes = 4;  // RGBQUAD; RGBTRIPLE after a core header
    if (headerSize == kCoreHeaderSize) {
        width = u16(data + 4);
        height = u16(data + 6);
        planes = u16(data + 8);
        bits = u16(data + 10);
        entryBytes = 3;
    } else if (headerSize >= kInfoHeaderSize) {
        width = static_cast<int32_t>(u32(data + 4));
        height = static_cast<int32_t>(u32(data + 8));
        planes = u16(data + 12);
        bits = u16(data + 14);
        compression = u32(data + 16);
        sizeImage = u32(data + 20);
        colorsUsed = u32(data + 32);
    } else {
        return false;
    }
    // These limits also keep the sizes below within 64 bits, and they refuse -0x80000000, whose
    // negation does not fit in 32 bits.
    if (planes != 1 || width <= 0 || height == 0 || width > 0x7FFFFFFF || height < -0x7FFFFFFF) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const int64_t rows = height < 0 ? -height : height;

    // Colour table (or masks) after the header.
    uint64_t tableEntries = colorsUsed;
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        // Zero means a full table: 16 entries at 4 bits, 256 at 8. Larger counts are cut to the
        // same number.
        if (tableEntries == 0 || tableEntries > full) tableEntries = full;
    } else if (tableEntries > 256) {
        return false;
    }
    uint64_t tableBytes = tableEntries * entryBytes;
    switch (compression) {
    case kPlainRows: break;
    case kRunLength8:
        if (bits != 8 || height < 0) return false;
        break;
    case kRunLength4:
        if (bits != 4 || height < 0) return false;
        break;
    case kColorMasks:
    case kAlphaMasks:
        if (bits != 16 && bits != 32) return false;
        // A 40-byte header is followed by its masks; later headers hold them.
        if (headerSize == kInfoHeaderSize) tableBytes += compression == kColorMasks ? 12 : 16;
        break;
    default: return false;  // JPEG, PNG and unknown kinds: nothing to draw here
    }

    uint64_t pixelBytes;
    if (compression == kRunLength8 || compression == kRunLength4) {
        // The length of run-length data does not follow from the dimensions, so the header has to
        // state it.
        pixelBytes = sizeImage;
        if (pixelBytes == 0) return false;
    } else {
        // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
        // = 4 units, so 16 bytes.
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        pixelBytes = stride * static_cast<uint64_t>(rows);
    }
    const uint64_t offset = headerSize + tableBytes;
    // Testing the offset first keeps the subtraction from wrapping.
    if (offset > size || pixelBytes > size - offset) return false;

    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.bitsPerPixel = bits;
    out.compression = compression;
    out.pixelOffset = static_cast<size_t>(offset);
    out.pixelBytes = static_cast<size_t>(pixelBytes);
    return true;
}
