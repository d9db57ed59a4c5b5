/*
 * Draws a sheet of captioned tiles by running the filter module once for each tile. runGallery
 * first settles the output format, the tile list and the module, so that wrong arguments or a
 * broken preset library fail before anything is rendered. Each tile then passes through renderTile
 * into a picture of its own, and placeTile copies that into the grid. The sheet is encoded in
 * memory and written last, so a tile that fails leaves no partial output.
 */
#include "cli/gallery_command.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"
#include "cli/backdrop.h"
#include "cli/caption_text.h"
#include "cli/exit_codes.h"
#include "cli/image_io.h"
#include "cli/lens_io.h"
#include "cli/preset_library.h"
#include "cli/progress_bar.h"

namespace {

// A grid cell is a tile with its caption strip below, 320 x 266 pixels. Five columns make an
// element sheet 1600 pixels wide, four make a preset sheet 1280.
constexpr int kTileWidth = 320, kTileHeight = 240, kCaptionHeight = 26, kColumns = 5, kPresetColumns = 4;
constexpr uint8_t kTileBackground[3] = {6, 8, 16};

struct GalleryArguments {
    std::string output, plugin;
    bool presets = false;
};

// Where a tile puts the flare centre. Most types show best off the image
// centre; some only appear near a border or far from the centre.
struct TileCenter {
    float x, y;
};

TileCenter tileCenterFor(int16_t type) {
    switch (type) {
    case kApertureReflection: return {0.0f, 0.4f};  // its combs enter from a border it is close to
    case kChromaHoop:                                 // both grow with the flare's distance
    case kEllipticalCaustic: return {0.1f, 0.15f};    // from the image centre
    case kStarCaustic: return {-0.3f, -0.25f};        // brightest far off-centre
    default: return {0.3f, 0.35f};
    }
}

// One picture of the sheet: a lens (null: the default lens) over a dark
// tile or the dusk backdrop, and its caption.
struct GalleryTile {
    std::string caption;
    // Shared, so that copying a tile into the list does not copy its lens.
    std::shared_ptr<Lens> lens;
    TileCenter center;
    bool backdrop = false;
};

HostImage darkTile() {
    HostImage image;
    image.width = kTileWidth;
    image.height = kTileHeight;
    image.planes = 3;
    image.pixels.resize(static_cast<size_t>(kTileWidth) * kTileHeight * 3);
    // Pixels are three interleaved bytes, so i % 3 picks the channel of the background colour.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = kTileBackground[i % 3];
    return image;
}

// Every element type with its defaults, then the default lens.
std::vector<GalleryTile> elementTiles() {
    std::vector<GalleryTile> tiles;
    for (const ElementTypeInfo& info : kElementTypes) {
        GalleryTile tile;
        tile.caption = info.listText;
        tile.lens = std::make_shared<Lens>();
        // Clears the whole lens, the unused element slots included. It has to come before the
        // count and the element are set.
        std::memset(tile.lens.get(), 0, sizeof(Lens));
        tile.lens->count = 1;
        setDefaultElement(info.code, tile.lens->elements[0]);
        tile.center = tileCenterFor(info.code);
        tiles.push_back(tile);
    }
    // Its lens stays null, which tells renderTile to keep the one the plug-in supplies.
    GalleryTile defaultLens;
    defaultLens.caption = "Default lens";
    defaultLens.center = tileCenterFor(-1);
    tiles.push_back(defaultLens);
    return tiles;
}

// Every preset of the library over the dusk backdrop, its sun up left, as
// a photo would hold it.
bool presetTiles(std::vector<GalleryTile>& tiles, std::string& error) {
    const PresetLibrary library = readInstalledPresetLibrary();
    // A single problem in the library stops the sheet, even when other presets could be read.
    if (!library.problems.empty() || library.presets.empty()) {
        error = presetLibraryProblem(library);
        return false;
    }
    for (const Preset& preset : library.presets) {
        GalleryTile tile;
        tile.caption = preset.name;
        // The tile gets its own copy, as the library is local and gone when this returns.
        tile.lens = std::make_shared<Lens>(*preset.lens);
        tile.center = {0.3f, 0.3f};
        tile.backdrop = true;
        tiles.push_back(tile);
    }
    return true;
}

// Renders one lens as a plug-in run over the tile's picture.
bool renderTile(PluginEntryProc entry, const GalleryTile& gallery, HostImage& tile) {
    // A new host for each tile, so no setting carries over from the tile before.
    PluginHost host(entry);
    host.setImage(gallery.backdrop ? makeBackdrop(kTileWidth, kTileHeight) : darkTile());
    const Lens* lens = gallery.lens.get();
    const TileCenter center = gallery.center;
    // This call has to come first: the block edited below is taken from the host after it, and the
    // filter run then uses the edited values.
    if (host.call(filterSelectorParameters) != 0) return false;
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    // No dialog may open, as the tiles are rendered unattended.
    parameters.showDialog = 0;
    parameters.centerFracX = center.x;
    parameters.centerFracY = center.y;
    // With a null lens the block keeps what the parameters call left in it.
    if (lens) parameters.lens = *lens;
    if (host.runFilter(false) != 0) return false;
    // Assigned only after a successful run; on failure the caller's tile is unchanged.
    tile = host.image();
    return true;
}

void placeTile(HostImage& sheet, const HostImage& tile, int column, int row) {
    // Column 2, row 1 starts at left 640, top 266. Nothing is clipped, so the tile must fit its
    // cell, and both pictures must have three bytes a pixel.
    const int left = column * kTileWidth, top = row * (kTileHeight + kCaptionHeight);
    for (int y = 0; y < tile.height; ++y)
        std::memcpy(sheet.pixels.data() + (static_cast<size_t>(top + y) * sheet.width + left) * 3,
                    tile.pixels.data() + static_cast<size_t>(y) * tile.width * 3, static_cast<size_t>(tile.width) * 3);
}

int runGallery(const GalleryArguments& args) {
    // The sheet is written in the type the output's name asks for.
    const std::optional<ImageFormat> format = imageFormatOfPath(args.output);
    // Asked before rendering, so that a name that cannot be encoded does not cost a whole run.
    if (!format || !imageFormatSupported(*format))
        return fail(kExitUsage, args.output + ": unknown image type; name the sheet " +
                                    std::string(acceptedImageExtensions()));
    std::vector<GalleryTile> list;
    if (!args.presets) {
        list = elementTiles();
    } else {
        std::string error;
        if (!presetTiles(list, error)) return fail(kExitBadInput, error);
    }
    PluginModule module = loadPluginModule(args.plugin.empty() ? defaultPluginPath() : args.plugin);
    if (!module.entry) return fail(kExitNoPlugin, module.error + "; name the module with --plugin PATH");
    const int tiles = static_cast<int>(list.size());
    const int columns = args.presets ? kPresetColumns : kColumns;
    // Rounds up, so a partly filled last row still gets its space: 7 tiles in 4 columns give (7 +
    // 3) / 4 = 2 rows.
    const int rows = (tiles + columns - 1) / columns;
    HostImage sheet;
    sheet.width = columns * kTileWidth;
    sheet.height = rows * (kTileHeight + kCaptionHeight);
    sheet.planes = 3;
    // Every byte starts at 24, a dark grey that stays visible in the caption strips and in the
    // empty cells of the last row.
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 24);
    CaptionFont font;
    // A missing font costs only the captions; the sheet is still drawn.
    if (!font.usable()) std::fprintf(stderr, "beamforge: no caption font found (install fonts-dejavu-core); drawing the gallery without captions\n");
    ProgressBar bar;
    for (int i = 0; i < tiles; ++i) {
        bar.update(i, tiles);
        const GalleryTile& item = list[static_cast<size_t>(i)];
        HostImage tile;
        if (!renderTile(module.entry, item, tile)) {
            // This return skips the unload after the loop, so the module is released here. The
            // tile's host is already gone by then.
            unloadPluginModule(module);
            return fail(kExitRunFailed, "rendering the tile of " + item.caption + " failed");
        }
        // Tiles fill the sheet row by row, in list order.
        const int column = i % columns, row = i / columns;
        placeTile(sheet, tile, column, row);
        // The caption starts 8 pixels in and 4 below the tile, inside the 26-pixel strip: at (8,
        // 244) for the first tile.
        font.draw(sheet, column * kTileWidth + 8, row * (kTileHeight + kCaptionHeight) + kTileHeight + 4, 17.0f,
                  item.caption.c_str());
    }
    bar.finish();
    // Nothing calls into the module after the loop, so it can go before the encoding.
    unloadPluginModule(module);
    std::string error;
    Picture picture;
    takeHostImage(sheet, picture);
    std::string bytes;
    LeftOut leftOut;
    if (!encodeImage(picture, *format, nullptr, EncodeSettings{}, bytes, leftOut, error))
        return fail(kExitBadOutput, args.output + ": " + error);
    if (!writeImageBytes(args.output, bytes, error)) return fail(kExitBadOutput, error);
    return kExitOk;
}

}  // namespace

void addGalleryCommand(CLI::App& app) {
    // Shared because the options and the callback use these arguments when the command line is
    // parsed, after this function has returned. The callback's copy of the pointer keeps them
    // alive.
    auto args = std::make_shared<GalleryArguments>();
    CLI::App* gallery = app.add_subcommand(
        "gallery", "Draw every element type with its defaults, and the default lens (or every preset), into one image");
    gallery->add_option("output", args->output, "The image to write, its type chosen by its extension (.png, .jpg, .tif, .bmp)")->required();
    gallery->add_flag("--presets", args->presets, "Draw every preset over a dusk sky, each under its name");
#if defined(_WIN32)
    gallery->add_option("--plugin", args->plugin, "The filter module to load (default: the one beside this program)");
#endif
    gallery->callback([args]() {
        const int code = runGallery(*args);
        // A callback returns nothing, so the exit code travels to the parser's caller as an
        // exception.
        if (code != kExitOk) throw CLI::RuntimeError(code);
    });
}
