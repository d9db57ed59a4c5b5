// FilterRecord, AboutRecord and PSPixelMap as hosts lay them out: packed to
// 4 bytes (on 32-bit Windows that equals natural alignment, with real gaps
// that must stay). The plug-in reads nothing at or past offset 396.
#pragma once

#include <cstddef>

#include "pluginapi/plugin_types.h"

// Declared ahead because DisplayPixelsProc takes a pointer to it before the structure is defined.
struct PSPixelMap;

typedef Boolean(PI_CDECL* TestAbortProc)();
typedef void(PI_CDECL* ProgressProc)(int32_t done, int32_t total);
typedef void(PI_CDECL* HostProc)(int16_t selector, intptr_t* data);
typedef void(PI_CDECL* ProcessEventProc)(void* event);
// Row comes before column in the destination, the reverse of the usual x, y order. The preview
// passes its window's device context as platformContext.
typedef OSErr(PI_CDECL* DisplayPixelsProc)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                                           int32_t dstCol, void* platformContext);
// Takes no arguments: the request travels in the record's rectangles, plane ranges, rates and
// padding, so those are written first.
typedef OSErr(PI_CDECL* AdvanceStateProc)();
typedef OSErr(PI_CDECL* ColorServicesProc)(void* info);

#pragma pack(push, 4)

// Shared memory layout between host and plug-in. Fields that the plug-in has no use for still hold
// their place; inserting, removing, reordering or resizing one shifts what follows it. The
// pointers make the 32-bit and 64-bit offsets differ, so a change has to satisfy both lists of
// assertions below.
struct FilterRecord {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    Point imageSize;
    int16_t planes;
    // The area to filter at full size. The preview request copies it into inRect and outRect and
    // scales those copies, leaving this one as it is.
    Rect filterRect;
    RGBColor background;
    RGBColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;
    // Given in reduced coordinates when inputRate is above one: at factor 5 an edge at 1000 is
    // requested as 200.
    Rect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect outRect;
    // First and last plane, both inclusive: three planes are requested as 0 to 2.
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    Boolean isFloating;
    // The preview sets maskRate whenever this is true, but maskRect and maskPadding only when
    // isFloating is true as well.
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    int32_t maskRowBytes;
    FilterColor backColor;
    FilterColor foreColor;
    OSType hostSig;
    HostProc hostProc;
    // 16 bits wide here but 32 in PSPixelMap, so it is widened when the map is filled. The two
    // bytes after it are padding, as imageHRes needs a 4-byte boundary.
    int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point floatCoord;
    Point wholeSize;
    PlugInMonitor monitor;
    // May be null; the dialogs then open without an owner window.
    PlatformData* platformData;
    void* bufferProcs;
    void* resourceProcs;
    ProcessEventProc processEvent;
    // May be null; the preview checks it before rendering and paints plain grey instead.
    DisplayPixelsProc displayPixels;
    void* handleProcs;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    void* getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    int8_t samplingSupport;
    int8_t reservedByte;
    // Fixed-point count of image pixels per delivered pixel: the preview stores its factor times
    // kFixedOne.
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;
    int16_t inLayerPlanes;
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;
    int16_t outLayerPlanes;
    int16_t outTransparencyMask;
    int16_t outLayerMasks;
    int16_t outInvertedLayerMasks;
    int16_t outNonLayerPlanes;
    int16_t absLayerPlanes;
    int16_t absTransparencyMask;
    int16_t absLayerMasks;
    int16_t absInvertedLayerMasks;
    int16_t absNonLayerPlanes;
    int16_t inPreDummyPlanes;
    int16_t inPostDummyPlanes;
    int16_t outPreDummyPlanes;
    int16_t outPostDummyPlanes;
    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;
    void* imageServicesProcs;
    void* propertyProcs;
    int16_t inTileHeight;
    int16_t inTileWidth;
    Point inTileOrigin;
    int16_t absTileHeight;
    int16_t absTileWidth;
    Point absTileOrigin;
    int16_t outTileHeight;
    int16_t outTileWidth;
    Point outTileOrigin;
    int16_t maskTileHeight;
    int16_t maskTileWidth;
    Point maskTileOrigin;
    void* descriptorParameters;
    void* errorString;
    void* channelPortProcs;
    void* documentInfo;
    void* sSPBasic;
    void* plugInRef;
    int32_t depth;
    void* iCCprofileData;
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;
};

