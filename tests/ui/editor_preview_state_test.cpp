// The editor preview's rendering and view rules, without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/ui/editor/editor_preview_state.h"
#include "tests/support/render_area.h"

namespace {

// A preview state as the editor creates it, released at the end.
struct Preview {
    // Zeroed first, so that the pointers and flags the create calls do not set start out empty.
    EditorPreviewState s = {};
    DitherTables dither;
    explicit Preview(bool paletteMode = false) {
        // The picture has to exist before the context, because the context's outData points at
        // s.pixels.
        EXPECT_EQ(createPreviewPicture(s), 0);
        EXPECT_EQ(createPreviewContext(s, test_support::screenTable()), 0);
        if (paletteMode) {
            buildDitherTables(dither);
            // The state keeps a pointer to this object's own tables, and the destructor releases
            // the state, so a Preview has to stay where it was built and must not be copied.
            s.dither = &dither;
        }
    }
    ~Preview() { releasePreviewState(s); }
    // Copies the whole full-size buffer, also when a half-size or palette picture fills just its
    // start.
    std::vector<uint8_t> picture() const { return {s.pixels, s.pixels + kPreviewPixelBytes}; }
};

Lens defaultLens() {
    Lens lens;
    // Clears every byte before the defaults go in, so that whatever setDefaultLens leaves unset is
    // zero and two default lenses compare alike.
    std::memset(&lens, 0, sizeof lens);
    setDefaultLens(lens);
    return lens;
}

bool allZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i]) return false;
    }
    return true;
}

// The lens rendered straight into an RGB buffer through a copy of the
// preview's context: what the preview must show before its last step.
std::vector<uint8_t> renderRgb(const EditorPreviewState& s, const Lens& lens) {
    // Starts black, as the preview does after its own clearing; otherwise the two results could
    // not be compared byte by byte.
    std::vector<uint8_t> rgb(kPreviewPixelBytes, 0);
    // The copy keeps the size, view and scratch pointers of the preview and differs in its output
    // alone, so s.pixels stays untouched. The size is the current one, half as large during a fast
    // drag.
    RenderContext c = s.context;
    c.target.outData = rgb.data();
    renderLens(lens, c);
    return rgb;
}

}  // namespace

TEST(EditorPreview, StartsWithItsOwnContextAndView) {
    Preview p;
    const RenderContext& c = p.s.context;
    EXPECT_EQ(c.settings.width, 320);
    EXPECT_EQ(c.settings.height, 240);
    EXPECT_EQ(c.target.tileLeft, 0);
    EXPECT_EQ(c.target.tileTop, 0);
    EXPECT_EQ(c.target.tileRight, 320);
    EXPECT_EQ(c.target.tileBottom, 240);
    EXPECT_EQ(c.target.planes, 3);
    EXPECT_EQ(c.target.outRowBytes, 960);
    EXPECT_EQ(c.target.outData, p.s.pixels);
    // The scratch arrays lie 19200 entries apart, while the usable length given to the renderer is
    // 19190, ten entries less than the spacing.
    EXPECT_EQ(c.scratch.profileG - c.scratch.profileR, 19200);
    EXPECT_EQ(c.scratch.profileB - c.scratch.profileG, 19200);
    EXPECT_EQ(c.scratch.profileTemp - c.scratch.profileB, 19200);
    EXPECT_EQ(c.scratch.scratchLength, 19190);
    EXPECT_EQ(c.target.table, test_support::screenTable());
    EXPECT_EQ(c.settings.phase, 1.0f);
    EXPECT_EQ(c.settings.centerX, 100.0f);
    EXPECT_EQ(c.settings.centerY, 100.0f);
    EXPECT_EQ(c.settings.brightness, 1.0f);
    EXPECT_EQ(c.settings.scale, 1.0f);
    EXPECT_EQ(c.settings.colorR, 1.0f);
    EXPECT_EQ(c.settings.colorG, 1.0f);
    EXPECT_EQ(c.settings.colorB, 1.0f);
    EXPECT_EQ(p.s.pictureWidth, 320);
    // A negative bitmap height means that the rows run from top to bottom, which matches the
    // renderer's row order without flipping.
    EXPECT_EQ(p.s.pictureHeight, -240);
    EXPECT_FALSE(p.s.fastDrag);
}

