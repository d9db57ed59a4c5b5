// The JSON form of a lens, for keeping lenses in version control and
// editing them in a text editor:
//
//   {"count": N, "elements": [{"brightness": 1.0, ..., "name": "Glow"}, ...]}
//
// A preset adds its name and a one-line description before "count":
//
//   {"name": "Midday Sun", "description": "...", "count": N, ...}
//
// with one key per FlareElement field, "type" as the type's name ("Chroma
// Fan"; letter case and blanks ignored on reading, a type code also read,
// and written for codes without a name), colours as [r, g, b] and the name as
// its text (the slot byte is not part of it). Floats are written with the
// fewest digits that read back as the same 32-bit float; the three values
// JSON has no number for are written as the strings "inf", "-inf", "nan".
// Name bytes are Windows-1252 (the plug-in's code page), UTF-8 in JSON.
#pragma once

#include <string>

#include "plugin/model/flare_records.h"

// What a preset carries beside its lens: the name it is found by and one
// line that says what it looks like. Both empty for a plain lens file.
struct LensLabel {
    std::string name, description;
};

// The element's name text (after the slot byte) in UTF-8.
std::string elementNameText(const FlareElement& element);

// Elements 0..count-1 of `lens` as JSON text, ending with a newline; the
// label's name and description come first when they are not empty.
std::string lensToJson(const Lens& lens, const LensLabel& label = LensLabel{});

// Reads JSON text into `lens`. A missing field takes the default of the
// element's type ("type" itself is required); "count", when given, must
// match the elements. Names get the slot byte "p" of program-made names and
// the fourth colour bytes 255, as new elements have. On failure `lens` is
// unchanged and `error` says where the problem is (e.g.
// "elements[2].brightness: expected a number, got a string"). The optional
// "name" and "description" go to `label` when it is given.
bool lensFromJson(const std::string& text, Lens& lens, std::string& error, LensLabel* label = nullptr);