#pragma pack(pop)

// Selector 0 hands this record, never a FilterRecord.
struct AboutRecord {
    // Sits at offset 0 here but at 188 or 216 in FilterRecord, so reading one record as the other
    // picks up the wrong pointer.
    PlatformData* platformData;
    void* sSPBasic;
    void* plugInRef;
    // Brings the 32-bit size to 12 + 244 = 256 bytes. With 8-byte pointers 24 + 244 = 268, which
    // alignment rounds up to 272.
    char reserved[244];
};

// An incomplete type is enough, since the map holds no more than a pointer to it.
struct PSPixelMask;

// Describes pixels to displayPixels without owning them: baseAddr points into a buffer that must
// outlive the call. The structure lies outside the packed region, so it has natural alignment,
// unlike FilterRecord.
struct PSPixelMap {
    int32_t version;
    VRect bounds;
    int32_t imageMode;
    int32_t rowBytes;
    // Step from one pixel to the next, while planeBytes is the step between planes of one pixel.
    // Interleaved three-plane data has 3 and 1.
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
    // version 1
    void* mat;
    // The preview starts from a zeroed map and leaves this null, so it shows its pixels without a
    // mask.
    PSPixelMask* masks;
    int32_t maskPhaseRow;
    int32_t maskPhaseCol;
};

// The entry point every filter module exports, undecorated, cdecl.
typedef void(PI_CDECL* PluginEntryProc)(int16_t selector, void* record, intptr_t* data, int16_t* result);

#if defined(_WIN32) && !defined(_WIN64)
// A real host fills the record by these offsets: one wrong field breaks
// every host while our own host still agrees with itself.
#define PIN(field, offset) static_assert(offsetof(FilterRecord, field) == (offset), #field)
PIN(serialNumber, 0);
PIN(abortProc, 4);
PIN(progressProc, 8);
PIN(parameters, 12);
PIN(imageSize, 16);
PIN(planes, 20);
PIN(filterRect, 22);
PIN(background, 30);
PIN(foreground, 36);
// foreground ends at 42, and the 4-byte boundary leaves a gap of two bytes before this field.
PIN(maxSpace, 44);
PIN(bufferSpace, 48);
PIN(inRect, 52);
PIN(inLoPlane, 60);
PIN(inHiPlane, 62);
PIN(outRect, 64);
PIN(outLoPlane, 72);
PIN(outHiPlane, 74);
PIN(inData, 76);
PIN(inRowBytes, 80);
PIN(outData, 84);
PIN(outRowBytes, 88);
PIN(isFloating, 92);
PIN(haveMask, 93);
PIN(autoMask, 94);
// Three one-byte flags end at 95; one byte of padding brings the rectangle to 96.
PIN(maskRect, 96);
PIN(maskData, 104);
PIN(maskRowBytes, 108);
PIN(hostSig, 120);
PIN(hostProc, 124);
PIN(imageMode, 128);
PIN(imageHRes, 132);
PIN(imageVRes, 136);
PIN(wholeSize, 144);
PIN(monitor, 148);
PIN(platformData, 188);
PIN(processEvent, 200);
PIN(displayPixels, 204);
PIN(handleProcs, 208);
PIN(filterCase, 216);
PIN(advanceState, 224);
PIN(supportsPadding, 237);
PIN(inputPadding, 238);
PIN(outputPadding, 240);
PIN(maskPadding, 242);
PIN(samplingSupport, 244);
PIN(inputRate, 248);
PIN(maskRate, 252);
PIN(colorServices, 256);
PIN(inLayerPlanes, 260);
// Pinning the first and last of the fifteen 16-bit counts fixes the run between them: 260 + 14 * 2
// = 288.
PIN(absNonLayerPlanes, 288);
PIN(inPreDummyPlanes, 290);
PIN(outPostDummyPlanes, 296);
PIN(inColumnBytes, 300);
PIN(outPlaneBytes, 312);
PIN(imageServicesProcs, 316);
PIN(propertyProcs, 320);
PIN(inTileHeight, 324);
PIN(maskTileOrigin, 352);
PIN(descriptorParameters, 356);
PIN(errorString, 360);
PIN(sSPBasic, 372);
PIN(plugInRef, 376);
PIN(depth, 380);
PIN(iCCprofileData, 384);
PIN(iCCprofileSize, 388);
PIN(canUseICCProfiles, 392);
static_assert(sizeof(FilterRecord) == 396, "FilterRecord: the plug-in reads nothing past 396");
static_assert(sizeof(AboutRecord) == 256, "AboutRecord");
static_assert(offsetof(PSPixelMap, baseAddr) == 36, "PSPixelMap");
static_assert(sizeof(PSPixelMap) == 56, "PSPixelMap version 1");
// The flags and 16-bit fields above sit side by side, so a wider Boolean would move the offsets
// after it; OSErr is the callbacks' return type.
static_assert(sizeof(Boolean) == 1 && sizeof(OSErr) == 2, "interface scalar sizes");
#undef PIN
#endif

