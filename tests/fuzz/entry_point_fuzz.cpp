// libFuzzer target for the plug-in's entry point with a parameter block a
// host hands back: the input bytes become the host's parameters handle (a
// shorter input is padded with zeros, so elements past its end are
// disabled; the byte after the globals and four elements picks the image's
// planes) with showDialog 0, and a 24 x 18 image
// is filtered through our own host, as a repeated filter run is. Whatever
// the bytes, the run must not crash or write outside a host buffer (every
// buffer is its own heap block, fenced by the address sanitizer's guard
// zones), must end with a documented result code, and must leave a
// foreign block (a lens count outside 0..100) byte for byte as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "entry_point_fuzz: %s\n", what);
        std::abort();
    }
}

HostImage smallImage(int16_t planes) {
    HostImage image;
    image.width = 24;
    image.height = 18;
    image.planes = planes;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * planes);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PluginEntryProc entry = loadPluginModule("").entry;
    constexpr size_t kBlock = sizeof(FilterParameters);
    // scripts/fuzz keeps inputs to the globals and four elements (the rest of
    // the block stays zero), which keeps each run quick; one more byte
    // picks the planes.
    constexpr size_t kPlanesByte = offsetof(FilterParameters, lens) + 4 + 4 * sizeof(FlareElement);
    const int16_t planes = size > kPlanesByte ? static_cast<int16_t>(3 + (data[kPlanesByte] & 1)) : 3;

    // The block as the host holds it: the plug-in's own allocation.
    auto* block = static_cast<FilterParameters*>(std::calloc(1, kBlock));
    if (!block) return 0;
    std::memcpy(block, data, size < kBlock ? size : kBlock);
    block->showDialog = 0;
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(block), reinterpret_cast<uint8_t*>(block) + kBlock);
    const bool foreign = !isPlausibleParameterBlock(*block);

    {
        PluginHost host(entry);
        host.setImage(smallImage(planes));
        host.setParameters(block);  // the host frees it
        const int16_t result = host.runFilter(false);
        check(result == 0 || result == 1 || result == -108, "a result code that is not a documented one");
        check(host.parameters() == block, "the plug-in replaced the host's block");
        if (foreign) {
            check(std::memcmp(before.data(), block, kBlock) == 0, "a foreign block was changed");
        }
        check(host.image().pixels.size() == static_cast<size_t>(24 * 18 * planes), "the image changed its size");
    }
    return 0;
}
