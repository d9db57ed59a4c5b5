// What an image file's header claims, checked against what the file can
// hold, before a decoder takes memory for the pixels it claims.
#pragma once

#include <string>

#include "cli/image_format.h"

// False (with `reason`) when the header claims more pixels than the file's
// bytes can possibly carry: a PNG's pixel rows are deflated, and deflate
// never expands data more than 1032 times, so a PNG of N bytes holds at
// most 8 x 1032 x N pixels (at one bit a pixel). Formats whose coding has
// no such bound (JPEG's arithmetic coding, TIFF's many compressions, BMP's
// early end of a run-length bitmap) are left to --max-pixels.
bool checkClaimedSize(ImageFormat format, const std::string& file, std::string& reason);
