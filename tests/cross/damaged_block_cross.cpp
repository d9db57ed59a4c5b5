// Damaged parameter blocks through the whole plug-in: each module must
// finish the run (a crash ends the dump) with the native build's bytes.
#include "tests/support/damaged_blocks.h"
#include "tests/cross/plugin_run.h"

CROSS_CASE(damaged_block_chroma_hoop) {
    const damaged_blocks::DamagedBlock& c = damaged_blocks::kChromaHoopCrash;
    return renderThroughPlugin(c.width, c.height, c.planes,
                               [&c](FilterParameters& p) { damaged_blocks::fill(c, p); });
}
