// The photo formats of today (WebP, AVIF, HEIF, JPEG XL) as the command's
// image reading and writing sees them: a picture with the metadata in the
// form exiv2 keeps it, like the other formats'.
#pragma once

#include <string>
#include <vector>

#include "cli/image_io.h"

// WebP, AVIF, HEIF or JPEG XL.
bool isPhotoFormat(ImageFormat format);

// Decodes a whole file of one of them into `file` (its picture, metadata
// and orientation). On failure `reason` says what is wrong with the data.
// `threads`: the threads the decoder may use (0: all cores).
bool decodePhotoFile(ImageFormat format, const std::string& bytes, ImageFile& file, std::string& reason,
                     int threads = 0);

// Encodes an upright picture with the metadata of `metadata` (as
// metadataForOutput made it; may be null). Names in `leftOut.cannotHold`
// what the format cannot carry.
bool encodePhotoFile(ImageFormat format, const Picture& picture, const ImageMetadata* metadata,
                     const EncodeSettings& settings, std::string& bytes, LeftOut& leftOut, std::string& reason);
