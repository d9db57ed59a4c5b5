// FadedRing: a thin chromatic ring, a red-orange rim with a yellow band
// inside it and a broad blue inner glow, drawn as an ellipse squashed along
// the line to the image centre and shaded across it. It grows brighter the
// farther it lies from the image centre. Its colours come from the flare
// colour alone; the element's own colours are not read.
#include "plugin/render/engine_trig.h"
#include "plugin/render/flare_axis.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stamps.h"


void renderFadedRing(const FlareElement& element, RenderContext& context) {
    if (!flare_axis::hasDrawingArea(context)) return;
    const flare_axis::AxisPlacement place = flare_axis::placeOnAxis(element, context);
    const float red = static_cast<float>(double(element.brightness) * context.settings.colorR);
    const float green = static_cast<float>(double(element.brightness) * context.settings.colorG);
    const float blue = static_cast<float>(double(element.brightness) * context.settings.colorB);
    const float size = static_cast<float>(double(context.settings.scale) * element.scale);

    // Half strength at the image centre, rising with the distance from it.
    const double fade = (double(place.distance) + 1.0) * 0.5;
    const int32_t width = context.settings.width;
    const float radius = static_cast<float>(width * 0.25 * size);
    const float innerRadius = static_cast<float>(double(radius) * 0.98);
    const int16_t rimWidth = truncTo16((width / 30) * double(size));
    const int16_t glowWidth = truncTo16((width / 15) * double(size));

    const float squash = flare_axis::axisSquash(place.distance);
    float kept = 0.0f;
    if (!recallProfile(element, context, 0, kept)) {
        auto amplitude = [fade](float channel, double weight) { return truncTo16(fade * channel * weight); };
        ringProfile(context, radius, amplitude(red, 170), amplitude(green, 50), amplitude(blue, 5),
                    kProfileReplace, rimWidth);
        ringProfile(context, innerRadius, amplitude(red, 50), amplitude(green, 50), amplitude(blue, 5),
                    kProfileScreen, rimWidth);
        ringProfile(context, innerRadius, amplitude(red, 5), amplitude(green, 10), amplitude(blue, 60),
                    kProfileScreen, glowWidth);
        blurProfile(context, truncTo16((width / 130) * double(size)), static_cast<float>(double(radius) * 1.2));
        rememberProfile(element, context, 0, radius, stampEllipseReach(context, radius, squash));
    }

    const float angleDegrees =
        static_cast<float>(engineAtan2(place.toCenterY, place.toCenterX) * 57.2 + 90.0);
    stampShadedEllipse(context, place.x, place.y, radius, squash, angleDegrees,
                       flare_axis::axisRampSlope(place.distance), 0.0f, element.anamorphic);
}
