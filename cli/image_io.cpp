/*
 * Reads an image into 8-bit RGB or RGBA rows through stb, and writes such rows back as PNG. The
 * reader asks for the header first, so format and size are judged before any pixels are decoded,
 * and it fills the image only once decoding has worked. The writer encodes in memory, stores the
 * bytes beside the target and renames them over it. Both report failure by returning false with
 * the reason in `error`.
 */
#include "image_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

bool readImageFile(const std::string& path, HostImage& image, std::string& error) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(path.c_str(), &width, &height, &channels)) {
        const char* reason = stbi_failure_reason();
        error = "cannot read image " + path + ": " + (reason ? reason : "unknown format") +
                " (PNG, JPEG and BMP are accepted)";
        return false;
    }
    // Gray and gray-alpha come in as RGB and RGBA: the flare is in colour.
    const int planes = (channels == 2 || channels == 4) ? 4 : 3;
    // 32767 is the largest int16_t. Testing the header's size here keeps a larger picture from
    // being decoded at all.
    if (width > 32767 || height > 32767) {
        error = "image " + path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most 32767 on each side can be filtered";
        return false;
    }
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, planes);
    if (!data) {
        error = "cannot decode image " + path + ": " + stbi_failure_reason();
        return false;
    }
    image.width = width;
    image.height = height;
    image.planes = static_cast<int16_t>(planes);
    // Widening to size_t before multiplying matters: 32767 x 32767 x 4 is 4294705156, more than a
    // 32-bit int holds.
    image.pixels.assign(data, data + static_cast<size_t>(width) * height * planes);
    stbi_image_free(data);
    return true;
}

bool writePngFile(const std::string& path, const HostImage& image, std::string& error) {
    if (image.planes != 3 && image.planes != 4) {
        error = "cannot write " + std::to_string(image.planes) + "-plane pixels as PNG";
        return false;
    }
    // Encode to memory first, so a failed write can say what happened.
    std::string encoded;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // Rows lie back to back, so the stride is width x planes: 300 RGB pixels take 900 bytes.
    if (!stbi_write_png_to_func(append, &encoded, image.width, image.height, image.planes, image.pixels.data(),
                                image.width * image.planes)) {
        error = "cannot encode the result as PNG";
        return false;
    }
    // Write beside the target and rename, so a failed write never leaves a
    // truncated file in place of one that was there.
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno) + "; check the folder exists and is writable";
        return false;
    }
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    // fclose writes out what is still buffered, so a full disk may show only here; it also runs
    // after a short fwrite, to release the file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + std::strerror(errno) + "; check the disk has room";
        std::remove(partial.c_str());
        return false;
    }
#if defined(_WIN32)
    std::remove(path.c_str());  // rename does not replace on Windows
#endif
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