TEST(EditorPreview, RendersTheLensInBitmapOrder) {
    Preview p;
    const Lens lens = defaultLens();
    std::vector<uint8_t> rgb = renderRgb(p.s, lens);
    std::memset(p.s.pixels, 0x55, kPreviewPixelBytes);  // the render clears first
    renderPreviewPicture(p.s, lens);
    // Without this check two black pictures would compare equal and the test would prove nothing.
    ASSERT_FALSE(allZero(rgb.data(), rgb.size()));
    // Windows bitmaps store blue first, so the expected bytes 0 and 2 of each pixel trade places
    // and green stays.
    for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
    EXPECT_EQ(p.picture(), rgb);
}

TEST(EditorPreview, DrawsNothingForAnEmptyLensDisabledElementsOrTypesSevenAndEight) {
    Lens lens = defaultLens();
    // The default elements are switched off, so the two added below are the sole enabled ones and
    // their types alone must keep them from being drawn.
    for (int i = 0; i < lens.count; ++i) lens.elements[i].enabled = 0;
    for (int16_t type : {int16_t(7), int16_t(8)}) {
        FlareElement& e = lens.elements[lens.count++];
        // The element gets a drawable type's defaults first and its type is changed afterwards, so
        // nothing but the type number can explain an empty picture.
        setDefaultElement(kGlowBall, e);
        e.type = type;
        e.enabled = 1;
    }
    // Keeps the filled element slots but sets the count to 0, which shows that the count and not
    // the slots decides what is drawn.
    Lens empty = lens;
    empty.count = 0;
    for (const Lens* l : {&empty, &lens}) {
        Preview p;
        // A nonzero fill makes the test fail if the clearing is skipped when there is nothing to
        // draw.
        std::memset(p.s.pixels, 0x55, kPreviewPixelBytes);
        renderPreviewPicture(p.s, *l);
        EXPECT_TRUE(allZero(p.s.pixels, kPreviewPixelBytes)) << "count " << l->count;
    }
}

TEST(EditorPreview, BrightnessLeavesTheColorBoxFactorsAlone) {
    Preview p;
    setPreviewColor(p.s, 0x00FF8040);  // blue FF, green 80, red 40
    EXPECT_FLOAT_EQ(p.s.context.settings.colorR, 64 / 255.0f);
    EXPECT_FLOAT_EQ(p.s.context.settings.colorG, 128 / 255.0f);
    EXPECT_FLOAT_EQ(p.s.context.settings.colorB, 1.0f);
    // The brightness comes from the last argument, 2.5, and not from the integer 2. Here
    // brightness is kept apart from colorR, colorG and colorB; the flare dialog's brightness
    // command multiplies it into them instead.
    const PreviewCommandEffect e = applyPreviewCommand(p.s, kPreviewBrightnessSliderId, 2, 2.5);
    EXPECT_TRUE(e.handled);
    EXPECT_FALSE(e.waitCursor);
    EXPECT_EQ(p.s.context.settings.brightness, 2.5f);
    EXPECT_FLOAT_EQ(p.s.context.settings.colorR, 64 / 255.0f);
    EXPECT_FLOAT_EQ(p.s.context.settings.colorG, 128 / 255.0f);
    EXPECT_FLOAT_EQ(p.s.context.settings.colorB, 1.0f);
    EXPECT_EQ(p.s.context.settings.tintR, 1.0f);
}

