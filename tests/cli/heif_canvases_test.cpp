// The canvas sizes of HEIF grids and overlays, read before libheif
// allocates them, and the reader refusing a canvas beyond the limits.
#include "cli/photo_codecs/heif_canvases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/image_io.h"
#include "cli/photo_formats_native.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put(Bytes& b, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes box(const char* type, const Bytes& body, bool full = false, int version = 0) {
    Bytes b;
    put(b, 8 + (full ? 4 : 0) + body.size(), 4);
    b.insert(b.end(), type, type + 4);
    if (full) put(b, static_cast<uint64_t>(version) << 24, 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes infe(uint32_t id, const char* type) {
    Bytes b;
    put(b, id, 2);
    put(b, 0, 2);
    b.insert(b.end(), type, type + 4);
    return box("infe", b, true, 2);
}

// An iloc of version 1 with 4-byte offsets and lengths and one extent per item.
Bytes iloc(std::initializer_list<std::tuple<uint32_t, int, uint32_t, uint32_t>> items) {
    Bytes b{0x44, 0x00};
    put(b, items.size(), 2);
    for (const auto& [id, method, offset, length] : items) {
        put(b, id, 2);
        put(b, method, 2);
        put(b, 0, 2);
        put(b, 1, 2);
        put(b, offset, 4);
        put(b, length, 4);
    }
    return box("iloc", b, true, 1);
}

Bytes gridData(uint32_t width, uint32_t height, bool wide) {
    Bytes b{0, static_cast<uint8_t>(wide ? 1 : 0), 1, 1};
    put(b, width, wide ? 4 : 2);
    put(b, height, wide ? 4 : 2);
    return b;
}

Bytes overlayData(uint32_t width, uint32_t height) {
    Bytes b{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put(b, width, 2);
    put(b, height, 2);
    return b;
}

std::vector<std::pair<uint32_t, uint32_t>> sizes(const Bytes& file) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const HeifCanvas& c : heifDerivedCanvases(file.data(), file.size())) out.emplace_back(c.width, c.height);
    return out;
}

std::string fixture(const char* name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(HeifCanvases, GridsAndOverlaysAreFoundInTheItemDataBoxAndInTheFile) {
    const Bytes ftyp = box("ftyp", Bytes{'h', 'e', 'i', 'c', 0, 0, 0, 0});
    const Bytes grid = gridData(70000, 3, true), overlay = overlayData(640, 480);
    // The grid's data lies in idat; the overlay's in mdat, after the meta box.
    const auto metaWith = [&](uint32_t overlayOffset) {
        return box("meta", join({box("iinf", join({Bytes{0, 3}, infe(1, "hvc1"), infe(2, "grid"), infe(3, "iovl")}), true),
                                 iloc({{2, 1, 0, static_cast<uint32_t>(grid.size())},
                                       {3, 0, overlayOffset, static_cast<uint32_t>(overlay.size())}}),
                                 box("idat", grid)}),
                   true);
    };
    const size_t mdatStart = ftyp.size() + metaWith(0).size() + 8;
    const Bytes file = join({ftyp, metaWith(static_cast<uint32_t>(mdatStart)), box("mdat", overlay)});
    using Sizes = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(sizes(file), (Sizes{{70000, 3}, {640, 480}}));

    // Cut anywhere, the file gives what can still be read, and never reads past its end.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        const Bytes part(file.begin(), file.begin() + cut);
        EXPECT_LE(sizes(part).size(), 2u);
    }
    EXPECT_TRUE(sizes(join({ftyp, box("mdat", grid)})).empty());
}

TEST(HeifCanvases, AGridBeyondThePixelLimitIsRefusedBeforeItIsDecoded) {
    // A 4 KB file whose one-tile grid lays out 25458 x 29452 pixels: decoded,
    // it took some 2.3 GB.
    const std::string file = fixture("heif-grid-canvas-beyond-limit.heic");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(sizes(Bytes(file.begin(), file.end())), (std::vector<std::pair<uint32_t, uint32_t>>{{25458, 29452}}));
    ImageFile image;
    std::string reason;
    EXPECT_FALSE(decodePhotoFile(ImageFormat::kHeif, file, image, reason, 1));
    EXPECT_NE(reason.find("25458 x 29452 pixels"), std::string::npos) << reason;
}
