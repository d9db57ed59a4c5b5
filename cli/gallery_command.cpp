#include "gallery_command.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "../plugin/model/element_defaults.h"
#include "../plugin/model/element_types.h"
#include "../plugin/model/filter_parameters.h"
#include "../pluginhost/plugin_host.h"
#include "../pluginhost/plugin_module.h"
#include "caption_text.h"
#include "exit_codes.h"
#include "image_io.h"
#include "progress_bar.h"

namespace {

constexpr int kTileWidth = 320, kTileHeight = 240, kCaptionHeight = 26, kColumns = 5;
constexpr uint8_t kTileBackground[3] = {6, 8, 16};

struct GalleryArguments {
    std::string output, plugin;
};

// Where a tile puts the flare centre. Most types show best off the image
// centre; some only appear near a border or far from the centre.
struct TileCentre {
    float x, y;
};

TileCentre tileCentreFor(int16_t type) {
    switch (type) {
    case kApertureReflection: return {0.0f, 0.4f};  // its combs enter from a border it is close to
    case kChromaHoop:                                 // both grow with the flare's distance
    case kEllipticalCaustic: return {0.1f, 0.15f};    // from the image centre
    case kStarCaustic: return {-0.3f, -0.25f};        // brightest far off-centre
    default: return {0.3f, 0.35f};
    }
}

// Renders one lens as a plug-in run over a dark tile.
bool renderTile(PluginEntryProc entry, const Lens* lens, TileCentre centre, HostImage& tile) {
    PluginHost host(entry);
    HostImage image;
    image.width = kTileWidth;
    image.height = kTileHeight;
    image.planes = 3;
    image.pixels.resize(static_cast<size_t>(kTileWidth) * kTileHeight * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = kTileBackground[i % 3];
    host.setImage(std::move(image));
    if (host.call(filterSelectorParameters) != 0) return false;
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    parameters.showDialog = 0;
    parameters.centerFracX = centre.x;
    parameters.centerFracY = centre.y;
    if (lens) parameters.lens = *lens;
    if (host.runFilter(false) != 0) return false;
    tile = host.image();
    return true;
}

void placeTile(HostImage& sheet, const HostImage& tile, int column, int row) {
    const int left = column * kTileWidth, top = row * (kTileHeight + kCaptionHeight);
    for (int y = 0; y < tile.height; ++y)
        std::memcpy(sheet.pixels.data() + (static_cast<size_t>(top + y) * sheet.width + left) * 3,
                    tile.pixels.data() + static_cast<size_t>(y) * tile.width * 3, static_cast<size_t>(tile.width) * 3);
}

int runGallery(const GalleryArguments& args) {
    // The sheet is written in the type the output's name asks for.
    const std::optional<ImageFormat> format = imageFormatOfPath(args.output);
    if (!format || !imageFormatSupported(*format))
        return fail(kExitUsage, args.output + ": unknown image type; name the sheet " +
                                    std::string(acceptedImageExtensions()));
    PluginModule module = loadPluginModule(args.plugin.empty() ? defaultPluginPath() : args.plugin);
    if (!module.entry) return fail(kExitNoPlugin, module.error + "; name the module with --plugin PATH");
    const int tiles = kElementTypeCount + 1;
    const int rows = (tiles + kColumns - 1) / kColumns;
    HostImage sheet;
    sheet.width = kColumns * kTileWidth;
    sheet.height = rows * (kTileHeight + kCaptionHeight);
    sheet.planes = 3;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 24);
    CaptionFont font;
    if (!font.usable()) std::fprintf(stderr, "beamforge: no caption font found (install fonts-dejavu-core); drawing the gallery without captions\n");
    ProgressBar bar;
    for (int i = 0; i < tiles; ++i) {
        bar.update(i, tiles);
        Lens single;
        const Lens* lens = nullptr;  // the last tile keeps the default lens
        const char* caption = "Default lens";
        TileCentre centre = tileCentreFor(-1);
        if (i < kElementTypeCount) {
            std::memset(&single, 0, sizeof single);
            single.count = 1;
            setDefaultElement(kElementTypes[i].code, single.elements[0]);
            lens = &single;
            caption = kElementTypes[i].listText;
            centre = tileCentreFor(kElementTypes[i].code);
        }
        HostImage tile;
        if (!renderTile(module.entry, lens, centre, tile)) {
            unloadPluginModule(module);
            return fail(kExitRunFailed, std::string("rendering the tile of ") + caption + " failed");
        }
        const int column = i % kColumns, row = i / kColumns;
        placeTile(sheet, tile, column, row);
        font.draw(sheet, column * kTileWidth + 8, row * (kTileHeight + kCaptionHeight) + kTileHeight + 4, 17.0f,
                  caption);
    }
    bar.finish();
    unloadPluginModule(module);
    std::string error;
    Picture picture;
    takeHostImage(sheet, picture);
    std::string bytes;
    std::vector<std::string> leftOut;
    if (!encodeImage(picture, *format, nullptr, EncodeSettings{}, bytes, leftOut, error))
        return fail(kExitBadOutput, args.output + ": " + error);
    if (!writeImageBytes(args.output, bytes, error)) return fail(kExitBadOutput, error);
    return kExitOk;
}

}  // namespace

void addGalleryCommand(CLI::App& app) {
    auto args = std::make_shared<GalleryArguments>();
    CLI::App* gallery =
        app.add_subcommand("gallery", "Draw every element type with its defaults, and the default lens, into one image");
    gallery->add_option("output", args->output, "The image to write, its type chosen by its extension (.png, .jpg, .tif, .bmp)")->required();
#if defined(_WIN32)
    gallery->add_option("--plugin", args->plugin, "The filter module to load (default: the one beside this program)");
#endif
    gallery->callback([args]() {
        const int code = runGallery(*args);
        if (code != kExitOk) throw CLI::RuntimeError(code);
    });
}
