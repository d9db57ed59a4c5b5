// What the image tests share: a render's result read back through the
// command's own reader, its samples, where the flare's light falls, and
// runs the command must refuse.
#pragma once

#include <string>
#include <vector>

#include "cli/picture.h"
#include "tests/cli/lens_test_support.h"

// The picture of an image file (a failure to read it fails the test).
Picture readBack(const std::string& path);

// The picture's size, channels and depth. A wrong size is a fatal failure,
// as the samples cannot be compared then: call it in ASSERT_NO_FATAL_FAILURE.
void checkPictureShape(const Picture& p, int width, int height, int channels, int bits);

// A sample of either depth.
uint32_t sampleAt(const Picture& p, int x, int y, int c);

// The light of the flare alone: the render onto a black width x height
// picture with the centre at `center`.
Picture renderLight(const LensTestFolder& folder, int width, int height, const char* center);

// Whether the light reaches the pixel.
bool lit(const Picture& light, int x, int y);

// A run the command refuses: its exit code and a part of its message.
struct RefusedRun {
    std::vector<std::string> args;
    int code;
    std::string says;
};

// Runs each: it must end with its code, say what it should on stderr, print
// nothing on stdout and leave `folder` as it was.
void expectRefusedRunsWriteNothing(const LensTestFolder& folder, const std::vector<RefusedRun>& runs);
