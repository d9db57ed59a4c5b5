// The render command over WebP, AVIF, HEIF and JPEG XL files: every depth
// and alpha in and out, their colour profile, EXIF and XMP, the transforms
// that turn a stored picture for viewing, and refusals that write nothing.
// Fixtures are written with the formats' own libraries (photo_fixtures).
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/exit_codes.h"
#include "cli/image_io.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/image_fixtures.h"
#include "tests/cli/lens_test_support.h"
#include "tests/cli/photo_fixtures.h"
#include "tests/cli/image_test_support.h"

namespace {

// compareUnlit and the light mask both loop over this size, so fixtures compared through them must
// have it.
constexpr int kWidth = 96, kHeight = 64;
// The mask and the render commands must use the same centre, or the mask would leave out the wrong
// pixels.
const char* const kCenter = "30%,40%";

// Where the test flare puts light.
std::vector<bool> litPixels(const LensTestFolder& folder) {
    // The mask is stored row by row, in the order compareUnlit reads it.
    const Picture light = renderLight(folder, kWidth, kHeight, kCenter);
    std::vector<bool> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = lit(light, x, y);
    return pixels;
}

// A sample at `bits` bits (8, 10, 12 or 16) of a picture sample.
uint32_t atDepth(uint32_t sample, int sampleBits, int bits) {
    if (sampleBits == bits) return sample;
    // Scales between the two full ranges and rounds to the nearest: 128 at 8 bits becomes 32896 at
    // 16, and 32896 comes back as 128. Between the depths used here the product fits in 32 bits,
    // at most 65535 * 4095.
    const uint32_t from = (1u << sampleBits) - 1, to = (1u << bits) - 1;
    return (sample * to + from / 2) / from;
}

// Lossless cases require the count of wrong samples to be zero; lossy ones are judged by the mean.
struct Difference {
    int64_t wrong = 0;     // unlit samples that differ
    double mean = 0;       // their mean difference
};

// Unlit samples of `after` against the fixture, both taken at `bits` bits;
// grey fixtures are compared with each of R, G and B.
Difference compareUnlit(const FixtureImage& fixture, int fixtureBits, const Picture& after, int bits,
                        const std::vector<bool>& lit) {
    Difference d;
    int64_t count = 0;
    double total = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Light changes these pixels on purpose, so they say nothing about how the codec kept
            // the picture.
            if (lit[y * kWidth + x]) continue;
            for (int c = 0; c < after.channels; ++c) {
                // For grey fixtures R, G and B all map to channel 0, and the output's alpha,
                // channel 3, maps to channel 1. Colour fixtures map channel to channel, so the
                // output must not have more channels than the fixture.
                const int fc = fixture.channels <= 2 ? (c == 3 ? 1 : 0) : c;
                // Drops low bits by the same shift the AVIF and HEIF writers use, 6 for a 16-bit
                // fixture stored at 10 bits, so the expected value is the one that went into the
                // file.
                const uint32_t want = atDepth(fixture.at(x, y, fc) >> (fixture.bits - fixtureBits), fixtureBits, bits);
                const uint32_t got = atDepth(sampleAt(after, x, y, c), after.bits, bits);
                d.wrong += got != want;
                // The cast makes this a subtraction of doubles; between unsigned values 3 - 5
                // would wrap to a huge number.
                total += std::abs(static_cast<double>(got) - want);
                ++count;
            }
        }
    // With no unlit pixel there is no sample to average, and the mean is 0 instead of a division
    // by zero.
    d.mean = count ? total / count : 0;
    return d;
}

// One file to read: the fixture it is made from, how it is stored, and the shape expected of the
// PNG rendered from it.
struct ReadCase {
    const char* file;
    int channels, bits;  // of the fixture
    int depth;           // bits the file stores
    bool lossless;
    int outChannels, outBits;
};

