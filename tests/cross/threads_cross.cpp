// The module's renders on one thread and on several: each case holds the
// one-thread bytes, then one byte per thread count (2, 3, 7, all) that is 1
// when that count rendered the very same bytes. Tiled cases go on with the
// same bytes for a host with room for one tile at a time (each tile a
// request) and for one with room for a single row of tiles.
#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "tests/cross/plugin_run.h"

namespace {

CrossBytes sameOnEveryThreadCount(int width, int height, int16_t planes,
                                  const std::function<void(FilterParameters&)>& configure) {
    CrossBytes bytes = renderThroughPlugin(width, height, planes, configure, 1);
    const CrossBytes one = bytes;
    for (int threads : {2, 3, 7, 0})
        bytes.push_back(renderThroughPlugin(width, height, planes, configure, threads) == one ? 1 : 0);
    if (int64_t(width) * height <= 409600) return bytes;
    const int32_t oneTile = 4 << 20, oneRow = width * 640 * planes * 2 * 2;
    for (int32_t maxSpace : {oneTile, oneRow})
        for (int threads : {3, 0})
            bytes.push_back(renderThroughPlugin(width, height, planes, configure, threads, maxSpace) == one ? 1 : 0);
    return bytes;
}

void everyType(FilterParameters& p) {
    p.lens.count = 0;
    for (const ElementTypeInfo& t : kElementTypes) setDefaultElement(t.code, p.lens.elements[p.lens.count++]);
    p.centerFracX = 0.3f;
    p.centerFracY = 0.35f;
}

}  // namespace

CROSS_CASE(threads_default_lens_rgb_one_pass) { return sameOnEveryThreadCount(480, 347, 3, {}); }
CROSS_CASE(threads_default_lens_rgba_tiled) { return sameOnEveryThreadCount(700, 900, 4, {}); }
CROSS_CASE(threads_every_type_rgba_one_pass) { return sameOnEveryThreadCount(330, 250, 4, everyType); }
CROSS_CASE(threads_every_type_rgb_tiled) { return sameOnEveryThreadCount(1000, 700, 3, everyType); }
// Rows of tiles in one request, each tile in fewer bands than alone.
CROSS_CASE(threads_every_type_rgba_rows_of_tiles) { return sameOnEveryThreadCount(1600, 1300, 4, everyType); }
