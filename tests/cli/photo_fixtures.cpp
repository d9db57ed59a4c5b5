/*
 * Turns fixture samples and optional metadata into image files by calling the codec libraries
 * directly. Each writer packs the samples into the layout its library expects, attaches the
 * profile, EXIF and XMP that are not empty, encodes, and reports failure as false. WebP, AVIF and
 * JPEG XL are built in memory and then saved through one shared helper, while libheif writes its
 * own file. The EXIF and XMP builders make the bytes that callers put into the metadata passed to
 * the writers.
 */
#include "tests/cli/photo_fixtures.h"

#include <avif/avif.h>
#include <exiv2/exiv2.hpp>
#include <jxl/encode.h>
#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <fstream>

namespace {

// A stream that could not be opened stays failed through the write, so the one test at the end
// covers both opening and writing.
bool writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Keeps the low byte of each sample, so the values have to lie in 0 to 255 already; a 16-bit
// sample would lose its high byte instead of being scaled.
std::vector<uint8_t> eightBitSamples(const FixtureImage& image) {
    return std::vector<uint8_t>(image.samples.begin(), image.samples.end());
}

}  // namespace

// Exiv2 parses each text as the type that belongs to its key, so the values must be in the form it
// reads for that tag.
std::vector<uint8_t> exifFixtureBytes(const std::map<std::string, std::string>& tags) {
    Exiv2::ExifData exif;
    for (const auto& [key, value] : tags) exif[key] = value;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

std::string xmpFixturePacket(const std::map<std::string, std::string>& values) {
    Exiv2::XmpData xmp;
    for (const auto& [key, value] : values) xmp[key] = value;
    std::string packet;
    Exiv2::XmpParser::encode(packet, xmp);
    return packet;
}

bool writeWebpFixture(const std::string& path, const FixtureImage& image, bool lossless,
                      const PhotoFixtureMetadata& metadata) {
    const std::vector<uint8_t> samples = eightBitSamples(image);
    const int stride = image.width * image.channels;
    uint8_t* encoded = nullptr;
    size_t size = 0;
    if (image.channels == 4)
        size = lossless ? WebPEncodeLosslessRGBA(samples.data(), image.width, image.height, stride, &encoded)
                        : WebPEncodeRGBA(samples.data(), image.width, image.height, stride, 95, &encoded);
    else
        size = lossless ? WebPEncodeLosslessRGB(samples.data(), image.width, image.height, stride, &encoded)
                        : WebPEncodeRGB(samples.data(), image.width, image.height, stride, 95, &encoded);
    // The encoders return a size of 0 on failure, and there is then nothing to wrap in a
    // container.
    if (size == 0) return false;
    WebPData plain = {encoded, size};
    // The 1 asks the mux to copy the data, which is why the encoder's buffer can be freed on the
    // next line.
    WebPMux* mux = WebPMuxCreate(&plain, 1);
    WebPFree(encoded);
    if (!mux) return false;
    // Empty metadata counts as success and adds no chunk. The name must be four characters long,
    // hence the space that ends "XMP " below.
    const auto chunk = [&](const char* fourcc, const void* data, size_t length) {
        WebPData bytes = {static_cast<const uint8_t*>(data), length};
        return length == 0 || WebPMuxSetChunk(mux, fourcc, &bytes, 1) == WEBP_MUX_OK;
    };
    bool ok = chunk("ICCP", metadata.icc.data(), metadata.icc.size()) &&
              chunk("EXIF", metadata.exif.data(), metadata.exif.size()) &&
              chunk("XMP ", metadata.xmp.data(), metadata.xmp.size());
    // Starts out empty so that clearing it is valid even when a failed chunk kept the assembly
    // from running.
    WebPData whole = {nullptr, 0};
    ok = ok && WebPMuxAssemble(mux, &whole) == WEBP_MUX_OK && writeFile(path, whole.bytes, whole.size);
    WebPDataClear(&whole);
    WebPMuxDelete(mux);
    return ok;
}

bool writeAvifFixture(const std::string& path, const FixtureImage& image, int depth, const PhotoFixtureMetadata& metadata,
                      int rotation, int mirror) {
    avifImage* avif = avifImageCreate(image.width, image.height, depth, AVIF_PIXEL_FORMAT_YUV444);
    // Full range, the identity matrix and 4:4:4 planes let the RGB values go into the planes as
    // they are. Another matrix or subsampled colour would round them, and the file would no longer
    // be lossless.
    avif->yuvRange = AVIF_RANGE_FULL;
    avif->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
    if (!metadata.icc.empty()) avifImageSetProfileICC(avif, metadata.icc.data(), metadata.icc.size());
    if (!metadata.exif.empty()) avifImageSetMetadataExif(avif, metadata.exif.data(), metadata.exif.size());
    if (!metadata.xmp.empty())
        avifImageSetMetadataXMP(avif, reinterpret_cast<const uint8_t*>(metadata.xmp.data()), metadata.xmp.size());
    // Reset after the EXIF is attached, so that the rotation and mirror arguments alone decide
    // which transforms are flagged.
    avif->transformFlags = AVIF_TRANSFORM_NONE;
    // A rotation of 0 still sets the irot flag, with no turn; a negative value leaves the flag
    // out. The mirror below works the same way, where 0 is a real mode.
    if (rotation >= 0) {
        avif->transformFlags |= AVIF_TRANSFORM_IROT;
        avif->irot.angle = static_cast<uint8_t>(rotation);
    }
    if (mirror >= 0) {
        avif->transformFlags |= AVIF_TRANSFORM_IMIR;
        avif->imir.mode = static_cast<uint8_t>(mirror);
    }
    avifRGBImage rgb;
    // The defaults take size and depth from the AVIF image, so that image has to be set up first;
    // the format is then chosen to match the fixture's channels.
    avifRGBImageSetDefaults(&rgb, avif);
    rgb.format = image.channels == 4 ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    // Both buffers are declared outside the branches because rgb.pixels points into one of them
    // until the conversion to YUV has run.
    std::vector<uint8_t> eight;
    std::vector<uint16_t> deep;
    if (depth == 8) {
        eight = eightBitSamples(image);
        rgb.pixels = eight.data();
        rgb.rowBytes = image.width * image.channels;
    } else {
        // A 16-bit sample keeps its top bits: at depth 10 it is shifted by 6, so 65535 becomes
        // 1023. Samples of other fixtures pass unchanged and must already fit the depth.
        for (uint16_t s : image.samples) deep.push_back(static_cast<uint16_t>(image.bits == 16 ? s >> (16 - depth) : s));
        rgb.pixels = reinterpret_cast<uint8_t*>(deep.data());
        rgb.rowBytes = image.width * image.channels * 2;
    }
    avifEncoder* encoder = avifEncoderCreate();
    // Colour and alpha have separate quantizers, and both need the lossless setting for exact
    // samples.
    encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
    encoder->speed = AVIF_SPEED_FASTEST;
    avifRWData out = AVIF_DATA_EMPTY;
    // The conversion fills the planes that the encoder reads, so it comes first; a failure at any
    // step skips the rest, and the cleanup below runs either way.
    const bool ok = avifImageRGBToYUV(avif, &rgb) == AVIF_RESULT_OK && avifEncoderWrite(encoder, avif, &out) == AVIF_RESULT_OK &&
                    writeFile(path, out.data, out.size);
    avifRWDataFree(&out);
    avifEncoderDestroy(encoder);
    avifImageDestroy(avif);
    return ok;
}

bool writeHeifFixture(const std::string& path, const FixtureImage& image, int depth, const PhotoFixtureMetadata& metadata,
                      int orientation) {
    heif_init(nullptr);
    const bool alpha = image.channels == 4;
    // Above 8 bits a sample takes two bytes, low byte first, and the loop below writes its bytes
    // in that order.
    const heif_chroma chroma = depth > 8 ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                         : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* picture = nullptr;
    heif_image_create(image.width, image.height, heif_colorspace_RGB, chroma, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, image.width, image.height, depth);
    int stride = 0;
    // The library chooses the stride, which can be larger than the row's own bytes, so rows are
    // found by y * stride and not by packing them end to end.
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    const size_t rowSamples = static_cast<size_t>(image.width) * image.channels;
    for (int y = 0; y < image.height; ++y)
        for (size_t i = 0; i < rowSamples; ++i) {
            const uint16_t s = image.samples[y * rowSamples + i];
            if (depth == 8) {
                plane[y * stride + i] = static_cast<uint8_t>(s);
            } else {
                // At depth 10 a sample of 65535 becomes 1023, stored as the bytes 0xFF and 0x03.
                const uint16_t v = static_cast<uint16_t>(image.bits == 16 ? s >> (16 - depth) : s);
                plane[y * stride + 2 * i] = static_cast<uint8_t>(v);
                plane[y * stride + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    // The profile belongs to the picture, so it is set before encoding. EXIF and XMP attach to the
    // handle that encoding returns, and so come after it but before the file is written.
    if (!metadata.icc.empty()) heif_image_set_raw_color_profile(picture, "prof", metadata.icc.data(), metadata.icc.size());
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The enumeration uses the EXIF numbers 1 to 8, so the argument can be cast directly.
    options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* handle = nullptr;
    bool ok = heif_context_encode_image(context, picture, encoder, options, &handle).code == heif_error_Ok;
    if (ok && !metadata.exif.empty())
        ok = heif_context_add_exif_metadata(context, handle, metadata.exif.data(), static_cast<int>(metadata.exif.size())).code ==
             heif_error_Ok;
    if (ok && !metadata.xmp.empty())
        ok = heif_context_add_XMP_metadata(context, handle, metadata.xmp.data(), static_cast<int>(metadata.xmp.size())).code ==
             heif_error_Ok;
    ok = ok && heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_context_free(context);
    heif_image_release(picture);
    return ok;
}

bool writeJxlFixture(const std::string& path, const FixtureImage& image, const PhotoFixtureMetadata& metadata) {
    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    const bool alpha = image.channels == 2 || image.channels == 4;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = image.width;
    info.ysize = image.height;
    info.bits_per_sample = image.bits;
    // One or two channels mean grey and three or four mean RGB; the alpha of 2 and 4 is counted
    // apart, as an extra channel.
    info.num_color_channels = image.channels <= 2 ? 1 : 3;
    info.num_extra_channels = alpha ? 1 : 0;
    info.alpha_bits = alpha ? image.bits : 0;
    // Keeps the samples in their own colour space; the codec's internal one would not give them
    // back exactly.
    info.uses_original_profile = JXL_TRUE;
    const bool boxes = !metadata.exif.empty() || !metadata.xmp.empty();
    // Metadata boxes need the container format. Without any, the file stays a bare codestream.
    bool ok = JxlEncoderUseContainer(encoder, boxes ? JXL_TRUE : JXL_FALSE) == JXL_ENC_SUCCESS &&
              JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS;
    if (ok && alpha) {
        JxlExtraChannelInfo channel;
        JxlEncoderInitExtraChannelInfo(JXL_CHANNEL_ALPHA, &channel);
        channel.bits_per_sample = image.bits;
        ok = JxlEncoderSetExtraChannelInfo(encoder, 0, &channel) == JXL_ENC_SUCCESS;
    }
    // The colour description follows the basic info, which fixes the number of colour channels:
    // either the given profile, or sRGB in its grey or RGB form.
    if (ok && !metadata.icc.empty()) {
        ok = JxlEncoderSetICCProfile(encoder, metadata.icc.data(), metadata.icc.size()) == JXL_ENC_SUCCESS;
    } else if (ok) {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, info.num_color_channels == 1);
        ok = JxlEncoderSetColorEncoding(encoder, &srgb) == JXL_ENC_SUCCESS;
    }
    if (ok && boxes) {
        ok = JxlEncoderUseBoxes(encoder) == JXL_ENC_SUCCESS;
        // The Exif box begins with a four-byte offset to the TIFF structure; four zeros mean that
        // it follows at once.
        std::vector<uint8_t> exif(4, 0);
        exif.insert(exif.end(), metadata.exif.begin(), metadata.exif.end());
        if (ok && !metadata.exif.empty()) ok = JxlEncoderAddBox(encoder, "Exif", exif.data(), exif.size(), JXL_FALSE) == JXL_ENC_SUCCESS;
        if (ok && !metadata.xmp.empty())
            ok = JxlEncoderAddBox(encoder, "xml ", reinterpret_cast<const uint8_t*>(metadata.xmp.data()), metadata.xmp.size(),
                                  JXL_TRUE) == JXL_ENC_SUCCESS;
        JxlEncoderCloseBoxes(encoder);
    }
    // The settings belong to the encoder and are freed with it.
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    JxlEncoderSetFrameLossless(settings, JXL_TRUE);
    JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, 1);
    const JxlPixelFormat format = {static_cast<uint32_t>(image.channels), image.bits == 16 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8,
                                   JXL_NATIVE_ENDIAN, 0};
    std::vector<uint8_t> eight = eightBitSamples(image);
    const void* pixels = image.bits == 16 ? static_cast<const void*>(image.samples.data()) : eight.data();
    // The size is in bytes: the sample count times 1 for 8 bits or 2 for 16.
    const size_t size = image.samples.size() * (image.bits / 8);
    ok = ok && JxlEncoderAddImageFrame(settings, &format, pixels, size) == JXL_ENC_SUCCESS;
    // Tells the encoder that no more frames or boxes will come, so that the loop below can reach
    // its final success status.
    JxlEncoderCloseInput(encoder);
    std::vector<uint8_t> out(1 << 16);
    size_t used = 0;
    // Collects the output in a buffer that doubles when full, from 65536 to 131072 bytes and so
    // on. The write position is worked out anew on each pass because resizing may move the buffer.
    // Any status other than success or a request for room ends the loop as a failure.
    while (ok) {
        uint8_t* next = out.data() + used;
        size_t room = out.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &room);
        used = out.size() - room;
        if (status == JXL_ENC_SUCCESS) break;
        ok = status == JXL_ENC_NEED_MORE_OUTPUT;
        out.resize(out.size() * 2);
    }
    JxlEncoderDestroy(encoder);
    return ok && writeFile(path, out.data(), used);
}
