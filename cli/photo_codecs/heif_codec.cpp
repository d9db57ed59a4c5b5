// HEIF and HEIC through libheif (libde265 decodes HEVC, x265 encodes it):
// 8, 10 and 12 bits, alpha, the colour profile, EXIF and XMP. libheif turns
// the picture by its irot and imir boxes (and crops it by clap) while
// decoding, so it comes out upright; the EXIF orientation of such a file is
// not applied again. Of a file with several pictures the primary one is
// read, as viewers show it.
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "cli/photo_codecs/heif_canvases.h"
#include "cli/photo_codecs/owned.h"
#include "cli/photo_codecs/photo_codecs.h"

namespace {

using Context = Owned<heif_context, heif_context_free>;
using HandleRef = Owned<const heif_image_handle, heif_image_handle_release>;
using ImageRef = Owned<const heif_image, heif_image_release>;

// Loads libheif's codec plug-ins once (where its build has them as plug-ins).
void initialiseLibheif() {
    static const bool once = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)once;
}

bool failed(const heif_error& error, const char* what, std::string& reason) {
    if (error.code == heif_error_Ok) return false;
    reason = std::string(what) + " (" + (error.message ? error.message : "libheif error") + ")";
    return true;
}

void readMetadataBlocks(const heif_image_handle* handle, EmbeddedMetadata& metadata) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
    std::vector<heif_item_id> ids(static_cast<size_t>(std::max(count, 0)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
    for (heif_item_id id : ids) {
        const std::string type = heif_image_handle_get_metadata_type(handle, id);
        const char* content = heif_image_handle_get_metadata_content_type(handle, id);
        const bool exif = type == "Exif", xmp = type == "mime" && content && std::strcmp(content, "application/rdf+xml") == 0;
        if (!exif && !xmp) continue;
        std::vector<uint8_t> bytes(heif_image_handle_get_metadata_size(handle, id));
        if (bytes.empty() || heif_image_handle_get_metadata(handle, id, bytes.data()).code != heif_error_Ok) continue;
        if (exif && metadata.exif.empty()) metadata.exif = tiffStructureOfExif(bytes.data(), bytes.size());
        if (xmp && metadata.xmp.empty()) metadata.xmp.assign(bytes.begin(), bytes.end());
    }
    const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
    if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
        metadata.icc.resize(heif_image_handle_get_raw_color_profile_size(handle));
        if (metadata.icc.empty() || heif_image_handle_get_raw_color_profile(handle, metadata.icc.data()).code != heif_error_Ok)
            metadata.icc.clear();
    }
}

heif_error appendToString(heif_context*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

}  // namespace

bool decodeHeif(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads) {
    // A grid or an overlay is refused by the size it lays out, before
    // libheif allocates it.
    for (const HeifCanvas& canvas : heifDerivedCanvases(reinterpret_cast<const uint8_t*>(file.data()), file.size()))
        if (!checkPictureSize(canvas.width, canvas.height, reason)) return false;
    initialiseLibheif();
    Context context(heif_context_alloc());
    if (!context) {
        reason = "out of memory";
        return false;
    }
    // libheif's own limit, so a grid of tiles cannot make a picture larger
    // than the filter takes (the size check below sees only the stored size).
    heif_context_set_maximum_image_size_limit(context.get(), kMaxPictureSide);
    heif_context_set_max_decoding_threads(
        context.get(), threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    if (failed(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr),
               "the file is damaged or cut short", reason))
        return false;
    heif_image_handle* primary = nullptr;
    if (failed(heif_context_get_primary_image_handle(context.get(), &primary), "the file has no picture", reason))
        return false;
    HandleRef handle(primary);
    const int width = heif_image_handle_get_width(primary), height = heif_image_handle_get_height(primary);
    if (!checkPictureSize(width, height, reason)) return false;
    // Should libheif read a canvas where the scan above found none, no side
    // of it may still be much longer than the stated size's longer one.
    // libheif refuses a side equal to its limit, and coded pictures are
    // padded to whole coding blocks (64 pixels at most).
    heif_context_set_maximum_image_size_limit(context.get(), std::min(kMaxPictureSide, std::max(width, height) + 64));
    const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(primary) > 8;
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* decoded = nullptr;
    if (failed(heif_decode_image(primary, &decoded, heif_colorspace_RGB, chroma, nullptr),
               "the image data is damaged or cannot be decoded", reason))
        return false;
    ImageRef image(decoded);
    const int outWidth = heif_image_get_width(decoded, heif_channel_interleaved);
    const int outHeight = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!checkPictureSize(outWidth, outHeight, reason)) return false;
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!plane) {
        reason = "libheif returned no pixels";
        return false;
    }
    picture.width = outWidth;
    picture.height = outHeight;
    picture.channels = alpha ? 4 : 3;
    const size_t rowSamples = static_cast<size_t>(outWidth) * picture.channels;
    if (deep) {
        const int bits = heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved);
        if (bits <= 8 || bits > 16) {
            reason = "it has " + std::to_string(bits) + "-bit samples, which cannot be read";
            return false;
        }
        picture.bits = 16;
        picture.sourceBits = bits < 16 ? bits : 0;
        picture.samples16.resize(rowSamples * outHeight);
        for (int y = 0; y < outHeight; ++y) {
            const uint8_t* row = plane + static_cast<size_t>(y) * stride;
            uint16_t* d = picture.samples16.data() + rowSamples * y;
            for (size_t i = 0; i < rowSamples; ++i) {
                const uint32_t value = row[2 * i] | (uint32_t(row[2 * i + 1]) << 8);
                d[i] = bits < 16 ? widenSample(value, bits) : static_cast<uint16_t>(value);
            }
        }
    } else {
        picture.bits = 8;
        picture.samples8.resize(rowSamples * outHeight);
        for (int y = 0; y < outHeight; ++y)
            std::memcpy(picture.samples8.data() + rowSamples * y, plane + static_cast<size_t>(y) * stride, rowSamples);
    }
    readMetadataBlocks(primary, metadata);
    metadata.orientation = 1;
    return true;
}

