/*
 * Runs the command on made pictures and turns what it leaves on disk into values a test can check.
 * renderLight writes a black input, renders onto it and hands the result to readBack; sampleAt and
 * lit then index into the returned Picture. The refusal helper compares the folder's names
 * instead.
 */
#include "tests/cli/image_test_support.h"

#include <gtest/gtest.h>

#include "cli/exit_codes.h"
#include "cli/image_io.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/image_fixtures.h"

Picture readBack(const std::string& path) {
    ImageFile file;
    std::string error;
    EXPECT_TRUE(readImageFile(path, file, error)) << error;
    return file.picture;
}

void checkPictureShape(const Picture& p, int width, int height, int channels, int bits) {
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);
    EXPECT_EQ(p.channels, channels);
    EXPECT_EQ(p.bits, bits);
}

uint32_t sampleAt(const Picture& p, int x, int y, int c) {
    // Samples are interleaved row by row: with width 10 and 3 channels, x 2, y 1, c 1 gives (10 +
    // 2) * 3 + 1 = 37.
    const size_t i = (static_cast<size_t>(y) * p.width + x) * p.channels + c;
    return p.bits == 16 ? p.samples16[i] : p.samples8[i];
}

Picture renderLight(const LensTestFolder& folder, int width, int height, const char* center) {
    const std::string black = folder.file("black.png"), light = folder.file("light.png");
    EXPECT_TRUE(writePngFixture(black, makeFlatImage(width, height, 3, 8, 0), {}));
    EXPECT_EQ(runBeamforge({"render", "--center", center, black, light}).code, kExitOk);
    return readBack(light);
}

bool lit(const Picture& light, int x, int y) {
    return sampleAt(light, x, y, 0) || sampleAt(light, x, y, 1) || sampleAt(light, x, y, 2);
}

void expectRefusedRunsWriteNothing(const LensTestFolder& folder, const std::vector<RefusedRun>& runs) {
    // Taken once, so a file left by one run fails the runs after it too; names are compared, not
    // contents.
    const std::vector<std::string> before = folder.entries();
    for (const RefusedRun& r : runs) {
        SCOPED_TRACE(r.args[r.args.size() - 2] + " -> " + r.args.back());
        const CommandResult run = runBeamforge(r.args);
        EXPECT_EQ(run.code, r.code) << run.err;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder.entries(), before) << "a refused run wrote a file";
    }
}
