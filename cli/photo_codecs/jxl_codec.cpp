// JPEG XL through libjxl: 8 and 16 bits (other depths and float samples
// come out as 16 bits), grey and RGB, alpha, the colour profile and the Exif
// and "xml " boxes of the container. The codestream's own orientation is
// applied by the decoder, so the picture comes out upright (a JPEG XL
// file's EXIF orientation is not applied again).
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cli/photo_codecs/owned.h"
#include "cli/photo_codecs/photo_codecs.h"

namespace {

using Runner = Owned<void, JxlThreadParallelRunnerDestroy>;

Runner makeRunner(int threads) {
    const size_t workers = threads > 0 ? static_cast<size_t>(threads) : JxlThreadParallelRunnerDefaultNumWorkerThreads();
    return Runner(JxlThreadParallelRunnerCreate(nullptr, std::max<size_t>(1, workers)));
}

// Whether the decoded pixels are plain sRGB, which needs no profile in the
// output (most JPEG XL files say so with a few bits instead of a profile).
bool isPlainSrgb(const JxlDecoder* decoder) {
    JxlColorEncoding c;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &c) != JXL_DEC_SUCCESS)
        return false;
    return (c.color_space == JXL_COLOR_SPACE_RGB || c.color_space == JXL_COLOR_SPACE_GRAY) &&
           c.white_point == JXL_WHITE_POINT_D65 && (c.color_space == JXL_COLOR_SPACE_GRAY || c.primaries == JXL_PRIMARIES_SRGB) &&
           c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// cjxl's mapping of a JPEG-like quality to the butteraugli distance.
float distanceOfQuality(int quality) {
    if (quality >= 30) return 0.1f + static_cast<float>(100 - quality) * 0.09f;
    return 6.4f + static_cast<float>(std::pow(2.5, (30 - quality) / 5.0)) / 6.25f;
}

}  // namespace