// The file's extension picks the writer. Depths of 10 and 12 are expected back as 16-bit PNG
// samples, and grey as RGB. The HEIC rows are lossy because their writer encodes at quality 90.
const ReadCase kReadCases[] = {
    {"lossless.webp", 3, 8, 8, true, 3, 8},
    {"alpha.webp", 4, 8, 8, true, 4, 8},
    {"lossy.webp", 3, 8, 8, false, 3, 8},
    {"rgb8.avif", 3, 8, 8, true, 3, 8},
    {"rgba8.avif", 4, 8, 8, true, 4, 8},
    {"rgb10.avif", 3, 16, 10, true, 3, 16},
    {"rgba12.avif", 4, 16, 12, true, 4, 16},
    {"rgb8.heic", 3, 8, 8, false, 3, 8},
    {"rgba8.heic", 4, 8, 8, false, 4, 8},
    {"rgb10.heic", 3, 16, 10, false, 3, 16},
    {"rgb8.jxl", 3, 8, 8, true, 3, 8},
    {"grey8.jxl", 1, 8, 8, true, 3, 8},
    {"rgba16.jxl", 4, 16, 16, true, 4, 16},
    {"greyalpha16.jxl", 2, 16, 16, true, 4, 16},
};

// Lossless matters to WebP alone and depth to AVIF and HEIF; the other writers ignore them. Any
// extension not named here is written as JPEG XL.
bool writePhotoFixture(const std::string& path, const FixtureImage& image, int depth, bool lossless,
                       const PhotoFixtureMetadata& metadata = {}) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".webp") return writeWebpFixture(path, image, lossless, metadata);
    if (ext == ".avif") return writeAvifFixture(path, image, depth, metadata);
    if (ext == ".heic") return writeHeifFixture(path, image, depth, metadata);
    return writeJxlFixture(path, image, metadata);
}

// Checks reading by itself: a library writes the file, the command renders it to PNG, and the
// pixels without light are compared with the fixture.
TEST(PhotoFormatsTest, FilesTheLibrariesWriteAreReadAtTheirDepth) {
    LensTestFolder folder;
    const std::vector<bool> lit = litPixels(folder);
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.file);
        const std::string input = folder.file(c.file), output = folder.file("out.png");
        const FixtureImage fixture = makeFixtureImage(kWidth, kHeight, c.channels, c.bits);
        ASSERT_TRUE(writePhotoFixture(input, fixture, c.depth, c.lossless));
        const CommandResult run = runBeamforge({"render", "--center", kCenter, input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const Picture after = readBack(output);
        // The comparison indexes the picture by the fixed size and the fixture by the output's
        // channels, so a wrong shape has to end the test first.
        ASSERT_NO_FATAL_FAILURE(checkPictureShape(after, kWidth, kHeight, c.outChannels, c.outBits));
        // Both sides are compared at the stored depth, since a 10-bit file cannot give back all 16
        // bits of its fixture.
        const Difference d = compareUnlit(fixture, c.depth, after, c.depth, lit);
        // Lossy files may differ by a mean of less than 12 steps at 8 bits, and of less than 48 at
        // 10 bits, where a step is a quarter of the size.
        if (c.lossless) EXPECT_EQ(d.wrong, 0) << "samples changed where no light falls";
        else EXPECT_LT(d.mean, (1 << (c.depth - 8)) * 12.0) << "far from the picture stored";
    }
}

// The reverse of ReadCase: the input is a PNG, and the command's own encoder writes the format
// under test.
struct WriteCase {
    const char* output;
    int channels, bits;  // of the PNG fixture
    bool lossless;
    int outChannels, outBits;
    int comparedBits;    // the depth the output keeps
    bool exact;
    bool namesDepth;     // the output cannot keep the input's depth, and says so
};

// The compared depth can be lower than that of the picture read back: deep.avif comes back with
// 16-bit samples but is compared at 12, and deep.heic at 10. The 16-bit lossy JPEG XL is compared
// at 8 bits yet must give no depth message.
const WriteCase kWriteCases[] = {
    {"out.webp", 3, 8, true, 3, 8, 8, true, false},
    {"alpha.webp", 4, 16, true, 4, 8, 8, true, true},
    {"lossy.webp", 3, 8, false, 3, 8, 8, false, false},
    {"out.avif", 3, 8, true, 3, 8, 8, true, false},
    {"deep.avif", 4, 16, true, 4, 16, 12, true, true},
    {"lossy.avif", 3, 8, false, 3, 8, 8, false, false},
    {"out.heic", 3, 8, false, 3, 8, 8, false, false},
    {"alpha.heic", 4, 8, false, 4, 8, 8, false, false},
    {"deep.heic", 3, 16, false, 3, 16, 10, false, true},
    {"out.jxl", 3, 8, true, 3, 8, 8, true, false},
    {"deep.jxl", 4, 16, true, 4, 16, 16, true, false},
    {"lossy.jxl", 3, 16, false, 3, 16, 8, false, false},
};

