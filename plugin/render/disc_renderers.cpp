// Disc and Ellipse: reflections of the lens aperture. Both build the same
// segmented profile (a hole, a curved rising edge, a plateau and a curved
// falling edge); Disc lays it as a circle, Ellipse as an ellipse squashed
// along the line to the image centre and shaded from its side facing it.
//
// Field use: count is the hole radius in hundredths of the base size, plus
// one; seed1, seed2 and seed3 are the rising edge, plateau and falling edge
// lengths in thousandths of it; angle sets the edge exponent
// (angle + 180) / 90; option smooths the profile and enlarges the stamp.
#include "plugin/render/engine_trig.h"
#include "plugin/render/flare_axis.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stamps.h"


namespace {

// Builds the profile into the context's arrays and returns the radius to
// stamp it with, in pixels.
float buildApertureProfile(const FlareElement& element, RenderContext& context) {
    // Base size: half the render area's width, times both scales.
    const float base =
        static_cast<float>(double(context.settings.scale) * element.scale * context.settings.width * 0.5);
    const float insideRamp = static_cast<float>(double(base) * element.seed1 * 0.001);
    const float middleWidth = static_cast<float>(double(base) * element.seed2 * 0.001);
    const float outsideRamp = static_cast<float>(double(base) * element.seed3 * 0.001);
    const float centerOffset = static_cast<float>(double(base) * (int32_t(element.count) - 1) * 0.01);
    float total = static_cast<float>(double(centerOffset) + outsideRamp + middleWidth + insideRamp);
    const float smoothing = static_cast<float>(double(context.settings.width) * element.softness * (1.0 / 512.0));

    const int16_t r = truncTo16(double(element.brightness) * context.settings.colorR * element.color1[0]);
    const int16_t g = truncTo16(double(element.brightness) * context.settings.colorG * element.color1[1]);
    const int16_t b = truncTo16(double(element.brightness) * context.settings.colorB * element.color1[2]);
    segmentedDiscProfile(context, insideRamp, middleWidth, outsideRamp, centerOffset, r, g, b, kProfileReplace,
                         truncTo16(double(element.angle) + 180.0), 90);

    if (element.option) {
        // The blur spreads the edges outwards; the larger stamp keeps them.
        total = static_cast<float>(double(total) * 1.3);
        const int16_t blurRadius = truncTo16(smoothing);
        blurProfile(context, blurRadius, total);
        blurProfile(context, blurRadius, total);
    }
    return total;
}

// The aperture profile, recalled when kept, else built (and kept with the
// entries its stamp reads, which `reachOf` gives for a radius).
template <typename Reach>
float apertureProfile(const FlareElement& element, RenderContext& context, Reach reachOf) {
    float radius = 0.0f;
    if (!recallProfile(element, context, 0, radius)) {
        radius = buildApertureProfile(element, context);
        rememberProfile(element, context, 0, radius, reachOf(radius));
    }
    return radius;
}

}  // namespace

void renderDisc(const FlareElement& element, RenderContext& context) {
    if (!flare_axis::hasDrawingArea(context)) return;
    const flare_axis::AxisPlacement place = flare_axis::placeOnAxis(element, context);
    const float radius = apertureProfile(element, context, [&](float r) {
        return element.anamorphic ? stampAnamorphicReach(context, r) : stampRoundReach(context, r);
    });
    if (element.anamorphic) {
        stampAnamorphic(context, place.x, place.y, radius);
    } else {
        stampRound(context, place.x, place.y, radius);
    }
}

void renderEllipse(const FlareElement& element, RenderContext& context) {
    if (!flare_axis::hasDrawingArea(context)) return;
    const flare_axis::AxisPlacement place = flare_axis::placeOnAxis(element, context);
    // The ellipse's squashed axis points at the image centre, its bright
    // side facing it.
    const float towardsCenter = static_cast<float>(engineAtan2(place.toCenterY, place.toCenterX));
    const float angleDegrees = static_cast<float>(double(towardsCenter) * 57.2 + 90.0);
    const float squash = flare_axis::axisSquash(place.distance);
    const float radius = apertureProfile(element, context, [&](float r) {
        return stampEllipseReach(context, r, squash);
    });
    stampShadedEllipse(context, place.x, place.y, radius, squash, angleDegrees,
                       flare_axis::axisRampSlope(place.distance), 0.0f, element.anamorphic);
}
