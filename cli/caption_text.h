// Captions for the gallery picture, drawn with a TrueType font when one is
// installed (Debian's fonts-dejavu-core); without a font, no captions.
#pragma once

#include <memory>
#include <string>

#include "pluginhost/plugin_host.h"

class CaptionFont {
public:
    // Loads the first of the usual font paths that exists; check usable().
    CaptionFont();
    ~CaptionFont();
    bool usable() const { return loaded_; }
    // Draws white text with its top-left at (x, y), `pixelHeight` tall,
    // clipped to the image.
    void draw(HostImage& image, int x, int y, float pixelHeight, const std::string& text) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
    bool loaded_ = false;
};