// Renders a PNG into each format, then reads the result back and compares it with the PNG's
// fixture.
TEST(PhotoFormatsTest, WrittenFilesReadBackWithTheirDepthAndAlpha) {
    LensTestFolder folder;
    const std::vector<bool> lit = litPixels(folder);
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.output);
        const std::string input = folder.file("in.png"), output = folder.file(c.output);
        const FixtureImage fixture = makeFixtureImage(kWidth, kHeight, c.channels, c.bits);
        ASSERT_TRUE(writePngFixture(input, fixture, {}));
        std::vector<std::string> args = {"render", "--center", kCenter, input, output};
        if (c.lossless) args.push_back("--lossless");
        const CommandResult run = runBeamforge(args);
        ASSERT_EQ(run.code, kExitOk) << run.err;
        // Tests both directions: the message must appear when depth is lost and must be absent
        // when it is not.
        EXPECT_EQ(run.err.find("16-bit samples") != std::string::npos, c.namesDepth) << run.err;
        const Picture after = readBack(output);
        ASSERT_NO_FATAL_FAILURE(checkPictureShape(after, kWidth, kHeight, c.outChannels, c.outBits));
        // The fixture enters at its full depth here, so atDepth rounds it to the compared depth
        // instead of cutting bits off.
        const Difference d = compareUnlit(fixture, c.bits, after, c.comparedBits, lit);
        if (c.exact) EXPECT_EQ(d.wrong, 0) << "samples changed where no light falls";
        else EXPECT_LT(d.mean, (1 << (c.comparedBits - 8)) * 12.0) << "far from its input";
    }
}

// The tags come from the image, photo and GPS groups, so a container that loses one of these
// directories is noticed.
const std::map<std::string, std::string> kExifTags = {{"Exif.Image.Make", "Corvane"},
                                                      {"Exif.Image.Model", "Test Camera"},
                                                      {"Exif.Photo.DateTimeOriginal", "2026:12:21 10:11:12"},
                                                      {"Exif.GPSInfo.GPSLatitudeRef", "N"}};

// A failed ASSERT returns from this helper alone; the calling test is marked as failed but goes
// on.
void expectMetadata(const std::string& path, const std::vector<uint8_t>& icc) {
    FoundMetadata found = readMetadataWithExiv2(path);
    ASSERT_TRUE(found.opened) << path;
    EXPECT_EQ(found.icc, icc);
    for (const auto& [key, value] : kExifTags) EXPECT_EQ(found.exif[key], value) << key;
    EXPECT_EQ(found.xmp["Xmp.dc.subject"], "lens flare");
}

// Follows the metadata both ways for each format: from a library's file into PNG, then from a JPEG
// into the format and on into TIFF.
TEST(PhotoFormatsTest, ProfileExifAndXmpTravelInEachContainer) {
    Exiv2::enableBMFF(true);  // exiv2 reads AVIF only when asked to
    LensTestFolder folder;
    const std::vector<uint8_t> icc = makeRgbIccProfile();
    PhotoFixtureMetadata metadata;
    metadata.icc = icc;
    metadata.exif = exifFixtureBytes(kExifTags);
    metadata.xmp = xmpFixturePacket({{"Xmp.dc.subject", "lens flare"}});
    // This JPEG carries the same profile, EXIF and XMP as the fixtures, plus IPTC. The file has to
    // exist before the tags can be set in it.
    const std::string jpeg = folder.file("camera.jpg");
    ASSERT_TRUE(writeJpegFixture(jpeg, makeFixtureImage(kWidth, kHeight, 3, 8), false, icc));
    ASSERT_TRUE(setExifTags(jpeg, kExifTags));
    ASSERT_TRUE(setXmpAndIptc(jpeg, {{"Xmp.dc.subject", "lens flare"}}, {{"Iptc.Application2.City", "Corvane"}}));
    for (const char* ext : {".webp", ".avif", ".heic", ".jxl"}) {
        SCOPED_TRACE(ext);
        // Read: the library's file into PNG.
        const std::string made = folder.file(std::string("made") + ext), png = folder.file("made.png");
        ASSERT_TRUE(writePhotoFixture(made, makeFixtureImage(kWidth, kHeight, 3, 8), 8, true, metadata));
        CommandResult run = runBeamforge({"render", made, png});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        // Nothing is lost on the way to PNG, so no warning may be printed.
        EXPECT_EQ(run.err, "");
        expectMetadata(png, icc);
        // Written: a camera JPEG into the format; only IPTC has no place.
        const std::string out = folder.file(std::string("out") + ext), back = folder.file("back.tif");
        run = runBeamforge({"render", jpeg, out});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_NE(run.err.find("IPTC"), std::string::npos) << run.err;
        // A single line break means the IPTC notice is the whole output, with no other loss
        // reported.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (std::string(ext) == ".webp" || std::string(ext) == ".avif") expectMetadata(out, icc);  // exiv2 reads these
        // For HEIC and JPEG XL this second render is what shows that the metadata was written: the
        // command reads its own file back, and the TIFF is then checked.
        ASSERT_EQ(runBeamforge({"render", out, back}).code, kExitOk);
        expectMetadata(back, icc);
    }
}

