// Lens fields beyond what the Lens Editor's sliders can set. A lens file
// may carry any value and the engine renders it as it stands, but counts
// and sizes far past the sliders can make one element take minutes, so the
// command names such fields before it renders and `lens show` marks them.
#pragma once

#include <string>
#include <vector>

#include "plugin/model/flare_records.h"

struct FieldBeyondRange {
    int element;        // index in the lens
    std::string label;  // the panel's label for the field ("Ring Count")
    double value;
    float minimum, maximum;  // the slider's range
};

// The fields in use by each element's type (as the panel shows them) whose
// values lie outside their slider's range, or are not numbers, in lens
// order. Only elements that are switched on are looked at.
std::vector<FieldBeyondRange> fieldsBeyondEditorRanges(const Lens& lens);

// "(beyond the Lens Editor's range: 1 to 100)", for marking a value.
std::string editorRangeText(const FieldBeyondRange& field);

// The note the command prints before rendering such a lens, naming the
// fields (the first few of them) and that the render may be slow; "" when
// there are none.
std::string slowLensNote(const std::string& lensName, const Lens& lens);
