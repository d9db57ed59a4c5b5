// The EXIF orientation of a picture (1 to 8): how its stored rows and
// columns are turned and mirrored from the way every viewer shows it.
#pragma once

#include "cli/picture.h"

// Turns the stored picture upright, as a viewer shows it; orientation 1
// (and any value outside 2..8) leaves it as it is.
void turnUpright(Picture& picture, int orientation);