bool decodeJxl(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads) {
    Owned<JxlDecoder, JxlDecoderDestroy> decoder(JxlDecoderCreate(nullptr));
    Runner runner = makeRunner(threads);
    if (!decoder || !runner) {
        reason = "out of memory";
        return false;
    }
    JxlDecoder* d = decoder.get();
    if (JxlDecoderSubscribeEvents(d, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(d, JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS) {
        reason = "libjxl cannot be set up";
        return false;
    }
    JxlDecoderSetDecompressBoxes(d, JXL_TRUE);
    JxlDecoderSetInput(d, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    JxlDecoderCloseInput(d);
    JxlBasicInfo info = {};
    JxlPixelFormat format = {3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    bool grey = false, haveImage = false;
    std::vector<uint8_t> greyPixels;  // grey files' samples, widened to RGB at the end
    std::vector<uint8_t> box;
    std::vector<uint8_t>* boxTarget = nullptr;  // the metadata the current box fills
    std::vector<uint8_t> exifBox, xmpBox;
    const auto finishBox = [&]() {
        if (!boxTarget) return;
        box.resize(box.size() - JxlDecoderReleaseBoxBuffer(d));
        if (boxTarget->empty()) *boxTarget = box;
        boxTarget = nullptr;
    };
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(d);
        if (status == JXL_DEC_ERROR || status == JXL_DEC_NEED_MORE_INPUT) {
            if (haveImage && status == JXL_DEC_NEED_MORE_INPUT) break;  // a box after the image is cut short
            reason = status == JXL_DEC_ERROR ? "the file is damaged or cut short" : "the file is cut short";
            return false;
        }
        if (status == JXL_DEC_SUCCESS) break;
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(d, &info) != JXL_DEC_SUCCESS) {
                reason = "its header cannot be read";
                return false;
            }
            if (info.have_animation) {
                reason = "it is an animated JPEG XL file; save the frame to flare as a still picture first";
                return false;
            }
            if (!checkPictureSize(info.xsize, info.ysize, reason)) return false;
            grey = info.num_color_channels == 1;
            const bool alpha = info.alpha_bits > 0;
            format.num_channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
            format.data_type = info.bits_per_sample > 8 || info.exponent_bits_per_sample > 0 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
            picture.channels = alpha ? 4 : 3;
            picture.bits = format.data_type == JXL_TYPE_UINT16 ? 16 : 8;
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            // Pixels kept in the file's own colours come with its own profile,
            // byte for byte; lossy (XYB) ones come out in the space libjxl names.
            const JxlColorProfileTarget target =
                info.uses_original_profile ? JXL_COLOR_PROFILE_TARGET_ORIGINAL : JXL_COLOR_PROFILE_TARGET_DATA;
            size_t size = 0;
            if (!isPlainSrgb(d) && JxlDecoderGetICCProfileSize(d, nullptr, target, &size) == JXL_DEC_SUCCESS && size > 0) {
                metadata.icc.resize(size);
                if (JxlDecoderGetColorAsICCProfile(d, nullptr, target, metadata.icc.data(), size) != JXL_DEC_SUCCESS)
                    metadata.icc.clear();
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t size = 0;
            if (JxlDecoderImageOutBufferSize(d, &format, &size) != JXL_DEC_SUCCESS) {
                reason = "libjxl cannot give the pixels";
                return false;
            }
            // The decoder turns the picture upright: its sides may swap.
            const bool swapped = info.orientation >= JXL_ORIENT_TRANSPOSE;
            picture.width = static_cast<int32_t>(swapped ? info.ysize : info.xsize);
            picture.height = static_cast<int32_t>(swapped ? info.xsize : info.ysize);
            const size_t bytesPerSample = picture.bits / 8;
            if (size != static_cast<size_t>(picture.width) * picture.height * format.num_channels * bytesPerSample) {
                reason = "libjxl gives the pixels in an unexpected layout";
                return false;
            }
            void* buffer = nullptr;
            if (grey) {
                greyPixels.assign(size, 0);
                buffer = greyPixels.data();
            } else if (picture.bits == 16) {
                picture.samples16.assign(size / 2, 0);
                buffer = picture.samples16.data();
            } else {
                picture.samples8.assign(size, 0);
                buffer = picture.samples8.data();
            }
            if (JxlDecoderSetImageOutBuffer(d, &format, buffer, size) != JXL_DEC_SUCCESS) {
                reason = "libjxl cannot give the pixels";
                return false;
            }
        } else if (status == JXL_DEC_FULL_IMAGE) {
            haveImage = true;
        } else if (status == JXL_DEC_BOX) {
            finishBox();
            JxlBoxType type;
            if (JxlDecoderGetBoxType(d, type, JXL_TRUE) != JXL_DEC_SUCCESS) continue;
            if (std::memcmp(type, "Exif", 4) == 0) boxTarget = &exifBox;
            else if (std::memcmp(type, "xml ", 4) == 0) boxTarget = &xmpBox;
            if (boxTarget) {
                box.assign(1 << 16, 0);
                JxlDecoderSetBoxBuffer(d, box.data(), box.size());
            }
        } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
            const size_t used = box.size() - JxlDecoderReleaseBoxBuffer(d);
            if (box.size() >= (size_t(64) << 20)) {  // no metadata box is this large: leave it out
                boxTarget = nullptr;
                continue;
            }
            box.resize(box.size() * 2);
            JxlDecoderSetBoxBuffer(d, box.data() + used, box.size() - used);
        }
    }
    finishBox();
    if (!haveImage) {
        reason = "the file holds no picture";
        return false;
    }
    if (grey) {
        // Grey (and grey with alpha) to RGB (and RGBA), as for every format.
        const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
        const int in = format.num_channels, out = picture.channels;
        const auto widen = [&](auto* src, auto& dst) {
            dst.resize(pixels * out);
            for (size_t i = 0; i < pixels; ++i) {
                for (int c = 0; c < 3; ++c) dst[i * out + c] = src[i * in];
                if (out == 4) dst[i * out + 3] = src[i * in + 1];
            }
        };
        if (picture.bits == 16) widen(reinterpret_cast<const uint16_t*>(greyPixels.data()), picture.samples16);
        else widen(greyPixels.data(), picture.samples8);
    }
    metadata.exif = tiffStructureOfExif(exifBox.data(), exifBox.size());
    metadata.xmp.assign(xmpBox.begin(), xmpBox.end());
    metadata.orientation = 1;
    return true;
}

bool encodeJxl(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
               std::string& out, LeftOut& leftOut, std::string& reason) {
    Owned<JxlEncoder, JxlEncoderDestroy> encoder(JxlEncoderCreate(nullptr));
    Runner runner = makeRunner(options.threads);
    if (!encoder || !runner) {
        reason = "out of memory";
        return false;
    }
    JxlEncoder* e = encoder.get();
    const bool alpha = picture.channels == 4;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(picture.width);
    info.ysize = static_cast<uint32_t>(picture.height);
    info.bits_per_sample = static_cast<uint32_t>(picture.bits);
    info.num_color_channels = 3;
    info.num_extra_channels = alpha ? 1 : 0;
    info.alpha_bits = alpha ? info.bits_per_sample : 0;
    // Lossy pictures go through XYB, JPEG XL's own colour space, unless they
    // carry a profile: read back, XYB comes out in a profile libjxl makes up,
    // and the photo's own profile is to stay byte for byte.
    info.uses_original_profile = options.lossless || !metadata.icc.empty() ? JXL_TRUE : JXL_FALSE;
    bool ok = JxlEncoderSetParallelRunner(e, JxlThreadParallelRunner, runner.get()) == JXL_ENC_SUCCESS &&
              JxlEncoderUseContainer(e, JXL_TRUE) == JXL_ENC_SUCCESS && JxlEncoderSetBasicInfo(e, &info) == JXL_ENC_SUCCESS;
    if (ok && alpha) {
        JxlExtraChannelInfo channel;
        JxlEncoderInitExtraChannelInfo(JXL_CHANNEL_ALPHA, &channel);
        channel.bits_per_sample = info.bits_per_sample;
        ok = JxlEncoderSetExtraChannelInfo(e, 0, &channel) == JXL_ENC_SUCCESS;
    }
    if (ok && !metadata.icc.empty()) {
        if (JxlEncoderSetICCProfile(e, metadata.icc.data(), metadata.icc.size()) != JXL_ENC_SUCCESS) {
            // A profile other readers took but libjxl refuses: the picture
            // is written in sRGB without it, and that is named.
            EmbeddedMetadata withoutProfile = metadata;
            withoutProfile.icc.clear();
            leftOut.cannotHold.push_back("the colour profile (libjxl refuses it)");
            return encodeJxl(picture, withoutProfile, options, out, leftOut, reason);
        }
    } else if (ok) {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
        ok = JxlEncoderSetColorEncoding(e, &srgb) == JXL_ENC_SUCCESS;
    }
    if (ok && (!metadata.exif.empty() || !metadata.xmp.empty())) {
        ok = JxlEncoderUseBoxes(e) == JXL_ENC_SUCCESS;
        if (ok && !metadata.exif.empty()) {
            std::vector<uint8_t> exif(4, 0);  // the offset of the TIFF header: right after these 4 bytes
            exif.insert(exif.end(), metadata.exif.begin(), metadata.exif.end());
            ok = JxlEncoderAddBox(e, "Exif", exif.data(), exif.size(), JXL_FALSE) == JXL_ENC_SUCCESS;
        }
        if (ok && !metadata.xmp.empty())
            ok = JxlEncoderAddBox(e, "xml ", reinterpret_cast<const uint8_t*>(metadata.xmp.data()), metadata.xmp.size(),
                                  JXL_FALSE) == JXL_ENC_SUCCESS;
        if (ok) JxlEncoderCloseBoxes(e);
    }
    JxlEncoderFrameSettings* settings = ok ? JxlEncoderFrameSettingsCreate(e, nullptr) : nullptr;
    if (settings) {
        if (options.lossless) ok = JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS;
        else ok = JxlEncoderSetFrameDistance(settings, distanceOfQuality(options.quality)) == JXL_ENC_SUCCESS;
    }
    const JxlPixelFormat format = {static_cast<uint32_t>(picture.channels),
                                   picture.bits == 16 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    const void* pixels = picture.bits == 16 ? static_cast<const void*>(picture.samples16.data())
                                            : static_cast<const void*>(picture.samples8.data());
    const size_t size = picture.bits == 16 ? picture.samples16.size() * 2 : picture.samples8.size();
    ok = ok && settings && JxlEncoderAddImageFrame(settings, &format, pixels, size) == JXL_ENC_SUCCESS;
    if (!ok) {
        reason = "libjxl cannot take the picture";
        return false;
    }
    JxlEncoderCloseInput(e);
    out.assign(1 << 16, '\0');
    size_t used = 0;
    for (;;) {
        uint8_t* next = reinterpret_cast<uint8_t*>(&out[used]);
        size_t room = out.size() - used;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(e, &next, &room);
        used = out.size() - room;
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) {
            reason = "libjxl failed to encode the picture";
            return false;
        }
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return true;
}
