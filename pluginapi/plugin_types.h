// Our declarations of the published filter plug-in interface: basic types,
// selectors, result codes and image modes. Written from the interface's
// documented binary layout; field types matter (Boolean is one byte, OSErr
// two), since a host fills the records by offset.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define PI_CDECL __cdecl
#else
#define PI_CDECL
#endif

typedef unsigned char Boolean;  // not C++ bool: one byte, nonzero = true
typedef int16_t OSErr;
typedef uint32_t OSType;  // 'abcd' = a<<24 | b<<16 | c<<8 | d
typedef int32_t Fixed;    // 16.16, 1.0 = 0x00010000
typedef void* Handle;     // opaque, pointer-sized
typedef void* Ptr;

struct Point {
    int16_t v;  // row first
    int16_t h;
};

// Right and bottom are one past the last column and row.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct VRect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

typedef unsigned char FilterColor[4];

struct PlugInMonitor {
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};

struct PlatformData {
    intptr_t hwnd;  // the host's main window; may be 0
};

constexpr Fixed kFixedOne = 0x00010000;

constexpr OSType makeOSType(char a, char b, char c, char d) {
    return static_cast<OSType>(static_cast<uint8_t>(a)) << 24 | static_cast<OSType>(static_cast<uint8_t>(b)) << 16 |
           static_cast<OSType>(static_cast<uint8_t>(c)) << 8 | static_cast<OSType>(static_cast<uint8_t>(d));
}

enum FilterSelector : int16_t {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr filterBadParameters = -30100;
constexpr OSErr filterBadMode = -30101;
constexpr OSErr errPlugInHostInsufficient = -30900;
constexpr OSErr errReportString = -30904;

enum ImageMode : int16_t {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    plugInModeRGBColor = 3,
    plugInModeCMYKColor = 4,
    plugInModeHSLColor = 5,
    plugInModeHSBColor = 6,
    plugInModeMultichannel = 7,
    plugInModeDuotone = 8,
    plugInModeLabColor = 9,
    plugInModeGray16 = 10,
    plugInModeRGB48 = 11,
    plugInModeLab48 = 12,
    plugInModeCMYK64 = 13,
    plugInModeDeepMultichannel = 14,
    plugInModeDuotone16 = 15,
};

// Padding values for inputPadding, outputPadding and maskPadding; 0..255 is
// a fill byte.
constexpr int16_t plugInWantsEdgeReplication = -1;
constexpr int16_t plugInDoesNotWantPadding = -2;
constexpr int16_t plugInWantsErrorOnBoundsException = -3;
