/*
 * Tabulates screen blending of two bytes, indexed by pixel * 256 + light.
 */
#include "plugin/render/render_context.h"

void buildScreenTable(uint8_t* table) {
    for (int i = 0; i < kScreenTableSize - 1; ++i) {
        const int d = i >> 8;
        const int v = i & 255;
        // Light v = 0 gives d back; 128 over 128 gives 255 - 63 = 192.
        table[i] = static_cast<uint8_t>(255 - ((255 - v) * (255 - d)) / 255);
    }
    table[kScreenTableSize - 1] = 255;
}
