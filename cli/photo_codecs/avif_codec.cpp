// AVIF through libavif (dav1d or libgav1 decode, libaom encodes): 8, 10 and
// 12 bits, alpha, the colour profile, EXIF and XMP. The irot and imir boxes
// that turn the stored picture for viewing are read as the equivalent EXIF
// orientation, so the picture is turned upright as other formats' are; the
// output is stored upright and carries neither. Image sequences are refused.
#include <avif/avif.h>

#include <algorithm>
#include <thread>

#include "cli/photo_codecs/owned.h"
#include "cli/photo_codecs/photo_codecs.h"

namespace {

// A request of zero or less means one thread per hardware thread; hardware_concurrency may return
// 0 when it cannot tell, hence the floor of 1.
int threadCount(int asked) {
    return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// irot turns anticlockwise by angle x 90 degrees, then imir mirrors (mode 0:
// top and bottom exchanged, 1: left and right); as an EXIF orientation.
int orientationOfTransforms(const avifImage& image) {
    const int angle = (image.transformFlags & AVIF_TRANSFORM_IROT) ? image.irot.angle & 3 : 0;
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) ? image.imir.mode & 1 : -1;
    // Each table is indexed by the angle. Angle 1 alone gives 8, and with a left-right mirror 7. A
    // half turn mirrored left to right equals a plain top-bottom flip, so kLeftRight[2] and
    // kTopBottom[0] are both 4.
    static const int kNoMirror[4] = {1, 8, 3, 6}, kLeftRight[4] = {2, 7, 4, 5}, kTopBottom[4] = {4, 5, 2, 7};
    return mirror < 0 ? kNoMirror[angle] : mirror == 1 ? kLeftRight[angle] : kTopBottom[angle];
}

}  // namespace

// Works in stages, from the cheapest to the dearest: parse the boxes, refuse sequences and wrong
// sizes, decode, convert to RGB, then copy the metadata. A conversion that fails returns false
// with picture already sized, so callers must not use it then.
bool decodeAvif(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads) {
    Owned<avifDecoder, avifDecoderDestroy> decoder(avifDecoderCreate());
    if (!decoder) {
        reason = "out of memory";
        return false;
    }
    decoder->maxThreads = threadCount(threads);
    decoder->strictFlags = AVIF_STRICT_DISABLED;  // as other readers, take files with small faults of form
    // The decoder reads straight from the bytes of file, which must stay unchanged until decoding
    // is done.
    avifResult result =
        avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(file.data()), file.size());
    if (result == AVIF_RESULT_OK) result = avifDecoderParse(decoder.get());
    if (result != AVIF_RESULT_OK) {
        reason = std::string("the file is damaged or not a still AVIF picture (") + avifResultToString(result) + ")";
        return false;
    }
    if (decoder->imageCount > 1) {
        reason = "it is an AVIF image sequence (" + std::to_string(decoder->imageCount) +
                 " pictures); save the one to flare as a still picture first";
        return false;
    }
    const avifImage& header = *decoder->image;
    // Parsing has filled in the stated size but decoded nothing yet, so a picture of unacceptable
    // size is refused before its planes are allocated.
    if (!checkPictureSize(static_cast<long>(header.width), static_cast<long>(header.height), reason)) return false;
    result = avifDecoderNextImage(decoder.get());
    if (result != AVIF_RESULT_OK) {
        reason = std::string("the image data is damaged or cut short (") + avifResultToString(result) + ")";
        return false;
    }
    const avifImage& image = *decoder->image;
    // The buffers below are sized from the decoded image, so its own dimensions are checked too,
    // not just those of the header.
    if (!checkPictureSize(static_cast<long>(image.width), static_cast<long>(image.height), reason)) return false;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    const bool alpha = image.alphaPlane != nullptr;
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.depth = image.depth > 8 ? image.depth : 8;
    picture.width = static_cast<int32_t>(image.width);
    picture.height = static_cast<int32_t>(image.height);
    picture.channels = alpha ? 4 : 3;
    // The cast comes first so that the whole product is computed in size_t and not in 32 bits.
    const size_t samples = static_cast<size_t>(picture.width) * picture.height * picture.channels;
    if (rgb.depth == 8) {
        picture.bits = 8;
        picture.samples8.assign(samples, 0);
        rgb.pixels = picture.samples8.data();
        rgb.rowBytes = static_cast<uint32_t>(picture.width * picture.channels);
    } else {
        picture.bits = 16;
        picture.sourceBits = static_cast<int>(rgb.depth);
        picture.samples16.assign(samples, 0);
        // Above 8 bits libavif writes each sample as a native 16-bit integer, so it can fill the
        // vector directly; rows are packed without padding, at two bytes a sample.
        rgb.pixels = reinterpret_cast<uint8_t*>(picture.samples16.data());
        rgb.rowBytes = static_cast<uint32_t>(picture.width * picture.channels * 2);
    }
    result = avifImageYUVToRGB(&image, &rgb);
    if (result != AVIF_RESULT_OK) {
        reason = std::string("libavif cannot turn its colours into RGB (") + avifResultToString(result) + ")";
        return false;
    }
    // libavif leaves the values in the low bits, 0 to 1023 for 10-bit samples, while Picture holds
    // deep samples at 16-bit scale. sourceBits keeps the original depth, which encodeAvif uses to
    // choose its own.
    if (picture.bits == 16)
        for (uint16_t& s : picture.samples16) s = widenSample(s, picture.sourceBits);
    metadata.icc.assign(image.icc.data, image.icc.data + image.icc.size);
    metadata.exif = tiffStructureOfExif(image.exif.data, image.exif.size);
    metadata.xmp.assign(reinterpret_cast<const char*>(image.xmp.data), image.xmp.size);
    // The pixels are left as stored; only the turn is reported, and it comes from the boxes, not
    // from the EXIF data.
    metadata.orientation = orientationOfTransforms(image);
    return true;
}

