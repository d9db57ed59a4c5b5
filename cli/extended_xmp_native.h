// Extended XMP of JPEG files: the part of a photo's XMP that does not fit
// one JPEG segment, kept in segments of its own (the Linux build).
#pragma once

#include <exiv2/exiv2.hpp>

#include <string>

// Adds the extension the main packet `xmp` points to, when the JPEG holds
// all of it, and drops the pointer; false (and `xmp` as it was) otherwise.
bool mergeExtendedXmp(const std::string& jpeg, Exiv2::XmpData& xmp);

// When `main` is too large for one JPEG segment, moves its largest
// properties out until it fits, points it at them, and returns them as
// the extension's packet; empty when it fits.
std::string splitExtendedXmp(Exiv2::XmpData& main);

// Puts the extension's packet into an encoded JPEG after its application
// segments.
void insertExtendedXmp(std::string& jpeg, const std::string& packet);