// A 48 x 32 dark picture, red in its stored top-left corner, green in its
// stored top-right one; where they end up shows how it was turned.
FixtureImage cornerMarks() {
    // The base value of 30 stays in blue everywhere, also under the marks, and colorAt relies on
    // that.
    FixtureImage image = makeFlatImage(48, 32, 3, 8, 30);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            image.samples[(static_cast<size_t>(y) * 48 + x) * 3 + 0] = 230;
            // Starts at column 40, so the 8-pixel mark ends at the right edge of the 48-pixel row.
            // Only green is raised here, as only red is in the other corner.
            image.samples[(static_cast<size_t>(y) * 48 + 40 + x) * 3 + 1] = 230;
        }
    return image;
}

// Names corners of the picture as seen, after any turn, not of the stored one.
enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// One stored turn and its expected result. AVIF rows use rotation and mirror and leave the
// orientation unread; HEIC and WebP rows use the orientation alone.
struct TurnCase {
    const char* name;
    const char* file;
    int rotation, mirror;  // AVIF: irot quarter turns anticlockwise, imir mode
    int orientation;       // HEIF: as libheif writes it; WebP: the EXIF tag
    bool swapsSides;
    Corner red, green;     // where the stored top-left and top-right corners are seen
};

// Where both transforms are given, the rotation comes first. For "irot 1 then imir 0" the turn
// takes red to the bottom left and green to the top left; exchanging top and bottom then gives red
// at the top left and green at the bottom left.
const TurnCase kTurnCases[] = {
    {"irot 1", "a.avif", 1, -1, 1, true, kBottomLeft, kTopLeft},
    {"irot 3", "b.avif", 3, -1, 1, true, kTopRight, kBottomRight},
    {"irot 2", "c.avif", 2, -1, 1, false, kBottomRight, kBottomLeft},
    {"imir 1", "d.avif", -1, 1, 1, false, kTopRight, kTopLeft},
    {"imir 0", "e.avif", -1, 0, 1, false, kBottomLeft, kBottomRight},
    {"irot 1 then imir 0", "f.avif", 1, 0, 1, true, kTopLeft, kBottomLeft},
    {"irot 3 then imir 0", "g.avif", 3, 0, 1, true, kBottomRight, kTopRight},
    {"turned clockwise", "a.heic", -1, -1, 6, true, kTopRight, kBottomRight},
    {"mirrored", "b.heic", -1, -1, 2, false, kTopRight, kTopLeft},
    {"transverse", "c.heic", -1, -1, 7, true, kBottomRight, kTopRight},
    {"EXIF orientation 8", "a.webp", -1, -1, 8, true, kBottomLeft, kTopLeft},
};

// Looks 3 pixels in from the corner, well inside an 8-pixel mark: in a width of 48 the right-hand
// column is 44, within 40 to 47. The mark's 230 passes the limit of 150, and the blue limit of 100
// keeps white light from passing as a mark.
bool colorAt(const Picture& p, Corner corner, int channel) {
    const int x = corner == kTopLeft || corner == kBottomLeft ? 3 : p.width - 4;
    const int y = corner == kTopLeft || corner == kTopRight ? 3 : p.height - 4;
    return sampleAt(p, x, y, channel) > 150 && sampleAt(p, x, y, 2) < 100;
}

