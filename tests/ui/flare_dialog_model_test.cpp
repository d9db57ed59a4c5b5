// The flare dialog's decisions and its preview, run inside a Start call of
// our host so the preview request is answered as a plug-in's is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "plugin/render/render_context.h"
#include "plugin/ui/flare/error_text.h"
#include "plugin/ui/flare/flare_dialog_model.h"
#include "plugin/ui/flare/flare_preview_model.h"
#include "tests/support/host_fixtures.h"
#include "tests/support/scenario_entry.h"

namespace {

// The frame of the flare dialog's preview as the dialog lays it out at its
// usual font: 404 x 260 pixels.
const Rect kFrame = {5, 12, 265, 416};

// One dialog run: a host with a patterned image, default parameters and the screen table. The
// parameters belong to this object and not to the run, so a test can set them before run() and
// read what was written back afterwards.
struct DialogRun {
    explicit DialogRun(int width, int height, int16_t planes = 3) : host(scenarioEntryPoint()) {
        host.setImage(patternImage(width, height, planes));
        // Zeroed before the defaults, so that fields the defaults leave out have a known value.
        std::memset(&parameters, 0, sizeof parameters);
        setDefaultParameters(parameters);
        // The table needs its full size before it is built. The dialog gets a pointer to it, so it
        // must not be resized while a run is going on.
        table.resize(kScreenTableSize);
        buildScreenTable(table.data());
    }
    // Opens the dialog model, runs `body`, closes it; returns the run's code.
    int16_t run(const std::function<void(FilterRecord&, FlareDialogState&, OSErr)>& body) {
        return runInStart(host, [&](FilterRecord& r) -> int16_t {
            FlareDialogState state;
            const OSErr code = openFlareDialog(state, r, parameters, table.data(), kFrame);
            // The body runs even when opening failed, and gets the code, so tests can check how
            // the dialog behaves without a preview. A failed ASSERT inside it leaves just the
            // body, and the dialog is still closed.
            body(r, state, code);
            closeFlareDialog(state);
            return code;
        });
    }
    PluginHost host;
    FilterParameters parameters;
    std::vector<uint8_t> table;
};

}  // namespace

TEST(FlareDialog, OkRightAfterOpeningStoresTheSameSettings) {
    struct Settings {
        float brightness, scale, fx, fy;
        uint16_t r, g, b;
    };
    // The second and third cases have fractional values, low colour numbers and centres outside
    // the image, such as -0.4 and 1.7, which must not be clamped or rounded on the way.
    const Settings cases[] = {{100.0f, 1.0f, 0.25f, 0.25f, 65535, 65535, 65535},
                              {37.5f, 2.2f, 0.31f, 0.77f, 10, 200, 30},
                              {0.1f, 5.0f, -0.4f, 1.7f, 255, 0, 0}};
    for (const Settings& s : cases) {
        DialogRun dialog(2000, 1500);
        FilterParameters& p = dialog.parameters;
        p.brightness = s.brightness, p.scale = s.scale, p.centerFracX = s.fx, p.centerFracY = s.fy;
        p.flareRed = s.r, p.flareGreen = s.g, p.flareBlue = s.b;
        EXPECT_EQ(dialog.run([&](FilterRecord&, FlareDialogState& state, OSErr code) {
            EXPECT_EQ(code, noErr);
            // The 2000 x 1500 image has to fit into 404 x 260. The height decides: 1500 / 260 is
            // above 5, so the factor is 6 and the preview measures 333 x 250.
            EXPECT_EQ(state.factor, 6);
            EXPECT_EQ(state.context.settings.width, 333);
            EXPECT_EQ(state.context.settings.height, 250);
            EXPECT_TRUE(state.previewReady);
            EXPECT_EQ(brightnessSliderStart(p), s.brightness);
            // The colour box shows the low byte of each channel, with red lowest: 10, 200, 30
            // become 0x1EC80A.
            EXPECT_EQ(colorBoxStart(p), static_cast<uint32_t>((s.r & 0xFF) | (s.g & 0xFF) << 8 | (s.b & 0xFF) << 16));
            // No command was applied, so the stored 16-bit colour has to come back: 65535 stays
            // 65535 although the box shows 255.
            writeBackFlareSettings(state, p);
        }), 0);
        EXPECT_FLOAT_EQ(p.brightness, s.brightness);
        EXPECT_FLOAT_EQ(p.scale, s.scale);
        EXPECT_FLOAT_EQ(p.centerFracX, s.fx);
        EXPECT_FLOAT_EQ(p.centerFracY, s.fy);
        EXPECT_EQ(p.flareRed, s.r);
        EXPECT_EQ(p.flareGreen, s.g);
        EXPECT_EQ(p.flareBlue, s.b);
    }
}