TEST(EditorPreview, CommandsRenderWithTheWaitCursorOnlyWhereTheyChangeTheLookOfEverything) {
    struct Case {
        int id;
        intptr_t lParam;
        bool handled, waitCursor;
    };
    // For kLensChangedCommand the integer argument decides about the wait cursor: 0 goes without
    // it, 1 asks for it. The drag command carries its row in the high 16 bits and its column in
    // the low ones.
    const Case cases[] = {
        {kLensChangedCommand, 0, true, false},  {kLensChangedCommand, 1, true, true},
        {kPreviewColorBoxId, 0xFFFFFF, true, true}, {kCenterRowSliderId, 50, true, false},
        {kCenterColumnSliderId, 60, true, false}, {kCenterDragCommand, 70 << 16 | 80, true, false},
        {kPreviewBrightnessSliderId, 1, true, false}, {kPreviewScaleSliderId, 1, true, false},
        {kResetViewId, 0, true, true},           {1034, 0, false, false},  // "Fast Drags"
        {1, 0, false, false},                    {121, 0x123456, false, false},
    };
    for (const Case& c : cases) {
        Preview p;
        // Taken before the command, so that an unknown id can be shown to leave every byte of the
        // context as it was.
        const RenderContext before = p.s.context;
        const PreviewCommandEffect e = applyPreviewCommand(p.s, c.id, c.lParam, 1.5);
        EXPECT_EQ(e.handled, c.handled) << c.id;
        EXPECT_EQ(e.waitCursor, c.waitCursor) << c.id;
        if (!c.handled) {
            EXPECT_EQ(std::memcmp(&before, &p.s.context, sizeof before), 0) << c.id;
        }
    }
}

TEST(EditorPreview, CenterCommandsMoveTheCenterAndTheSliders) {
    Preview p;
    // A row is a vertical position, so it goes to centerY, and the effect asks for the row slider
    // alone to be moved.
    PreviewCommandEffect e = applyPreviewCommand(p.s, kCenterRowSliderId, 37, 0);
    EXPECT_EQ(p.s.context.settings.centerY, 37.0f);
    EXPECT_TRUE(e.setRowSlider);
    EXPECT_EQ(e.rowSlider, 37);
    EXPECT_FALSE(e.setColumnSlider);
    e = applyPreviewCommand(p.s, kCenterColumnSliderId, 301, 0);
    EXPECT_EQ(p.s.context.settings.centerX, 301.0f);
    EXPECT_TRUE(e.setColumnSlider);
    EXPECT_EQ(e.columnSlider, 301);
    // A drag changes both coordinates at once, so both sliders have to follow.
    e = applyPreviewCommand(p.s, kCenterDragCommand, packPreviewPoint({320, 240}), 0);
    EXPECT_EQ(p.s.context.settings.centerX, 320.0f);
    EXPECT_EQ(p.s.context.settings.centerY, 240.0f);
    EXPECT_EQ(e.rowSlider, 240);
    EXPECT_EQ(e.columnSlider, 320);
}

TEST(EditorPreview, DragPointsAreClampedToTheWindow) {
    struct Case { int x, y, column, row; };
    // Both ends of the range count: column 320 and row 240, one past the last pixel, are kept.
    // Clamping has to come before packing, since a value such as 70000 does not fit into 16 bits.
    for (Case c : {Case{10, 20, 10, 20}, {-5, 300, 0, 240}, {400, -1, 320, 0}, {320, 240, 320, 240},
                   {-70000, 70000, 0, 240}}) {
        const PreviewPoint p = clampPreviewPoint(c.x, c.y);
        EXPECT_EQ(p.column, c.column);
        EXPECT_EQ(p.row, c.row);
        const PreviewPoint back = unpackPreviewPoint(packPreviewPoint(p));
        EXPECT_EQ(back.column, c.column);
        EXPECT_EQ(back.row, c.row);
    }
    EXPECT_EQ(packPreviewPoint({320, 240}), 240u * 65536u + 320u);
}

