// Preset files are the same bytes whichever build writes them, and read
// back to the same lens.
#include <cstring>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/lens_file.h"
#include "tests/cross/cross_case.h"

CROSS_CASE(lens_file_every_type) {
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    for (const ElementTypeInfo& t : kElementTypes) {
        FlareElement& e = lens.elements[lens.count++];
        setDefaultElement(t.code, e);
        e.angle = 12.345f * lens.count;  // floats that need every bit
        e.position = -0.1f * lens.count;
    }
    CrossBytes bytes;
    encodeLensFile(lens, bytes);
    Lens back;
    std::memset(&back, 0, sizeof back);
    appendBytes(bytes, decodeLensFile(bytes.data(), bytes.size(), back, false));
    appendBytes(bytes, back);
    return bytes;
}