TEST(FlareDialog, SlidersColorAndResetChangeOnlyTheDialogsContext) {
    DialogRun dialog(300, 200);  // factor 1: 300 x 200 preview pixels
    FilterParameters& p = dialog.parameters;
    // The lens is copied before the run to show afterwards that neither the commands nor the reset
    // changed it.
    const Lens before = p.lens;
    dialog.run([&](FilterRecord& record, FlareDialogState& state, OSErr) {
        RenderContext& c = state.context;
        // The slider counts in percent, so 250 becomes 2.5. The tint is still white, which makes
        // the colour factor 2.5 as well. The scale below is taken as it is.
        applyBrightnessCommand(state, 250.0f);
        EXPECT_FLOAT_EQ(c.settings.brightness, 2.5f);
        EXPECT_FLOAT_EQ(c.settings.colorG, 2.5f);
        applyScaleCommand(state, 3.5f);
        EXPECT_EQ(c.settings.scale, 3.5f);

        // A colour command also takes the brightness slider's value, because each colour factor is
        // brightness times tint: for green 0.5 x 64 / 255.
        applyColorCommand(state, 0x000040FF, 50.0f);  // red 255, green 64, blue 0
        EXPECT_EQ(state.workingColor[0], 255);
        EXPECT_EQ(state.workingColor[1], 64);
        EXPECT_EQ(state.workingColor[2], 0);
        EXPECT_FLOAT_EQ(c.settings.brightness, 0.5f);
        EXPECT_FLOAT_EQ(c.settings.tintG, 64.0f / 255.0f);
        EXPECT_FLOAT_EQ(c.settings.colorG, 0.5f * 64.0f / 255.0f);
        EXPECT_EQ(c.settings.colorB, 0.0f);

        // Black renders as white and is stored as white.
        applyColorCommand(state, 0x00000000, 100.0f);
        EXPECT_EQ(state.workingColor[0], 65535);
        EXPECT_EQ(state.workingColor[2], 65535);
        EXPECT_EQ(c.settings.tintR, 1.0f);
        EXPECT_EQ(c.settings.colorB, 1.0f);

        // The centre is moved away first, so that the reset has something to undo.
        c.settings.centerX = 7, c.settings.centerY = 9;
        resetFlareDialog(state, record);
        EXPECT_EQ(c.settings.centerX, 100.0f);  // preview pixel (100, 100), not a quarter of the area
        EXPECT_EQ(c.settings.centerY, 100.0f);
        EXPECT_EQ(c.settings.brightness, 1.0f);
        EXPECT_EQ(c.settings.scale, 1.0f);
        // Reset builds the context again from the host's record, so the row size has to be the
        // host's and not a packed 300 x 3.
        EXPECT_EQ(c.target.outRowBytes, record.outRowBytes);
        EXPECT_EQ(c.target.planes, 3);
        for (uint16_t w : state.workingColor) EXPECT_EQ(w, 65535);
        writeBackFlareSettings(state, p);
    });
    // The stored centre is a fraction of the preview size, so pixel (100, 100) of 300 x 200
    // becomes one third and one half.
    EXPECT_FLOAT_EQ(p.centerFracX, 100.0f / 300.0f);
    EXPECT_FLOAT_EQ(p.centerFracY, 100.0f / 200.0f);
    EXPECT_EQ(p.brightness, 100.0f);
    EXPECT_EQ(std::memcmp(&p.lens, &before, sizeof before), 0);  // Reset leaves the lens alone
}