TEST(EditorPreview, ResetBringsBackTheStartUpViewAndKeepsTheBuffers) {
    Preview p;
    // Every view setting is moved off its start value first; otherwise a reset that skipped one of
    // them would still pass.
    applyPreviewCommand(p.s, kPreviewColorBoxId, 0x000000FF, 0);
    applyPreviewCommand(p.s, kPreviewBrightnessSliderId, 0, 3.0);
    applyPreviewCommand(p.s, kPreviewScaleSliderId, 0, 0.5);
    applyPreviewCommand(p.s, kCenterDragCommand, packPreviewPoint({12, 34}), 0);
    // Holds the buffer pointers from before the reset, which must come back unchanged because the
    // context still draws into the same picture and scratch memory.
    const RenderContext before = p.s.context;
    const PreviewCommandEffect e = applyPreviewCommand(p.s, kResetViewId, 0, 0);
    const RenderContext& c = p.s.context;
    EXPECT_EQ(c.settings.colorR, 1.0f);
    EXPECT_EQ(c.settings.colorG, 1.0f);
    EXPECT_EQ(c.settings.colorB, 1.0f);
    EXPECT_EQ(c.settings.brightness, 1.0f);
    EXPECT_EQ(c.settings.scale, 1.0f);
    EXPECT_EQ(c.settings.centerX, 100.0f);
    EXPECT_EQ(c.settings.centerY, 100.0f);
    EXPECT_EQ(c.target.planes, 3);
    EXPECT_EQ(c.settings.phase, 1.0f);
    EXPECT_EQ(c.settings.width, 320);
    EXPECT_EQ(c.target.outRowBytes, 960);
    EXPECT_EQ(c.target.outData, before.target.outData);
    EXPECT_EQ(c.scratch.profileR, before.scratch.profileR);
    EXPECT_EQ(c.target.table, before.target.table);
    EXPECT_EQ(c.scratch.scratchLength, 19190);
    // The reset changes the view behind the controls' backs, so the effect has to tell the window
    // to set them all again.
    EXPECT_TRUE(e.setRowSlider && e.setColumnSlider && e.setViewControls);
    EXPECT_EQ(e.rowSlider, 100);
    EXPECT_EQ(e.columnSlider, 100);
}

TEST(EditorPreview, FastDragRendersAtHalfSizeAndReleasesOnEvenCenters) {
    Preview p;
    // Odd positions are chosen so that halving has to drop a fraction: 101 becomes 50 and 77
    // becomes 38.
    applyPreviewCommand(p.s, kCenterColumnSliderId, 101, 0);
    applyPreviewCommand(p.s, kCenterRowSliderId, 77, 0);
    beginFastDrag(p.s);
    // Refers to the live context, so the checks after each later command see its new values.
    const RenderContext& c = p.s.context;
    EXPECT_TRUE(p.s.fastDrag);
    EXPECT_EQ(p.s.pictureWidth, 160);
    EXPECT_EQ(p.s.pictureHeight, -120);
    EXPECT_EQ(c.settings.width, 160);
    EXPECT_EQ(c.target.tileRight, 160);
    EXPECT_EQ(c.settings.height, 120);
    EXPECT_EQ(c.target.tileBottom, 120);
    // Rows are packed at the new width, 160 x 3 = 480 bytes, in the same buffer that held 960-byte
    // rows.
    EXPECT_EQ(c.target.outRowBytes, 480);
    EXPECT_EQ(c.settings.centerX, 50.0f);
    EXPECT_EQ(c.settings.centerY, 38.0f);
    EXPECT_EQ(c.scratch.scratchLength, 19190);  // the scratch arrays keep their size

    // A drag step: half the position in the context, the full one on the sliders.
    const PreviewCommandEffect e = applyPreviewCommand(p.s, kCenterDragCommand, packPreviewPoint({201, 99}), 0);
    // 201 / 2 is cut to 100 and 99 / 2 to 49, while the sliders keep the full-size values the user
    // sees.
    EXPECT_EQ(c.settings.centerX, 100.0f);
    EXPECT_EQ(c.settings.centerY, 49.0f);
    EXPECT_EQ(e.columnSlider, 201);
    EXPECT_EQ(e.rowSlider, 99);
    applyPreviewCommand(p.s, kCenterRowSliderId, 95, 0);
    EXPECT_EQ(c.settings.centerY, 47.0f);

    // The half-size render fills 120 rows of 480 bytes and leaves the rest.
    std::memset(p.s.pixels, 0x55, kPreviewPixelBytes);
    renderPreviewPicture(p.s, defaultLens());
    EXPECT_FALSE(allZero(p.s.pixels, 120 * 480));
    // Stops at the first changed byte, as the loop would otherwise report each one.
    for (size_t i = 120 * 480; i < kPreviewPixelBytes; ++i) ASSERT_EQ(p.s.pixels[i], 0x55) << i;

    // Ending doubles the halved centre, so the last steps at column 201 and row 95 come back as
    // 200 and 94.
    endFastDrag(p.s);
    EXPECT_FALSE(p.s.fastDrag);
    EXPECT_EQ(p.s.pictureWidth, 320);
    EXPECT_EQ(p.s.pictureHeight, -240);
    EXPECT_EQ(c.settings.width, 320);
    EXPECT_EQ(c.target.tileRight, 320);
    EXPECT_EQ(c.settings.height, 240);
    EXPECT_EQ(c.target.tileBottom, 240);
    EXPECT_EQ(c.target.outRowBytes, 960);
    EXPECT_EQ(c.settings.centerX, 200.0f);
    EXPECT_EQ(c.settings.centerY, 94.0f);
}

