// Float-to-integer conversions that stay defined for any value a stored
// element can carry (huge, infinite or NaN fields from a preset file or a
// host's block). Inside the int32 range each is the plain truncation
// towards zero that the engine uses everywhere.
#pragma once

#include <cstdint>

// Out-of-range values and NaN give INT32_MIN: what the SSE2 conversion
// gives in every build, without undefined behaviour.
inline int32_t truncToInt32(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;
}

// For coordinates and offsets: values beyond +-2^29 (NaN goes to the low
// end) are pinned there. They lie far outside any render area, and sums,
// differences and doubles of two of them cannot overflow.
inline int32_t truncPinned(double value) {
    constexpr double kLimit = 536870912.0;
    if (value > -kLimit && value < kLimit) return static_cast<int32_t>(value);
    return value >= kLimit ? 536870912 : -536870912;
}

// For 16-bit amplitudes, counts, widths and radii: beyond the 16-bit range
// the value saturates instead of wrapping, so a very bright element stays
// bright rather than turning dark. NaN gives 0.
inline int16_t truncTo16(double value) {
    if (!(value > -32769.0)) return value == value ? int16_t(-32768) : int16_t(0);
    if (!(value < 32768.0)) return 32767;
    return static_cast<int16_t>(value);
}