TEST(FlarePreview, RepaintShowsTheLensOverTheDownSampledSource) {
    for (int16_t planes : {int16_t(1), int16_t(3), int16_t(4)}) {
        DialogRun dialog(800, 500, planes);  // factor 2: 400 x 250
        dialog.run([&](FilterRecord& record, FlareDialogState& state, OSErr code) {
            // The later checks index into the preview's pixels, so the body ends here if the
            // preview request failed.
            ASSERT_EQ(code, noErr);
            ASSERT_EQ(state.factor, 2);
            FlarePreview preview = makeFlarePreview(record, state.context, *state.lens, 404, 260, state.previewReady);
            EXPECT_EQ(preview.map.colBytes, planes);
            const void* hostOut = record.outData;  // a packed field: read it by value
            EXPECT_EQ(preview.map.baseAddr, hostOut);
            EXPECT_EQ(preview.map.bounds.right, 400);
            ASSERT_TRUE(repaintFlarePreview(preview, record, nullptr));
            const ShownPixels& shown = dialog.host.lastShown();
            ASSERT_EQ(shown.width, 400);
            ASSERT_EQ(shown.height, 250);
            // The 250 preview rows are centred in 260, which leaves (260 - 250) / 2 = 5 above; the
            // 400 columns in 404 leave 2 on the left.
            EXPECT_EQ(preview.placement.destinationRow, 5);  // centred in the 260 rows
            // The flare centre (a quarter of the area: 100, 62.5) is lit.
            // Preview pixel (x, y) is image pixel (2x, 2y); shown as gray or RGB.
            auto sourceSum = [&](int x, int y) {
                // Gray images count their one sample three times to match the RGB pixels shown,
                // and a fourth plane is left out.
                int sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += dialog.host.image().pixels[(static_cast<size_t>(2 * y) * 800 + 2 * x) * planes +
                                                      (planes == 1 ? 0 : k)];
                return sum;
            };
            auto shownSum = [&](int x, int y) {
                // Asks the host again on each call, so that after a second repaint it reads the
                // new picture.
                const uint8_t* px = &dialog.host.lastShown().rgb[(static_cast<size_t>(y) * 400 + x) * 3];
                return px[0] + px[1] + px[2];
            };
            // The pixel must be more than 100 brighter than the source. Three channels add up to
            // 765 at most, so the wanted sum is capped at 760 to stay reachable on bright pixels.
            EXPECT_GT(shownSum(100, 62), std::min(sourceSum(100, 62) + 100, 760)) << "planes " << planes;
            // A drag moves it; the repaint starts again from the source.
            previewButtonDown(preview, 0, 0);
            EXPECT_EQ(state.context.settings.centerX, -2.0f);  // the area starts at column 2, row 5
            EXPECT_EQ(state.context.settings.centerY, -5.0f);
            // The pointer would put the centre at -5002, but it stops at -320.
            previewPointerMove(preview, -5000, 30);
            EXPECT_EQ(state.context.settings.centerX, -320.0f);
            // Less the offset of 2 and 5, this puts the centre at (300, 199); the arrow keys below
            // then move it by one pixel each.
            previewPointerMove(preview, 302, 204);
            previewButtonUp(preview);
            // After the button is released a pointer move has to be refused; otherwise the flare
            // would follow the mouse without a drag.
            EXPECT_FALSE(previewPointerMove(preview, 50, 50));
            previewArrowKey(preview, ArrowKey::right);
            previewArrowKey(preview, ArrowKey::up);
            EXPECT_EQ(state.context.settings.centerX, 301.0f);
            EXPECT_EQ(state.context.settings.centerY, 198.0f);
            ASSERT_TRUE(repaintFlarePreview(preview, record, nullptr));
            EXPECT_GT(shownSum(301, 198), std::min(sourceSum(301, 198) + 100, 760));
        });
    }
}

TEST(FlarePreview, AFailedRequestLeavesTheHostsBuffersAloneAndEndsWithItsCode) {
    DialogRun dialog(800, 600);
    // Makes the host's first advance call fail, which is the one that fetches the preview's
    // source.
    dialog.host.failAdvanceOnCall = 0;
    dialog.host.advanceFailure = -30102;
    // Stands in for the host's buffer. A single byte written by a repaint would change the
    // pattern.
    std::vector<uint8_t> guard(64, 0xAB);
    const int16_t result = dialog.run([&](FilterRecord& record, FlareDialogState& state, OSErr code) {
        EXPECT_EQ(code, -30102);
        EXPECT_FALSE(state.previewReady);
        record.inData = record.outData = guard.data();  // whatever the record still names
        // Passing previewReady as false is what makes the repaint refuse; the record's pointers
        // are not null here and would not stop it.
        FlarePreview preview = makeFlarePreview(record, state.context, *state.lens, 404, 260, state.previewReady);
        EXPECT_FALSE(repaintFlarePreview(preview, record, nullptr));
        // The dialog still works, and OK writes back sound values.
        applyBrightnessCommand(state, 200.0f);
        writeBackFlareSettings(state, dialog.parameters);
    });
    // The code from opening goes through run() to the host unchanged, although the dialog itself
    // kept working.
    EXPECT_EQ(result, -30102);
    EXPECT_EQ(guard, std::vector<uint8_t>(64, 0xAB));
    EXPECT_EQ(dialog.parameters.brightness, 200.0f);
    EXPECT_FLOAT_EQ(dialog.parameters.centerFracX, 0.25f);
}