bool encodeHeif(const Picture& picture, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
                std::string& out, LeftOut& leftOut, std::string& reason) {
    // HEVC Main 10 is what phones write and every reader takes: 16-bit
    // pictures are stored with 10 bits, or 12 when they were read from 12.
    const int depth = picture.bits == 8 ? 8 : picture.sourceBits == 12 ? 12 : 10;
    if (picture.bits == 16 && (picture.sourceBits == 0 || picture.sourceBits > 12))
        leftOut.cannotHold.push_back("16-bit samples (written with 10 bits)");
    const bool alpha = picture.channels == 4;
    const heif_chroma chroma = depth > 8 ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                         : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* created = nullptr;
    if (failed(heif_image_create(picture.width, picture.height, heif_colorspace_RGB, chroma, &created),
               "libheif cannot make the picture", reason))
        return false;
    ImageRef image(created);
    if (failed(heif_image_add_plane(created, heif_channel_interleaved, picture.width, picture.height, depth),
               "out of memory", reason))
        return false;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(created, heif_channel_interleaved, &stride);
    const size_t rowSamples = static_cast<size_t>(picture.width) * picture.channels;
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = plane + static_cast<size_t>(y) * stride;
        if (depth == 8) {
            std::memcpy(row, picture.samples8.data() + rowSamples * y, rowSamples);
            continue;
        }
        const uint16_t* s = picture.samples16.data() + rowSamples * y;
        for (size_t i = 0; i < rowSamples; ++i) {
            const uint16_t value = narrowSample(s[i], depth);
            row[2 * i] = static_cast<uint8_t>(value);
            row[2 * i + 1] = static_cast<uint8_t>(value >> 8);
        }
    }
    if (!metadata.icc.empty() &&
        failed(heif_image_set_raw_color_profile(created, "prof", metadata.icc.data(), metadata.icc.size()),
               "libheif cannot take the colour profile", reason))
        return false;

    initialiseLibheif();
    Context context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    if (!context || failed(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder),
                           "this libheif has no HEVC encoder", reason))
        return false;
    Owned<heif_encoder, heif_encoder_release> ownedEncoder(encoder);
    // 4:4:4 chroma for lossless and high qualities, as for JPEG; 4:2:0 below.
    heif_encoder_set_parameter_string(encoder, "chroma", options.lossless || options.quality >= 90 ? "444" : "420");
    if (options.lossless) heif_encoder_set_lossless(encoder, 1);
    else heif_encoder_set_lossy_quality(encoder, options.quality);
    heif_encoding_options* settings = heif_encoding_options_alloc();
    heif_color_profile_nclx* nclx = nullptr;
    if (options.lossless) {
        // RGB stored as it is (GBR planes), so no colour conversion rounds it.
        nclx = heif_nclx_color_profile_alloc();
        nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
        nclx->full_range_flag = 1;
        settings->output_nclx_profile = nclx;
    }
    heif_image_handle* encoded = nullptr;
    const heif_error error = heif_context_encode_image(context.get(), created, encoder, settings, &encoded);
    heif_encoding_options_free(settings);
    if (nclx) heif_nclx_color_profile_free(nclx);
    if (failed(error, "libheif failed to encode the picture", reason)) return false;
    HandleRef handle(encoded);
    if (!metadata.exif.empty() &&
        failed(heif_context_add_exif_metadata(context.get(), encoded, metadata.exif.data(), static_cast<int>(metadata.exif.size())),
               "libheif cannot add the EXIF data", reason))
        return false;
    if (!metadata.xmp.empty() &&
        failed(heif_context_add_XMP_metadata(context.get(), encoded, metadata.xmp.data(), static_cast<int>(metadata.xmp.size())),
               "libheif cannot add the XMP data", reason))
        return false;
    heif_writer writer = {1, appendToString};
    out.clear();
    return !failed(heif_context_write(context.get(), &writer, &out), "libheif cannot write the file", reason);
}
