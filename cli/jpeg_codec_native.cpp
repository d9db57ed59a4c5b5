// JPEG through libjpeg-turbo: baseline and progressive, grey and RGB in
// (grey widened to RGB by the library), RGB out with the chroma sampling
// and JFIF density asked for. CMYK and YCCK files are refused: their colours
// need the file's profile to be turned into RGB.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "cli/image_codecs_native.h"

namespace {

// `base` must stay the first member: the library hands back a pointer to it, and the callbacks
// cast that to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    bool damaged = false;  // a warning that means lost image data
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that error_exit does not return. The message is formatted first, while the
// library's state is intact, then control goes back to the setjmp of the running decodeJpeg or
// encodeJpeg.
void exitWithError(j_common_ptr info) {
    ErrorManager& e = *reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, e.message);
    std::longjmp(e.jump, 1);
}

// Warnings are level -1. The ones that mean the data stops or is corrupt
// make the file damaged; the library would fill the rest with grey.
void noteWarning(j_common_ptr info, int level) {
    ErrorManager& e = *reinterpret_cast<ErrorManager*>(info->err);
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC) {
        // Keeps the first damaging warning, as later ones tend to follow from it.
        if (!e.damaged) (*info->err->format_message)(info, e.message);
        e.damaged = true;
    }
    info->err->num_warnings++;
}

}  // namespace