#if defined(_WIN64)
// The 64-bit layout: 8-byte pointers in a record packed to 4, so most
// fields after `parameters` move. Hosts allocate more than we declare (608
// bytes in all); the plug-in reads nothing past canUseICCProfiles.
#define PIN(field, offset) static_assert(offsetof(FilterRecord, field) == (offset), #field)
// Packing to 4 puts this 8-byte pointer right after serialNumber; natural alignment would move it
// to 8.
PIN(abortProc, 4);
PIN(progressProc, 12);
PIN(parameters, 20);
PIN(imageSize, 28);
PIN(planes, 32);
PIN(filterRect, 34);
PIN(maxSpace, 56);
PIN(bufferSpace, 60);
PIN(inRect, 64);
PIN(inLoPlane, 72);
PIN(inHiPlane, 74);
PIN(outRect, 76);
PIN(outLoPlane, 84);
PIN(outHiPlane, 86);
PIN(inData, 88);
PIN(inRowBytes, 96);
PIN(outData, 100);
PIN(outRowBytes, 108);
PIN(isFloating, 112);
PIN(haveMask, 113);
PIN(maskRect, 116);
PIN(maskData, 124);
PIN(maskRowBytes, 132);
PIN(hostSig, 144);
PIN(hostProc, 148);
PIN(imageMode, 156);
PIN(imageHRes, 160);
PIN(wholeSize, 172);
PIN(monitor, 176);
PIN(platformData, 216);
PIN(processEvent, 240);
PIN(displayPixels, 248);
PIN(handleProcs, 256);
PIN(filterCase, 268);
PIN(advanceState, 280);
PIN(supportsPadding, 301);
PIN(inputPadding, 302);
PIN(outputPadding, 304);
PIN(maskPadding, 306);
PIN(inputRate, 312);
PIN(maskRate, 316);
PIN(colorServices, 320);
// Fifteen layer counts and four dummy-plane counts take 38 bytes from 328 to 366, then two bytes
// of padding follow.
PIN(inColumnBytes, 368);
PIN(imageServicesProcs, 384);
PIN(descriptorParameters, 432);
PIN(sSPBasic, 464);
PIN(depth, 480);
PIN(canUseICCProfiles, 496);
#undef PIN
// canUseICCProfiles starts at 496 and takes 4 bytes. Packing keeps the size at 500, where 8-byte
// alignment would round it up to a multiple of 8.
static_assert(sizeof(FilterRecord) == 500, "FilterRecord, 64-bit: the part the plug-in reads");
static_assert(sizeof(AboutRecord) == 272 && offsetof(AboutRecord, reserved) == 24, "AboutRecord, 64-bit");
// The fields before baseAddr end at 36, and natural alignment moves the 8-byte pointer to 40.
static_assert(offsetof(PSPixelMap, baseAddr) == 40 && sizeof(PSPixelMap) == 72, "PSPixelMap, 64-bit");
#endif
