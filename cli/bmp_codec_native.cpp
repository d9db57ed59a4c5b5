// BMP through libgd: every common BMP kind in (palette, 16, 24 and 32 bits,
// RLE, bottom-up or top-down), 24-bit RGB out. Its alpha, where a BMP has
// one, is not read: few programs write it and fewer agree on it.
//
// libgd brings some fifty libraries of other formats with it, which cost
// every start of the command 10 ms; it is loaded only when a BMP is met.
#include <dlfcn.h>
#include <gd.h>

#include <climits>
#include <cstdarg>

#include "image_codecs_native.h"

namespace {

struct GdLibrary {
    bool loaded = false;
    decltype(&::gdImageCreateFromBmpPtr) createFromBmpPtr = nullptr;
    decltype(&::gdImageBmpPtr) bmpPtr = nullptr;
    decltype(&::gdImageCreateTrueColor) createTrueColor = nullptr;
    decltype(&::gdImagePaletteToTrueColor) paletteToTrueColor = nullptr;
    decltype(&::gdImageDestroy) destroy = nullptr;
    decltype(&::gdFree) release = nullptr;
    decltype(&::gdSetErrorMethod) setErrorMethod = nullptr;
};

void quietGd(int, const char*, va_list) {}

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The library, loaded on first use; false with a reason when it is missing.
const GdLibrary* gdLibrary(std::string& reason) {
    static GdLibrary gd = [] {
        GdLibrary g;
        void* library = dlopen("libgd.so.3", RTLD_NOW | RTLD_LOCAL);
        g.loaded = library && resolve(library, "gdImageCreateFromBmpPtr", g.createFromBmpPtr) &&
                   resolve(library, "gdImageBmpPtr", g.bmpPtr) &&
                   resolve(library, "gdImageCreateTrueColor", g.createTrueColor) &&
                   resolve(library, "gdImagePaletteToTrueColor", g.paletteToTrueColor) &&
                   resolve(library, "gdImageDestroy", g.destroy) && resolve(library, "gdFree", g.release) &&
                   resolve(library, "gdSetErrorMethod", g.setErrorMethod);
        if (g.loaded) g.setErrorMethod(quietGd);
        return g;
    }();
    if (!gd.loaded) reason = "BMP files need libgd (libgd3), which cannot be loaded; run scripts/setup";
    return gd.loaded ? &gd : nullptr;
}

struct GdImage {
    const GdLibrary* gd;
    gdImagePtr image = nullptr;
    explicit GdImage(const GdLibrary* library) : gd(library) {}
    ~GdImage() {
        if (image) gd->destroy(image);
    }
};

}  // namespace

bool decodeBmp(const std::string& file, Picture& picture, std::string& reason) {
    const GdLibrary* library = gdLibrary(reason);
    if (!library) return false;
    if (file.size() > static_cast<size_t>(INT_MAX)) {
        reason = "the file is too large";
        return false;
    }
    // The header's size is checked first, so a damaged one cannot make the
    // library allocate a picture far larger than the file.
    if (file.size() >= 26) {
        const auto u = [&](size_t at) { return static_cast<unsigned char>(file[at]); };
        const long w = static_cast<long>(static_cast<int32_t>(u(18) | u(19) << 8 | u(20) << 16 | static_cast<uint32_t>(u(21)) << 24));
        long hgt = static_cast<long>(static_cast<int32_t>(u(22) | u(23) << 8 | u(24) << 16 | static_cast<uint32_t>(u(25)) << 24));
        if (hgt < 0) hgt = -hgt;
        const uint32_t headerSize = u(14) | u(15) << 8 | u(16) << 16 | static_cast<uint32_t>(u(17)) << 24;
        if (headerSize >= 40 && !checkPictureSize(w, hgt, reason)) return false;
    }
    GdImage gd(library);
    gd.image = library->createFromBmpPtr(static_cast<int>(file.size()), const_cast<char*>(file.data()));
    if (!gd.image) {
        reason = "the BMP data is damaged or of a kind that cannot be read";
        return false;
    }
    if (!gdImageTrueColor(gd.image) && !library->paletteToTrueColor(gd.image)) {
        reason = "out of memory";
        return false;
    }
    const int w = gdImageSX(gd.image), h = gdImageSY(gd.image);
    if (!checkPictureSize(w, h, reason)) return false;
    picture.width = w;
    picture.height = h;
    picture.channels = 3;
    picture.bits = 8;
    picture.samples8.resize(static_cast<size_t>(w) * h * 3);
    uint8_t* d = picture.samples8.data();
    for (int y = 0; y < h; ++y) {
        const int* row = gd.image->tpixels[y];
        for (int x = 0; x < w; ++x) {
            *d++ = static_cast<uint8_t>(gdTrueColorGetRed(row[x]));
            *d++ = static_cast<uint8_t>(gdTrueColorGetGreen(row[x]));
            *d++ = static_cast<uint8_t>(gdTrueColorGetBlue(row[x]));
        }
    }
    return true;
}

bool encodeBmp(const Picture& picture, std::string& out, std::string& reason) {
    if (picture.bits != 8 || picture.channels < 3) {
        reason = "BMP takes 8-bit RGB pixels";
        return false;
    }
    const GdLibrary* library = gdLibrary(reason);
    if (!library) return false;
    GdImage gd(library);
    gd.image = library->createTrueColor(picture.width, picture.height);
    if (!gd.image) {
        reason = "out of memory";
        return false;
    }
    const uint8_t* s = picture.samples8.data();
    for (int y = 0; y < picture.height; ++y) {
        int* row = gd.image->tpixels[y];
        for (int x = 0; x < picture.width; ++x, s += picture.channels) row[x] = gdTrueColor(s[0], s[1], s[2]);
    }
    int size = 0;
    void* data = library->bmpPtr(gd.image, &size, 0);
    if (!data) {
        reason = "libgd cannot encode the BMP";
        return false;
    }
    out.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    library->release(data);
    return true;
}
