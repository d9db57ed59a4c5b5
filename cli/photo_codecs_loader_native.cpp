// Loads beamforge_photo_codecs.so from the command's own folder when the
// first WebP, AVIF, HEIF or JPEG XL file is met (see photo_codecs.h).
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "cli/picture.h"
#include "cli/photo_codecs/photo_codecs.h"

namespace {

// Asks Linux for the running executable's path, so the working directory does not matter:
// /opt/x/tool gives /opt/x. readlink adds no terminating zero, hence the string built from its
// length.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string program(path, static_cast<size_t>(length));
    const size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

}  // namespace

// Loading is tried once per process and concurrent callers wait for it. A failure is kept too:
// later calls return null with the same reason, without a retry.
const PhotoCodecTable* photoCodecs(std::string& reason) {
    static std::once_flag once;
    static const PhotoCodecTable* table = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        const std::string path = programFolder() + "/beamforge_photo_codecs.so";
        // The handle is not closed, because the table and the functions it points to live inside
        // the module.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            failure = "the WebP, AVIF, HEIF and JPEG XL codecs cannot be loaded (" + std::string(why ? why : path) +
                      "); build or install beamforge_photo_codecs.so beside the command";
            return;
        }
        const auto entry = reinterpret_cast<PhotoCodecEntry>(dlsym(module, kPhotoCodecEntryName));
        // A missing entry point, a null table and another version all end in the same message.
        const PhotoCodecTable* found = entry ? entry(maxPicturePixels) : nullptr;
        if (!found || found->version != kPhotoCodecTableVersion) {
            failure = path + " is not the codec module of this beamforge; rebuild it with the command";
            return;
        }
        table = found;
    });
    if (!table) reason = failure;
    return table;
}
