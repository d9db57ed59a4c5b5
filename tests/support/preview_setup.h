// What the previews' tests and benchmarks set up alike: one screen table
// for the whole program, the default lens, and the Lens Editor's preview
// opened over them. Header-only, so the benchmarks use it without the test
// support library.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/render_context.h"
#include "plugin/ui/editor/editor_preview_state.h"

namespace preview_setup {

inline const uint8_t* screenTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kScreenTableSize);
        buildScreenTable(t.data());
        return t;
    }();
    return table.data();
}

inline Lens defaultLens() {
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    setDefaultLens(lens);
    return lens;
}

// The preview's picture and render context; false when either cannot be had.
inline bool openEditorPreview(EditorPreviewState& preview) {
    return createPreviewPicture(preview) == 0 && createPreviewContext(preview, screenTable()) == 0;
}

}  // namespace preview_setup
