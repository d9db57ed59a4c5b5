#include "plugin/render/profile_cache.h"
#include "plugin/render/render_context.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stroke_memo.h"

void renderLens(const Lens& lens, RenderContext& context) {
    for (int i = 0; i < lens.count; ++i) {
        const FlareElement& element = lens.elements[i];
        if (element.enabled) renderElement(element, context);
    }
}

void renderElement(const FlareElement& element, RenderContext& context) {
    const ElementRenderer* renderer = findElementRenderer(element.type);
    // 7, 8 and unknown codes are kept but never drawn. An element of strokes
    // only is recorded once and from then on its strokes are replayed.
    if (renderer && context.memos.strokeMemo && renderer->onlyStrokes)
        drawStrokesThroughMemo(element, context, renderer->draw);
    else if (renderer)
        renderer->draw(element, context);
    settleProfileClaim(context);
}
