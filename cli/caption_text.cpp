/*
 * Loads a TrueType font and blends text into an image with stb_truetype, whose function bodies are
 * compiled here through the implementation macro, so no other source of the program should define
 * it. The constructor tries a fixed list of font paths and sets loaded_ at the first that parses.
 * draw() does nothing without a font; otherwise it walks a pen along the baseline, rendering one
 * glyph at a time.
 */
#include "cli/caption_text.h"

#include <cstdio>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// info keeps pointers into data, so data must not change or go away while info is in use.
struct CaptionFont::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info;
};

namespace {

bool readFile(const char* path, std::vector<unsigned char>& data) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(file);
    return !data.empty();
}

}  // namespace

CaptionFont::CaptionFont() : face_(new Face) {
    const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "C:\\Windows\\Fonts\\arial.ttf",
                           "C:\\Windows\\Fonts\\tahoma.ttf"};
    for (const char* path : paths) {
        // readFile appends, so bytes of a font that failed to parse must go first.
        face_->data.clear();
        if (readFile(path, face_->data) &&
            stbtt_InitFont(&face_->info, face_->data.data(), stbtt_GetFontOffsetForIndex(face_->data.data(), 0))) {
            loaded_ = true;
            return;
        }
    }
}

// Defined here because unique_ptr needs the full Face type to delete it.
CaptionFont::~CaptionFont() = default;

void CaptionFont::draw(HostImage& image, int x, int y, float pixelHeight, const std::string& text) const {
    if (!loaded_) return;
    const stbtt_fontinfo& font = face_->info;
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int baseline = y + static_cast<int>(ascent * scale);
    float penX = static_cast<float>(x);
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte is looked up as one codepoint, so a multi-byte character is not joined
        // together.
        const int codepoint = static_cast<unsigned char>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, codepoint, &advance, &bearing);
        int w = 0, h = 0, ox = 0, oy = 0;
        unsigned char* glyph = stbtt_GetCodepointBitmap(&font, scale, scale, codepoint, &w, &h, &ox, &oy);
        // The glyph's offsets are relative to the pen and the baseline; oy is usually negative, as
        // glyphs rise above it.
        const int left = static_cast<int>(penX) + ox, top = baseline + oy;
        for (int gy = 0; gy < h; ++gy) {
            for (int gx = 0; gx < w; ++gx) {
                const int px = left + gx, py = top + gy;
                if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                const int coverage = glyph[gy * w + gx];
                uint8_t* p = image.pixels.data() + (static_cast<size_t>(py) * image.width + px) * image.planes;
                // Moves each colour towards white by the coverage: 100 at coverage 128 becomes 100
                // + 155 * 128 / 255 = 177. A fourth plane is left alone, and the image needs at
                // least three.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] + (255 - p[c]) * coverage / 255);
            }
        }
        stbtt_FreeBitmap(glyph, nullptr);
        // The pen stays fractional, so rounding does not add up along the text.
        penX += advance * scale;
        if (i + 1 < text.size())
            penX += scale * stbtt_GetCodepointKernAdvance(&font, codepoint, static_cast<unsigned char>(text[i + 1]));
    }
}
