// The selectors as a host calls them, and the parameter block they keep.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/model/element_defaults.h"
#include "plugin/model/filter_parameters.h"
#include "tests/support/host_fixtures.h"

namespace {

// The handle is cast straight to the block. Tests fetch it again after a call, since the entry
// point could have replaced it.
FilterParameters& block(PluginHost& host) { return *static_cast<FilterParameters*>(host.parameters()); }

}  // namespace

TEST(EntryPoint, FirstParametersCallCreatesTheDefaultBlockAndRaisesTheDialogFlag) {
    PluginHost host(linkedEntryPoint());
    host.setImage(patternImage(8, 8, 3));
    ASSERT_EQ(host.call(filterSelectorParameters), 0);
    ASSERT_NE(host.parameters(), nullptr);
    const FilterParameters& p = block(host);
    EXPECT_EQ(p.brightness, 100.0f);
    EXPECT_EQ(p.scale, 1.0f);
    EXPECT_EQ(p.centerFracX, 0.25f);
    EXPECT_EQ(p.centerFracY, 0.25f);
    EXPECT_EQ(p.flareRed, 65535);
    EXPECT_EQ(p.flareGreen, 65535);
    EXPECT_EQ(p.flareBlue, 65535);
    EXPECT_EQ(p.showDialog, 1);
    // Cleared before it is filled, because memcmp also compares padding and unused elements; the
    // block's own lens must therefore have zeros there too.
    Lens expected;
    std::memset(&expected, 0, sizeof expected);
    setDefaultLens(expected);
    EXPECT_EQ(std::memcmp(&p.lens, &expected, sizeof expected), 0);
}

TEST(EntryPoint, SecondParametersCallKeepsTheUsersSettings) {
    PluginHost host(linkedEntryPoint());
    host.setImage(patternImage(8, 8, 3));
    ASSERT_EQ(host.call(filterSelectorParameters), 0);
    FilterParameters& p = block(host);
    p.brightness = 42.0f;
    p.lens.count = 1;
    // Lowered by hand so that the 1 expected at the end can only come from the second call, which
    // must raise the flag yet leave the handle and the other settings alone.
    p.showDialog = 0;
    Handle first = host.parameters();
    ASSERT_EQ(host.call(filterSelectorParameters), 0);
    EXPECT_EQ(host.parameters(), first);
    EXPECT_EQ(block(host).brightness, 42.0f);
    EXPECT_EQ(block(host).lens.count, 1);
    EXPECT_EQ(block(host).showDialog, 1);
}

TEST(EntryPoint, SelectorTable) {
    PluginHost host(linkedEntryPoint());
    host.setImage(patternImage(8, 8, 3));
    host.call(filterSelectorParameters);

    // A value the prepare call has to overwrite; the rectangles below are filled with nonzero
    // sides for the same reason, so that a call which did nothing would fail.
    host.record().bufferSpace = 7;
    EXPECT_EQ(host.call(filterSelectorPrepare), 0);
    EXPECT_EQ(host.record().bufferSpace, 65536);

    host.record().inRect = {1, 2, 3, 4};
    host.record().outRect = {5, 6, 7, 8};
    EXPECT_EQ(host.call(filterSelectorContinue), 0);
    const Rect empty = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&host.record().inRect, &empty, sizeof empty), 0);
    EXPECT_EQ(std::memcmp(&host.record().outRect, &empty, sizeof empty), 0);

    EXPECT_EQ(host.call(filterSelectorFinish), 0);

    // Neither number is a selector the entry point accepts. The record is copied afresh for each
    // one, so a change made by the first call cannot be blamed on the second.
    for (int16_t selector : {int16_t(6), int16_t(-1)}) {
        FilterRecord before = host.record();
        EXPECT_EQ(host.call(selector), filterBadParameters) << selector;
        EXPECT_EQ(std::memcmp(&before, &host.record(), sizeof before), 0) << "selector " << selector << " touched the record";
    }
}

// Calls the entry point directly, because this selector is given an AboutRecord in place of the
// host's filter record, and no data pointer. The result starts at 99, so a 0 shows that the call
// wrote it.
TEST(EntryPoint, AboutTakesAnAboutRecordAndSucceeds) {
    PluginEntryProc entry = linkedEntryPoint();
    AboutRecord about = {};
    PlatformData platform = {};
    about.platformData = &platform;
    int16_t result = 99;
    entry(filterSelectorAbout, &about, nullptr, &result);
    EXPECT_EQ(result, 0);
}
