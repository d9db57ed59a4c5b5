// Out-of-the-box values of a new element of each type, and the
// three-element lens a new parameter block starts with.
#pragma once

#include "plugin/model/flare_records.h"

// Writes every field of `element` for the given type code. Of `name` it
// writes the slot and, for the nineteen known types, the default name with
// its terminating zero; the bytes after that stay as they were.
void setDefaultElement(int16_t type, FlareElement& element);

// count = 3: a GlowBall, a PolySpread and a StarFilter, all anamorphic.
// Slots 3..99 are left as they are.
void setDefaultLens(Lens& lens);
