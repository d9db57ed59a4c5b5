#include "render_context.h"
#include "renderers.h"
#include "stroke_memo.h"

void renderLens(const Lens& lens, RenderContext& context) {
    for (int i = 0; i < lens.count; ++i) {
        const FlareElement& element = lens.elements[i];
        if (element.enabled) renderElement(element, context);
    }
}

void renderElement(const FlareElement& element, RenderContext& context) {
    const ElementRenderer* renderer = findElementRenderer(element.type);
    if (!renderer) return;  // 7, 8 and unknown codes are kept but never drawn
    // An element of strokes only is drawn once from scratch and recorded;
    // from then on its strokes are replayed.
    if (context.strokeMemo && renderer->onlyStrokes) {
        if (replayStrokes(element, context)) return;
        const bool recording = beginStrokeRecording(element, context);
        renderer->draw(element, context);
        if (recording) endStrokeRecording(element, context);
        return;
    }
    renderer->draw(element, context);
}