TEST(FlarePreview, WithoutScratchMemoryTheDialogWorksAndTheRunEndsWith108) {
    // An empty filtered area gives a preview context no scratch memory.
    DialogRun dialog(800, 600);
    // With no width and height there is nothing to size the scratch memory by, so opening ends
    // with memFullErr, which is -108.
    dialog.host.setFilterRect(Rect{0, 0, 0, 0});
    const int16_t result = dialog.run([&](FilterRecord& record, FlareDialogState& state, OSErr code) {
        EXPECT_EQ(code, memFullErr);
        EXPECT_FALSE(state.previewReady);
        FlarePreview preview = makeFlarePreview(record, state.context, *state.lens, 404, 260, state.previewReady);
        EXPECT_FALSE(repaintFlarePreview(preview, record, nullptr));
        // Commands change numbers in the context and need no pixels, so the new scale can still be
        // stored.
        applyScaleCommand(state, 2.0f);
        writeBackFlareSettings(state, dialog.parameters);
    });
    EXPECT_EQ(result, memFullErr);
    EXPECT_EQ(dialog.parameters.scale, 2.0f);
    EXPECT_EQ(dialog.parameters.centerFracX, 0.25f);  // no size to divide by: kept
    EXPECT_EQ(dialog.parameters.centerFracY, 0.25f);
}

TEST(FlarePreview, WithoutDisplayPixelsNothingIsTouched) {
    DialogRun dialog(300, 200);
    dialog.run([&](FilterRecord& record, FlareDialogState& state, OSErr) {
        // The callback is removed after opening, so the repaint itself has to check for it before
        // each use.
        record.displayPixels = nullptr;
        FlarePreview preview = makeFlarePreview(record, state.context, *state.lens, 404, 260, state.previewReady);
        EXPECT_FALSE(repaintFlarePreview(preview, record, nullptr));
    });
}

TEST(ErrorMessage, NamesTheCodeOnALineOfItsOwn) {
    EXPECT_EQ(errorMessageText(-9), "The following error has occured:\n-9\n");
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit into
    // an int. All its digits and the sign must appear.
    EXPECT_EQ(errorMessageText(-2147483647 - 1), "The following error has occured:\n-2147483648\n");
}

TEST(ErrorMessage, ALineUnderTheCodeSaysWhatItMeansAndWhatToDo) {
    struct Case {
        int32_t code;
        ErrorSource source;
        const char* starts;  // the explanation's line, "" for none
    };
    // The meaning depends on code and source together: -9 reads differently for loading and
    // saving, and -11 is explained for a preset but not for the editor's start. A pair without an
    // explanation gives the plain text.
    const Case cases[] = {
        {-11, ErrorSource::presetLoad, "This file is not a lens preset, or it is damaged"},
        {-10, ErrorSource::presetLoad, "This file is a preset of a newer or unknown version"},
        {-9, ErrorSource::presetLoad, "This file cannot be opened or read; check that it exists"},
        {-9, ErrorSource::presetSave, "This file cannot be written; check that its folder exists"},
        {-1, ErrorSource::lensEditorStart, "There is not enough memory to open the Lens Editor"},
        {-3, ErrorSource::lensEditorStart, "The Lens Editor's pictures cannot be loaded"},
        {-7, ErrorSource::lensEditorStart, "A window of the Lens Editor cannot be made"},
        {-8, ErrorSource::lensEditorStart, "There is not enough memory for the Lens Editor's preview"},
        {-11, ErrorSource::lensEditorStart, ""},
        {-5, ErrorSource::presetSave, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string text = explainedErrorText(c.code, c.source);
        // The box's own text comes first, unchanged.
        ASSERT_EQ(text.rfind(errorMessageText(c.code), 0), 0u) << text;
        // What is left after the box's own text is the explanation with its leading line break, or
        // nothing.
        const std::string line = text.substr(errorMessageText(c.code).size());
        if (*c.starts == '\0') {
            EXPECT_EQ(line, "");
        } else {
            // The box's text already ends with a line break, so this second one leaves an empty
            // line before the explanation.
            EXPECT_EQ(line.rfind(std::string("\n") + c.starts, 0), 0u) << line;
            EXPECT_EQ(line.find('\n', 1), std::string::npos) << "one line: " << line;
            EXPECT_EQ(line.back(), '.');
        }
    }
}