// Renders each turned file to PNG and again into its own format; both must show the marks where a
// viewer would see them.
TEST(PhotoFormatsTest, StoredTurnsAreUndoneOnceAndTheOutputIsUpright) {
    LensTestFolder folder;
    for (const TurnCase& c : kTurnCases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder.file(c.file), output = folder.file("upright.png");
        const std::string ext = std::filesystem::path(c.file).extension().string();
        PhotoFixtureMetadata metadata;
        // Phones write the EXIF orientation beside irot and imir; it must not be applied again.
        if (ext != ".avif") metadata.exif = exifFixtureBytes({{"Exif.Image.Orientation", std::to_string(c.orientation)}});
        bool made = false;
        // Each format stores its turn differently: AVIF in irot and imir with no EXIF at all, HEIC
        // in both the boxes and EXIF, and WebP in EXIF alone.
        if (ext == ".avif") made = writeAvifFixture(input, cornerMarks(), 8, metadata, c.rotation, c.mirror);
        else if (ext == ".heic") made = writeHeifFixture(input, cornerMarks(), 8, metadata, c.orientation);
        else made = writeWebpFixture(input, cornerMarks(), true, metadata);
        ASSERT_TRUE(made);
        // Low brightness leaves the marks' own colours to decide the checks, with little light
        // added over them.
        const CommandResult run = runBeamforge({"render", "--brightness", "0.1", input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const Picture after = readBack(output);
        // A quarter turn exchanges the sides, so the stored 48 x 32 is seen as 32 x 48.
        EXPECT_EQ(after.width, c.swapsSides ? 32 : 48);
        EXPECT_EQ(after.height, c.swapsSides ? 48 : 32);
        EXPECT_TRUE(colorAt(after, c.red, 0)) << "red is not where the viewer sees it";
        EXPECT_TRUE(colorAt(after, c.green, 1)) << "green is not where the viewer sees it";
        // Written upright: read again, nothing turns.
        const std::string again = folder.file(std::string("again") + ext);
        ASSERT_EQ(runBeamforge({"render", "--brightness", "0.1", input, again}).code, kExitOk);
        const Picture reread = readBack(again);
        EXPECT_EQ(reread.width, after.width);
        EXPECT_TRUE(colorAt(reread, c.red, 0));
        // Once the pixels are upright the tag must say 1, or a viewer would turn them a second
        // time. The AVIF fixtures carry no EXIF, so no tag is expected from them.
        EXPECT_EQ(readMetadataWithExiv2(output).exif["Exif.Image.Orientation"], ext == ".avif" ? "" : "1");
    }
}

// Each file has an extension that belongs to another format, so choosing the decoder by name would
// fail.
TEST(PhotoFormatsTest, TheContentTellsTheTypeWhateverTheName) {
    LensTestFolder folder;
    const FixtureImage image = makeFixtureImage(40, 30, 3, 8);
    ASSERT_TRUE(writeHeifFixture(folder.file("phone.jpg"), image, 8));
    ASSERT_TRUE(writeWebpFixture(folder.file("web.png"), image, true));
    ASSERT_TRUE(writeAvifFixture(folder.file("still.heic"), image, 8));
    ASSERT_TRUE(writeJxlFixture(folder.file("bare.tif"), image));  // a bare codestream
    for (const char* name : {"phone.jpg", "web.png", "still.heic", "bare.tif"}) {
        SCOPED_TRACE(name);
        const CommandResult run = runBeamforge({"render", folder.file(name), folder.file("out.png")});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_EQ(readBack(folder.file("out.png")).width, 40);
    }
}

// Gathers runs that must fail, with the exit code and a piece of the message expected of each, and
// checks them together at the end.
TEST(PhotoFormatsTest, DamagedFilesAndBadTargetsAreRefusedAndWriteNothing) {
    LensTestFolder folder;
    const FixtureImage image = makeFixtureImage(kWidth, kHeight, 3, 8);
    // The file's name and the format name that its error message must contain.
    struct Damaged {
        const char* name;
        const char* says;
    };
    const Damaged damaged[] = {{"short.webp", "WebP"}, {"short.avif", "AVIF"}, {"short.heic", "HEIF"}, {"short.jxl", "JPEG XL"}};
    // Each file is cut to its first two thirds, so its start still identifies the format but the
    // data ends early. The uncut file stays in the folder for the size limit cases below.
    for (const Damaged& d : damaged) {
        const std::string whole = folder.file(std::string("whole") + std::filesystem::path(d.name).extension().string());
        ASSERT_TRUE(writePhotoFixture(whole, image, 8, true));
        const std::vector<uint8_t> bytes = readBytes(whole);
        writeBytes(folder.file(d.name), std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3));
    }
    const std::string good = folder.file("good.png");
    ASSERT_TRUE(writePngFixture(good, image, {}));
    std::filesystem::create_directory(folder.file("empty"));
    const std::string out = folder.file("out");
    // Usage errors come from the arguments alone: standard output has no name to tell the format,
    // a format is given beside a named output, or folders are walked without an output folder. The
    // empty folder is bad input instead.
    std::vector<RefusedRun> cases = {
        {{"render", good, "-"}, kExitUsage, "--format"},
        {{"render", "--format", "gif", good, "-"}, kExitUsage, "webp"},
        {{"render", "--format", "webp", good, out + ".png"}, kExitUsage, "--format"},
        {{"render", "--recursive", good, out + ".png"}, kExitUsage, "--output-dir"},
        {{"render", "--output-dir", folder.file("flared"), folder.file("empty")}, kExitBadInput, "no image file"},
    };
    for (const Damaged& d : damaged) {
        cases.push_back({{"render", folder.file(d.name), out + ".png"}, kExitBadInput, d.says});
        // The codecs' module keeps to the command's picture size limit.
        const std::string whole = folder.file(std::string("whole") + std::filesystem::path(d.name).extension().string());
        // The undamaged file is used here, so its 96 * 64 = 6144 pixels are the reason for the
        // refusal.
        cases.push_back({{"render", "--max-pixels", "1000", whole, out + ".png"}, kExitBadInput,
                         "more than the 1000 pixels --max-pixels allows"});
    }
    expectRefusedRunsWriteNothing(folder, cases);
}

// Runs the batch over one small tree three ways: without recursion, with it, and with the output
// folder placed inside the tree.
TEST(PhotoFormatsTest, FoldersGivenToABatchKeepTheirTree) {
    LensTestFolder folder;
    const std::string photos = folder.file("photos");
    for (const char* sub : {"/2025/summer", "/.thumbnails", "/2026"}) std::filesystem::create_directories(photos + sub);
    const FixtureImage image = makeFixtureImage(40, 30, 3, 8);
    ASSERT_TRUE(writePngFixture(photos + "/top.png", image, {}));
    ASSERT_TRUE(writePngFixture(photos + "/2025/summer/beach.png", image, {}));
    ASSERT_TRUE(writeWebpFixture(photos + "/2026/snow.webp", image, true));
    ASSERT_TRUE(writePngFixture(photos + "/.thumbnails/top.png", image, {}));
    // A file that is not an image; the batch must pass over it without failing.
    writeBytes(photos + "/notes.txt", {'h', 'i'});
    const std::string loose = folder.file("loose.png");
    ASSERT_TRUE(writePngFixture(loose, image, {}));

    // Lists the files below a folder by relative path. Sorting is needed because the directory
    // iterator promises no order and the results are compared as whole lists.
    const auto written = [](const std::string& root) {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), root).string());
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::string flat = folder.file("flat");
    // Without --recursive a folder gives only the images directly in it, so beach.png and
    // snow.webp are left out while the loose file is taken as named.
    CommandResult run = runBeamforge({"render", "--output-dir", flat, photos, loose});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(written(flat), (std::vector<std::string>{"loose.png", "top.png"}));

    const std::string tree = folder.file("tree");
    // With --recursive the subfolders are repeated in the output and the extension follows
    // --format. The hidden .thumbnails folder is not entered, so its top.png does not appear.
    run = runBeamforge({"render", "--output-dir", tree, "--recursive", "--format", "jpg", photos});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(written(tree), (std::vector<std::string>{"2025/summer/beach.jpg", "2026/snow.jpg", "top.jpg"}));

    // An output folder inside the tree is not taken as input on the next run.
    run = runBeamforge({"render", "--output-dir", photos + "/flared", "--recursive", photos});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    // The second run finds the first run's results below photos. Taking them as input would create
    // flared/flared, which the last check rules out.
    run = runBeamforge({"render", "--output-dir", photos + "/flared", "--recursive", photos});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_FALSE(std::filesystem::exists(photos + "/flared/flared"));
}

}  // namespace
