// Parameter blocks that hosts handed back damaged, kept byte for byte as
// regression cases for the native tests and the cross-build cases.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "plugin/model/filter_parameters.h"

namespace damaged_blocks {

struct DamagedBlock {
    const char* name;
    int width;
    int height;
    int16_t planes;
    const char* hex;  // the leading bytes of the block, little-endian; the rest is zero
};

// A Chroma Hoop with astronomic brightness and angle under a global
// brightness of -1e30 and a far centre: it once made the light ray read
// at an index of 0x80000000 in the screen table.
inline constexpr DamagedBlock kChromaHoopCrash = {
    "chroma hoop crash", 79, 115, 4,
    "caf249f1333348c252b824c248e14d4272d62850dfda000001000000"
    "447fe56dc3f5c83fcaf24971f628b5c2713d13c2dabb791bb89ec7c20f00e800ca00a1009d00230017003e1b0142c9969beba336"
    "2b8c44c56771ea615f075ac5c464f3459b9f28eca81923432ac2acade75f80e79a3fe74a0c2770aa283ab7d969c44fada4fbb1c8"
    "190ddec4b6ccf8f830d9005ca4988feb"};

// Fills `block` with the bytes of the case; the bytes past them are zero.
inline void fill(const DamagedBlock& source, FilterParameters& block) {
    std::memset(&block, 0, sizeof block);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&block);
    const std::string hex = source.hex;
    for (size_t i = 0; i + 1 < hex.size() && i / 2 < sizeof block; i += 2)
        bytes[i / 2] = static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16));
}

}  // namespace damaged_blocks
