// Parameter blocks a host handed back damaged: the run finishes with a
// documented result and writes nothing outside the host's buffers (the
// sanitizer build catches any read or write outside them).
#include <gtest/gtest.h>

#include "plugin/model/filter_parameters.h"
#include "tests/support/damaged_blocks.h"
#include "tests/support/host_fixtures.h"

TEST(DamagedBlock, ChromaHoopWithAstronomicFieldsRendersWithoutACrash) {
    const damaged_blocks::DamagedBlock& c = damaged_blocks::kChromaHoopCrash;
    PluginHost host(linkedEntryPoint());
    host.setImage(patternImage(c.width, c.height, c.planes));
    ASSERT_EQ(host.call(filterSelectorParameters), 0);
    FilterParameters& block = *static_cast<FilterParameters*>(host.parameters());
    damaged_blocks::fill(c, block);
    ASSERT_EQ(block.showDialog, 0);
    ASSERT_EQ(block.lens.count, 1);
    ASSERT_EQ(block.lens.elements[0].type, kChromaHoop);
    EXPECT_EQ(host.runFilter(false), 0);
}
