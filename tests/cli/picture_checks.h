// Reading a render's result back for the image tests: the picture through
// the command's own reader, its samples, and where the flare's light falls.
#pragma once

#include <string>

#include "cli/picture.h"
#include "tests/cli/lens_test_support.h"

// The picture of an image file (a failure to read it fails the test).
Picture readBack(const std::string& path);

// A sample of either depth.
uint32_t sampleAt(const Picture& p, int x, int y, int c);

// The light of the flare alone: the render onto a black width x height
// picture with the centre at `center`.
Picture renderLight(const LensTestFolder& folder, int width, int height, const char* center);

// Whether the light reaches the pixel.
bool lit(const Picture& light, int x, int y);