bool encodeAvif(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
                std::string& out, LeftOut& leftOut, std::string& reason) {
    // 16-bit pictures are stored with 12 bits, AVIF's deepest; a picture
    // read from 10 bits goes back to 10.
    const int depth = picture.bits == 8 ? 8 : picture.sourceBits == 10 ? 10 : 12;
    // A loss of depth is noted in leftOut and does not fail the encoding. Samples read from 12
    // bits or fewer are not reported; a sourceBits of 0 is treated as full 16-bit data.
    if (picture.bits == 16 && (picture.sourceBits == 0 || picture.sourceBits > 12))
        leftOut.cannotHold.push_back("16-bit samples (written with 12 bits)");
    // 4:4:4 chroma for lossless and high qualities, as for JPEG; 4:2:0 below.
    const avifPixelFormat layout =
        options.lossless || options.quality >= 90 ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420;
    Owned<avifImage, avifImageDestroy> image(
        avifImageCreate(static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height),
                        static_cast<uint32_t>(depth), layout));
    if (!image) {
        reason = "out of memory";
        return false;
    }
    image->yuvRange = AVIF_RANGE_FULL;
    // The identity matrix stores the RGB planes themselves, so no colour conversion rounds them.
    // It needs unsubsampled chroma, which the layout chosen above gives for lossless, and full
    // range keeps every level distinct.
    if (options.lossless) image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
    if (!metadata.icc.empty()) avifImageSetProfileICC(image.get(), metadata.icc.data(), metadata.icc.size());
    if (!metadata.exif.empty()) avifImageSetMetadataExif(image.get(), metadata.exif.data(), metadata.exif.size());
    if (!metadata.xmp.empty())
        avifImageSetMetadataXMP(image.get(), reinterpret_cast<const uint8_t*>(metadata.xmp.data()), metadata.xmp.size());
    // Must follow the EXIF call, since libavif may set these flags from the orientation it finds
    // there.
    image->transformFlags = AVIF_TRANSFORM_NONE;  // stored upright, whatever the EXIF data said

    avifRGBImage rgb;
    // The defaults take the depth from the image, so rgb.depth already equals depth and the buffer
    // chosen below has to match it.
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = picture.channels == 4 ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    // Declared outside the branch because rgb.pixels points into it until the conversion to YUV
    // has run.
    std::vector<uint16_t> narrowed;
    if (depth == 8) {
        // The cast only satisfies the field's type; the conversion to YUV reads these pixels and
        // does not write them.
        rgb.pixels = const_cast<uint8_t*>(picture.samples8.data());
        rgb.rowBytes = static_cast<uint32_t>(picture.width * picture.channels);
    } else {
        narrowed.resize(picture.samples16.size());
        for (size_t i = 0; i < narrowed.size(); ++i) narrowed[i] = narrowSample(picture.samples16[i], depth);
        rgb.pixels = reinterpret_cast<uint8_t*>(narrowed.data());
        rgb.rowBytes = static_cast<uint32_t>(picture.width * picture.channels * 2);
    }
    avifResult result = avifImageRGBToYUV(image.get(), &rgb);
    if (result != AVIF_RESULT_OK) {
        reason = std::string("libavif cannot turn the colours into YUV (") + avifResultToString(result) + ")";
        return false;
    }
    Owned<avifEncoder, avifEncoderDestroy> encoder(avifEncoderCreate());
    if (!encoder) {
        reason = "out of memory";
        return false;
    }
    encoder->maxThreads = threadCount(options.threads);
    // Quantizers run from 0, the finest, to 63, the coarsest, opposite to quality: quality 90
    // gives 10 * 63 / 100 = 6, and quality 50 gives 31. The clamp covers qualities outside 0 to
    // 100.
    const int quantizer =
        options.lossless ? AVIF_QUANTIZER_LOSSLESS : std::clamp((100 - options.quality) * 63 / 100, 0, 63);
    encoder->minQuantizer = encoder->maxQuantizer = quantizer;
    // Alpha gets half the quantizer of the colours, so its edges are kept more finely: 6 becomes
    // 3.
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = options.lossless ? AVIF_QUANTIZER_LOSSLESS : quantizer / 2;
    avifRWData written = AVIF_DATA_EMPTY;
    result = avifEncoderWrite(encoder.get(), image.get(), &written);
    if (result != AVIF_RESULT_OK) {
        reason = std::string("libavif failed to encode the picture (") + avifResultToString(result) + ")";
        // The buffer belongs to this function whatever the result, so it is freed on failure as
        // well.
        avifRWDataFree(&written);
        return false;
    }
    // The bytes are copied before libavif's buffer is freed; out is left untouched on every
    // failing path.
    out.assign(reinterpret_cast<const char*>(written.data), written.size);
    avifRWDataFree(&written);
    return true;
}
