// Extended XMP in JPEG files: XMP larger than one JPEG segment holds (as
// depth maps, edit histories and camera settings grow) is split into the
// main packet, which names the rest by the MD5 digest of its text
// (xmpNote:HasExtendedXMP), and that rest in APP1 segments of its own.
// exiv2 reads and writes only the main packet.
#include "cli/extended_xmp_native.h"

#include <md5.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace {

const char kExtensionSignature[] = "http://ns.adobe.com/xmp/extension/";  // with its NUL: 35 bytes
constexpr size_t kSignatureSize = sizeof kExtensionSignature;
constexpr size_t kGuidSize = 32;
constexpr size_t kChunkHeader = kSignatureSize + kGuidSize + 8;
constexpr size_t kMostChunkData = 65533 - kChunkHeader;  // a segment's length field counts itself
// What the main packet may take; exiv2 adds its padding and the segment
// its signature within the 64 KiB of one segment.
constexpr size_t kMostMainPacket = 60000;
const char kPointerKey[] = "Xmp.xmpNote.HasExtendedXMP";

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void registerNoteNamespace() {
    static const bool once = [] {
        try {
            Exiv2::XmpProperties::registerNs("http://ns.adobe.com/xmp/note/", "xmpNote");
        } catch (const std::exception&) {
        }
        return true;
    }();
    (void)once;
}

struct Segment {
    size_t at, length;  // of the payload, after the marker and its length field
    unsigned char marker;
};

// The marker segments before the image data.
std::vector<Segment> segmentsOf(const std::string& jpeg) {
    std::vector<Segment> segments;
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.data());
    size_t at = 2;
    while (at + 4 <= jpeg.size() && b[at] == 0xFF) {
        const unsigned char marker = b[at + 1];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xFF) {
            at += marker == 0xFF ? 1 : 2;  // fill bytes and markers without a length
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // the image data starts
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size()) break;
        segments.push_back({at + 4, length - 2, marker});
        at += 2 + length;
    }
    return segments;
}

std::string md5Hex(const std::string& text) {
    char hex[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const uint8_t*>(text.data()), text.size(), hex);
    std::string upper(hex, kGuidSize);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string packetOf(const Exiv2::XmpData& xmp) {
    std::string packet;
    if (xmp.empty()) return packet;
    if (Exiv2::XmpParser::encode(packet, xmp,
                                 Exiv2::XmpParser::useCompactFormat | Exiv2::XmpParser::omitPacketWrapper) != 0)
        packet.clear();
    return packet;
}

}  // namespace

bool mergeExtendedXmp(const std::string& jpeg, Exiv2::XmpData& xmp) {
    registerNoteNamespace();
    const auto pointer = xmp.findKey(Exiv2::XmpKey(kPointerKey));
    if (pointer == xmp.end()) return false;
    const std::string guid = pointer->toString();
    if (guid.size() != kGuidSize) return false;
    // Chunks of this digest, each with the full length and its offset.
    std::string whole;
    size_t covered = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.data());
    for (const Segment& s : segmentsOf(jpeg)) {
        if (s.marker != 0xE1 || s.length <= kChunkHeader ||
            std::memcmp(b + s.at, kExtensionSignature, kSignatureSize) != 0 ||
            std::memcmp(b + s.at + kSignatureSize, guid.data(), kGuidSize) != 0)
            continue;
        const uint32_t fullLength = bigEndian32(b + s.at + kSignatureSize + kGuidSize);
        const uint32_t offset = bigEndian32(b + s.at + kSignatureSize + kGuidSize + 4);
        const size_t size = s.length - kChunkHeader;
        if (fullLength > jpeg.size() || offset > fullLength || size > fullLength - offset) return false;
        if (whole.empty()) whole.assign(fullLength, '\0');
        if (whole.size() != fullLength) return false;
        std::memcpy(&whole[offset], b + s.at + kChunkHeader, size);
        covered += size;
    }
    if (whole.empty() || covered != whole.size()) return false;  // missing chunks: the pointer stays
    Exiv2::XmpData extension;
    if (Exiv2::XmpParser::decode(extension, whole) != 0) return false;
    xmp.erase(xmp.findKey(Exiv2::XmpKey(kPointerKey)));
    for (const Exiv2::Xmpdatum& datum : extension)
        if (xmp.findKey(Exiv2::XmpKey(datum.key())) == xmp.end()) xmp.add(datum);
    return true;
}

std::string splitExtendedXmp(Exiv2::XmpData& main) {
    registerNoteNamespace();
    if (packetOf(main).size() <= kMostMainPacket) return std::string();
    // The largest properties move out first, until the rest fits.
    Exiv2::XmpData extension;
    std::vector<std::pair<long, std::string>> bySize;
    for (const Exiv2::Xmpdatum& datum : main) bySize.push_back({datum.size(), datum.key()});
    std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t moved = 0;
    while (moved < bySize.size() && packetOf(main).size() > kMostMainPacket - 200) {
        // A few at a time: serializing is the slow part.
        for (size_t n = 0; n < std::max<size_t>(1, (bySize.size() - moved) / 16) && moved < bySize.size();
             ++n, ++moved) {
            auto it = main.findKey(Exiv2::XmpKey(bySize[moved].second));
            if (it == main.end()) continue;
            extension.add(*it);
            main.erase(it);
        }
    }
    const std::string packet = packetOf(extension);
    if (packet.empty()) return packet;
    main[kPointerKey] = md5Hex(packet);
    return packet;
}

void insertExtendedXmp(std::string& jpeg, const std::string& packet) {
    if (packet.empty()) return;
    const std::string guid = md5Hex(packet);
    // After the main packet's segment (exiv2 puts it among the first ones).
    size_t insertAt = 2;
    for (const Segment& s : segmentsOf(jpeg)) {
        if (s.marker >= 0xE0 && s.marker <= 0xEF)
            insertAt = s.at + s.length;
        else
            break;
    }
    std::string segments;
    for (size_t offset = 0; offset < packet.size(); offset += kMostChunkData) {
        const size_t size = std::min(kMostChunkData, packet.size() - offset);
        const size_t length = 2 + kChunkHeader + size;
        segments += '\xFF';
        segments += '\xE1';
        segments += static_cast<char>(length >> 8);
        segments += static_cast<char>(length & 0xFF);
        segments.append(kExtensionSignature, kSignatureSize);
        segments += guid;
        for (uint32_t v : {static_cast<uint32_t>(packet.size()), static_cast<uint32_t>(offset)})
            for (int shift = 24; shift >= 0; shift -= 8) segments += static_cast<char>((v >> shift) & 0xFF);
        segments.append(packet, offset, size);
    }
    jpeg.insert(insertAt, segments);
}
