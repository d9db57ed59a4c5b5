// The Windows command's images, through stb: Debian has no mingw builds of
// the codec libraries the Linux command uses. 8-bit PNG, JPEG and BMP in and
// out, without colour profile or camera data.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "cli/image_io.h"
#include "cli/standard_streams.h"

// Empty, but it has to be a complete type for code that creates or copies one. Reading here always
// leaves the pointer null.
struct ImageMetadata {};

// The same three formats that the STBI_ONLY_ defines above compile into stb's reader.
bool imageFormatSupported(ImageFormat format) {
    return format == ImageFormat::kPng || format == ImageFormat::kJpeg || format == ImageFormat::kBmp;
}

bool readImageFile(const std::string& path, ImageFile& file, std::string& error) {
    // `-` is standard input, read whole and decoded from memory.
    std::string piped;
    // For a named file `piped` stays empty and the pointer and size taken from it go unused.
    if (path == "-" && !readStandardInput(piped, error)) return false;
    const auto* pipedBytes = reinterpret_cast<const stbi_uc*>(piped.data());
    const int pipedSize = static_cast<int>(piped.size());
    int width = 0, height = 0, channels = 0;
    // Parses the header only. `channels` is what the file holds, which decides below whether alpha
    // is asked for.
    const int known = path == "-" ? stbi_info_from_memory(pipedBytes, pipedSize, &width, &height, &channels)
                                  : stbi_info(path.c_str(), &width, &height, &channels);
    if (!known) {
        const char* reason = stbi_failure_reason();
        error = "cannot read image " + path + ": " + (reason ? reason : "unknown format") +
                " (this build reads PNG, JPEG and BMP)";
        return false;
    }
    // Gray and gray-alpha come in as RGB and RGBA: the flare is in colour.
    const int planes = (channels == 2 || channels == 4) ? 4 : 3;
    std::string reason;
    // Has to come before the load, so a picture over the limit costs no decoding memory.
    if (!checkPictureSize(width, height, reason)) {
        error = "cannot read image " + path + ": " + reason;
        return false;
    }
    // `channels` still receives the file's own count, while the data comes with `planes` samples a
    // pixel. A gray file reports 1 and yields 3, so only `planes` may be used for sizes.
    stbi_uc* data = path == "-" ? stbi_load_from_memory(pipedBytes, pipedSize, &width, &height, &channels, planes)
                                : stbi_load(path.c_str(), &width, &height, &channels, planes);
    if (!data) {
        error = "cannot decode image " + path + ": " + stbi_failure_reason();
        return false;
    }
    Picture& p = file.picture;
    p.width = width;
    p.height = height;
    p.channels = planes;
    // stbi_load returns 8 bits a sample even for a 16-bit PNG.
    p.bits = 8;
    // The size_t cast keeps the product from being computed in int, which 30000 x 30000 x 3 =
    // 2700000000 would overflow.
    p.samples8.assign(data, data + static_cast<size_t>(width) * height * planes);
    stbi_image_free(data);
    file.metadata.reset();
    file.orientation = 1;
    return true;
}

bool encodeImage(const Picture& picture, ImageFormat format, const ImageMetadata*, const EncodeSettings& settings,
                 std::string& bytes, LeftOut& leftOut, std::string& error) {
    // samples8 is read directly below, so other depths and plane counts must be turned away first.
    if (picture.bits != 8 || (picture.channels != 3 && picture.channels != 4)) {
        error = "this build writes 8-bit RGB and RGBA pixels only";
        return false;
    }
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // stb hands over its output in pieces and `append` only adds, so bytes from an earlier call
    // would end up in front of the image.
    bytes.clear();
    const int w = picture.width, h = picture.height, n = picture.channels;
    const void* pixels = picture.samples8.data();
    int ok = 0;
    switch (format) {
    // The last argument is the stride: 640 RGBA pixels make rows of 2560 bytes.
    case ImageFormat::kPng: ok = stbi_write_png_to_func(append, &bytes, w, h, n, pixels, w * n); break;
    case ImageFormat::kJpeg:
        if (n == 4) leftOut.cannotHold.push_back("the alpha channel");
        // stb skips the fourth sample of each pixel itself, so RGBA needs no repacking here. Of
        // the settings, only the quality is used.
        ok = stbi_write_jpg_to_func(append, &bytes, w, h, n, pixels, settings.jpegQuality);
        break;
    case ImageFormat::kBmp:
        if (n == 4) leftOut.cannotHold.push_back("the alpha channel");
        ok = stbi_write_bmp_to_func(append, &bytes, w, h, n, pixels);
        break;
    default:
        error = std::string("this build cannot write ") + imageFormatName(format) + "; write .png, .jpg or .bmp";
        return false;
    }
    if (!ok) {
        error = std::string("cannot encode the result as ") + imageFormatName(format);
        return false;
    }
    return true;
}