TEST(EditorPreview, FastDragWithoutMovementStillLandsOnEvenPixels) {
    struct Case { float x, y, endX, endY; };
    // Halving cuts to a whole number and doubling follows: 99.9 gives 49.95, then 49, then 98, and
    // 0.5 gives 0.
    for (Case k : {Case{101.0f, 77.0f, 100.0f, 76.0f}, {100.0f, 100.0f, 100.0f, 100.0f},
                   {99.9f, 0.5f, 98.0f, 0.0f}, {320.0f, 240.0f, 320.0f, 240.0f}}) {
        Preview p;
        // Written straight into the context, because the slider commands carry whole numbers and
        // could not set 99.9.
        p.s.context.settings.centerX = k.x;
        p.s.context.settings.centerY = k.y;
        beginFastDrag(p.s);
        endFastDrag(p.s);
        EXPECT_EQ(p.s.context.settings.centerX, k.endX) << k.x;
        EXPECT_EQ(p.s.context.settings.centerY, k.endY) << k.y;
    }
}

// Begin and end do nothing when the state is already the wanted one. Otherwise a second begin
// would leave a width of 80 and a second end one of 640.
TEST(EditorPreview, FastDragBeginsAndEndsOnce) {
    Preview p;
    beginFastDrag(p.s);
    beginFastDrag(p.s);  // a second begin must not halve again
    EXPECT_EQ(p.s.context.settings.width, 160);
    EXPECT_EQ(p.s.pictureWidth, 160);
    EXPECT_EQ(p.s.context.settings.centerX, 50.0f);
    endFastDrag(p.s);
    endFastDrag(p.s);  // nor a second end double
    EXPECT_EQ(p.s.context.settings.width, 320);
    EXPECT_EQ(p.s.pictureWidth, 320);
    EXPECT_EQ(p.s.context.settings.centerX, 100.0f);
}

TEST(EditorPreview, PaletteModeDithersTheRenderingInPlace) {
    const Lens lens = defaultLens();
    for (bool fast : {false, true}) {
        Preview p(true);
        // Has to come before the expected picture is made, because renderRgb takes its size from
        // the context.
        if (fast) beginFastDrag(p.s);
        const int w = fast ? 160 : 320, h = fast ? 120 : 240;
        std::vector<uint8_t> expected = renderRgb(p.s, lens);
        // The reference picture is dithered by the same routine in its own buffer, so the
        // comparison covers the steps before it and the order in which the preview runs them.
        ditherToCube(p.dither, expected.data(), w, h);
        renderPreviewPicture(p.s, lens);
        // w bytes a row of cube entries at the start of the buffer.
        ASSERT_EQ(std::memcmp(p.s.pixels, expected.data(), static_cast<size_t>(w) * h), 0) << w;
        // Guards against a picture of one single entry, which could match the reference without
        // showing a lens.
        bool mixed = false;
        for (int i = 0; i < w * h; ++i) {
            // The cube has 216 entries, so 215 is the highest valid index.
            ASSERT_LT(p.s.pixels[i], 216);
            mixed |= p.s.pixels[i] != p.s.pixels[0];
        }
        EXPECT_TRUE(mixed);
    }
}
