// The canvases a HEIF file's derived pictures lay out. A grid of tiles or an
// overlay states its own size in a few bytes of item data, apart from the
// size the file gives for the picture, and libheif allocates that canvas
// before anything else sees it: a file of a few kilobytes can ask for
// gigabytes. Reading these sizes first lets the reader refuse such a
// picture as it refuses any other too large one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct HeifCanvas {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The sizes of every 'grid' and 'iovl' item in the file's top-level meta
// box, in the order of their item numbers. Items whose data cannot be found or
// is cut short are left out: libheif refuses them itself.
std::vector<HeifCanvas> heifDerivedCanvases(const uint8_t* file, size_t size);
