#include "element_types.h"

const ElementTypeInfo kElementTypes[kElementTypeCount] = {
    {0, "GlowBall", "pGlowBall"},
    {1, "SpikeBall", "pSpikeBall"},
    {2, "StarFilter", "pStarFilter"},
    {3, "PolySpread", "pPolySpread"},
    {4, "CircleSpread", "pCircleSpread"},
    {5, "Elliptical Caustic", "pElliptical Caustic"},
    {6, "Star Caustic", "pStar Caustic"},
    {9, "FadedRing", "pFadedRing"},
    {10, "Stripe", "pStripe"},
    {11, "RandomFan", "pRandomFan"},
    {12, "PolySpikeBall", "pPolySpikeBall"},
    {13, "PhotonSpikeBall", "pPhotonSpikeBall"},
    {14, "Aperture Reflection", "pAperture Reflection"},
    {15, "Chroma Hoop", "pChroma Hoop"},
    {16, "Single Poly", "pSingle Poly"},
    {17, "Disc", "pDisc"},
    {18, "Ellipse", "pEllipse"},
    {19, "Sparkle", "pSparkle"},
    // The default name has no blank, unlike the list text.
    {20, "Chroma Fan", "pChromaFan"},
};

const ElementTypeInfo* findElementType(int16_t code) {
    for (const ElementTypeInfo& info : kElementTypes) {
        if (info.code == code) return &info;
    }
    return nullptr;
}
