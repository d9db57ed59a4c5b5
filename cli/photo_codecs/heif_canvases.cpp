// Reads only what it needs of the ISO base media file format: the top-level
// boxes, and in the meta box the item list (iinf), the item locations
// (iloc) and the item data box (idat). Every read is checked against the
// bytes there are.
#include "cli/photo_codecs/heif_canvases.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// Big-endian fields of a byte range; a read past its end fails, and every
// later read fails too.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    size_t left() const { return static_cast<size_t>(end - at); }
    uint64_t read(size_t bytes) {
        if (!ok || left() < bytes) {
            ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i) value = (value << 8) | *at++;
        return value;
    }
    void skip(size_t bytes) {
        if (!ok || left() < bytes) ok = false;
        else at += bytes;
    }
};

struct Box {
    uint32_t type = 0;
    Reader body{nullptr, nullptr};
};

constexpr uint32_t fourCC(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}

// The next box of a run of boxes; none at the end or where the run is damaged.
std::optional<Box> nextBox(Reader& run) {
    if (run.left() < 8) return std::nullopt;
    const uint8_t* start = run.at;
    uint64_t size = run.read(4);
    Box box;
    box.type = static_cast<uint32_t>(run.read(4));
    if (size == 1) size = run.read(8);
    else if (size == 0) size = static_cast<uint64_t>(run.end - start);
    const uint64_t header = static_cast<uint64_t>(run.at - start);
    if (!run.ok || size < header || size > static_cast<uint64_t>(run.end - start)) return std::nullopt;
    box.body = Reader{run.at, start + size};
    run.at = start + size;
    return box;
}

struct ItemData {
    int constructionMethod = 0;
    std::vector<std::pair<uint64_t, uint64_t>> extents;  // offset, length (0: to the end)
};

std::map<uint32_t, uint32_t> itemTypes(Reader iinf) {
    std::map<uint32_t, uint32_t> types;
    const auto version = iinf.read(1);
    iinf.skip(3);
    iinf.skip(version == 0 ? 2 : 4);
    while (auto infe = nextBox(iinf)) {
        if (infe->type != fourCC("infe")) continue;
        Reader& r = infe->body;
        const auto v = r.read(1);
        r.skip(3);
        if (v < 2) continue;  // no item type before version 2
        const auto id = static_cast<uint32_t>(r.read(v == 2 ? 2 : 4));
        r.skip(2);
        const auto type = static_cast<uint32_t>(r.read(4));
        if (r.ok) types[id] = type;
    }
    return types;
}

std::map<uint32_t, ItemData> itemLocations(Reader iloc) {
    std::map<uint32_t, ItemData> items;
    const auto version = iloc.read(1);
    iloc.skip(3);
    const auto sizes = iloc.read(1), moreSizes = iloc.read(1);
    const size_t offsetSize = sizes >> 4, lengthSize = sizes & 15, baseOffsetSize = moreSizes >> 4;
    const size_t indexSize = (version == 1 || version == 2) ? (moreSizes & 15) : 0;
    const auto count = iloc.read(version < 2 ? 2 : 4);
    for (uint64_t i = 0; i < count && iloc.ok; ++i) {
        const auto id = static_cast<uint32_t>(iloc.read(version < 2 ? 2 : 4));
        ItemData item;
        if (version == 1 || version == 2) item.constructionMethod = static_cast<int>(iloc.read(2) & 15);
        iloc.skip(2);  // data reference index
        const auto baseOffset = iloc.read(baseOffsetSize);
        const auto extentCount = iloc.read(2);
        for (uint64_t e = 0; e < extentCount && iloc.ok; ++e) {
            iloc.skip(indexSize);
            const auto offset = iloc.read(offsetSize);
            const auto length = iloc.read(lengthSize);
            item.extents.emplace_back(baseOffset + offset, length);
        }
        if (iloc.ok) items[id] = std::move(item);
    }
    return items;
}

// Up to `wanted` first bytes of an item's data, from the file or the idat box.
std::vector<uint8_t> firstBytes(const ItemData& item, const uint8_t* file, size_t fileSize, const Reader& idat,
                                size_t wanted) {
    const uint8_t* base = item.constructionMethod == 0 ? file : idat.at;
    const size_t baseSize = item.constructionMethod == 0 ? fileSize : idat.left();
    std::vector<uint8_t> bytes;
    if (item.constructionMethod > 1 || !base) return bytes;
    for (const auto& [offset, length] : item.extents) {
        if (offset > baseSize) break;
        const uint64_t available = baseSize - offset;
        const uint64_t take = std::min<uint64_t>({length == 0 ? available : length, available, wanted - bytes.size()});
        bytes.insert(bytes.end(), base + offset, base + offset + take);
        if (bytes.size() == wanted || take < length) break;
    }
    return bytes;
}

// The output size of a grid (version, flags, rows, columns, size) or an
// overlay (version, flags, four fill samples, size); 32-bit sizes when the
// flags' lowest bit is set.
std::optional<HeifCanvas> canvasOf(uint32_t type, const std::vector<uint8_t>& data) {
    Reader r{data.data(), data.data() + data.size()};
    r.skip(1);
    const bool wide = r.read(1) & 1;
    r.skip(type == fourCC("grid") ? 2 : 8);
    HeifCanvas canvas;
    canvas.width = static_cast<uint32_t>(r.read(wide ? 4 : 2));
    canvas.height = static_cast<uint32_t>(r.read(wide ? 4 : 2));
    if (!r.ok) return std::nullopt;
    return canvas;
}

}  // namespace

std::vector<HeifCanvas> heifDerivedCanvases(const uint8_t* file, size_t size) {
    std::vector<HeifCanvas> canvases;
    Reader top{file, file + size};
    while (auto box = nextBox(top)) {
        if (box->type != fourCC("meta")) continue;
        Reader children = box->body;
        children.skip(4);
        if (!children.ok) break;
        std::map<uint32_t, uint32_t> types;
        std::map<uint32_t, ItemData> locations;
        Reader idat{nullptr, nullptr};
        while (auto child = nextBox(children)) {
            if (child->type == fourCC("iinf")) types = itemTypes(child->body);
            else if (child->type == fourCC("iloc")) locations = itemLocations(child->body);
            else if (child->type == fourCC("idat")) idat = child->body;
        }
        for (const auto& [id, type] : types) {
            if (type != fourCC("grid") && type != fourCC("iovl")) continue;
            const auto location = locations.find(id);
            if (location == locations.end()) continue;
            const auto data = firstBytes(location->second, file, size, idat, 18);
            if (const auto canvas = canvasOf(type, data)) canvases.push_back(*canvas);
        }
        break;  // the file's one meta box at the top
    }
    return canvases;
}