// Checks the header first, then decodes in strips of up to 8 rows. On failure `picture` and
// `extras` may be partly filled, so the caller must go by the return value.
bool decodeJpeg(const std::string& file, Picture& picture, FileExtras& extras, std::string& reason) {
    jpeg_decompress_struct info = {};
    ErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = exitWithError;
    error.base.emit_message = noteWarning;
    // Fatal library errors come back here with a nonzero value. longjmp runs no destructors, so
    // keep objects that need one out of the code between this point and the library calls.
    if (setjmp(error.jump)) {
        reason = error.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        reason = "it is a CMYK JPEG; convert it to RGB first (for example with an image editor)";
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Checked before the start of decoding and before the sample buffer is sized from these
    // numbers.
    if (!checkPictureSize(static_cast<long>(info.image_width), static_cast<long>(info.image_height), reason)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Density unit 0 gives only the pixel's aspect ratio, hence kNone. Without a JFIF marker or
    // with a zero density, `extras.resolution` stays as it was.
    if (info.saw_JFIF_marker && info.X_density > 0 && info.Y_density > 0) {
        extras.resolution.unit = info.density_unit == 1   ? Resolution::kInch
                                 : info.density_unit == 2 ? Resolution::kCentimetre
                                                          : Resolution::kNone;
        extras.resolution.x = info.X_density;
        extras.resolution.y = info.Y_density;
    }
    // Sampling is kept as the ratio of luma to chroma: luma 2 x 2 with chroma 1 x 1 gives 2 across
    // and 2 down (4:2:0). Ratios that are not whole leave `extras` unchanged, and the division
    // tests come after the zero tests that guard them.
    if (info.num_components == 3 && info.comp_info[1].h_samp_factor > 0 && info.comp_info[1].v_samp_factor > 0 &&
        info.comp_info[0].h_samp_factor % info.comp_info[1].h_samp_factor == 0 &&
        info.comp_info[0].v_samp_factor % info.comp_info[1].v_samp_factor == 0) {
        extras.chromaAcross = info.comp_info[0].h_samp_factor / info.comp_info[1].h_samp_factor;
        extras.chromaDown = info.comp_info[0].v_samp_factor / info.comp_info[1].v_samp_factor;
    }
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int32_t>(info.output_width);
    picture.height = static_cast<int32_t>(info.output_height);
    picture.channels = 3;
    picture.bits = 8;
    const size_t rowSamples = static_cast<size_t>(picture.width) * 3;
    picture.samples8.assign(rowSamples * picture.height, 0);
    while (info.output_scanline < info.output_height) {
        // The library may return fewer than 8 rows a call, so the loop goes by output_scanline.
        // Pointers past the bottom repeat the last row: with 10 rows, the strip from row 8 points
        // at 8, 9, 9 and so on, inside the buffer.
        JSAMPROW rows[8];
        for (int i = 0; i < 8; ++i)
            rows[i] = picture.samples8.data() +
                      rowSamples * std::min<size_t>(info.output_scanline + i, info.output_height - 1);
        jpeg_read_scanlines(&info, rows, 8);
        if (error.damaged) break;
    }
    // jpeg_finish_decompress raises an error when rows are still unread, so it is skipped after a
    // break. It reads on to the end marker and can itself warn, which is why `damaged` is tested
    // again below.
    if (!error.damaged) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (error.damaged) {
        reason = std::string("the image data is damaged or cut short (") + error.message + ")";
        return false;
    }
    return true;
}

// Parameters are set in the order the library needs: input format, defaults, quality, then
// sampling and density, all before jpeg_start_compress. `out` is assigned only on success.
bool encodeJpeg(const Picture& picture, int quality, const FileExtras& extras, std::string& out, std::string& reason) {
    if (picture.bits != 8 || picture.channels != 3) {
        reason = "JPEG takes 8-bit RGB pixels";
        return false;
    }
    jpeg_compress_struct info = {};
    ErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = exitWithError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        reason = error.message;
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Chooses its defaults from in_color_space, so that must be set before. It also resets
    // sampling and density, so those must be set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Luma at 1 x 1 for 4:4:4, 2 x 1 for 4:2:2, 2 x 2 for 4:2:0; chroma at 1 x 1.
    info.comp_info[0].h_samp_factor = std::clamp(extras.chromaAcross, 1, 4);
    info.comp_info[0].v_samp_factor = std::clamp(extras.chromaDown, 1, 4);
    for (int c = 1; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    // A copy, as the unit may change. Both axes must come within 0.05 of a whole number per inch:
    // 100 a centimetre becomes 254 an inch, while 100.1 (254.254) stays in centimetres.
    Resolution r = extras.resolution;
    // 300 an inch stored as 118.11 a centimetre is written as 300 an inch,
    // as JFIF keeps whole numbers only.
    if (r.unit == Resolution::kCentimetre && std::abs(r.x * 2.54 - std::round(r.x * 2.54)) < 0.05 &&
        std::abs(r.y * 2.54 - std::round(r.y * 2.54)) < 0.05)
        r.unit = Resolution::kInch, r.x = std::round(r.x * 2.54), r.y = std::round(r.y * 2.54);
    if (r.known()) {
        // JFIF holds whole numbers up to 65535 per inch or centimetre.
        const double scale = std::max({1.0, r.x / 65535.0, r.y / 65535.0});
        info.density_unit = r.unit == Resolution::kInch ? 1 : r.unit == Resolution::kCentimetre ? 2 : 0;
        // One scale for both axes keeps their ratio: 131070 by 26214 has scale 2 and is written as
        // 65535 by 13107. The lower limit of 1 keeps a small density from rounding to 0.
        info.X_density = static_cast<UINT16>(std::max(1.0, std::round(r.x / scale)));
        info.Y_density = static_cast<UINT16>(std::max(1.0, std::round(r.y / scale)));
    }
    info.dct_method = JDCT_ISLOW;  // as fast as the inexact one with the SIMD code, and exact
    jpeg_start_compress(&info, TRUE);
    const size_t rowSamples = static_cast<size_t>(picture.width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[8];
        // The last strip may be shorter: 20 rows are written as 8, 8 and 4.
        const JDIMENSION count = std::min<JDIMENSION>(8, info.image_height - info.next_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(picture.samples8.data() + rowSamples * (info.next_scanline + i));
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    // `buffer` and `size` are final only after jpeg_finish_compress, which flushes the last bytes;
    // the library may have moved to a larger buffer on the way.
    out.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest leaves its malloc'ed buffer to the caller, and jpeg_destroy_compress does not
    // free it.
    std::free(buffer);
    return true;
}
