// The render command over image files as people have them: every format
// and depth in and out, phone orientation, colour profile and camera data,
// refusals that write nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/exit_codes.h"
#include "cli/image_io.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/image_fixtures.h"
#include "tests/cli/lens_test_support.h"

namespace {

constexpr int kWidth = 240, kHeight = 160;
const char* const kCenter = "30%,40%";

Picture readBack(const std::string& path) {
    ImageFile file;
    std::string error;
    EXPECT_TRUE(readImageFile(path, file, error)) << error;
    return file.picture;
}

uint32_t sampleAt(const Picture& p, int x, int y, int c) {
    const size_t i = (static_cast<size_t>(y) * p.width + x) * p.channels + c;
    return p.bits == 16 ? p.samples16[i] : p.samples8[i];
}

// The light of the flare alone: the same render onto black.
Picture renderLight(const LensTestFolder& folder, int width, int height, const char* center) {
    const std::string black = folder.file("black.png"), light = folder.file("light.png");
    EXPECT_TRUE(writePngFixture(black, makeFlatImage(width, height, 3, 8, 0), {}));
    EXPECT_EQ(runBeamforge({"render", "--center", center, black, light}).code, kExitOk);
    return readBack(light);
}

bool lit(const Picture& light, int x, int y) {
    return sampleAt(light, x, y, 0) || sampleAt(light, x, y, 1) || sampleAt(light, x, y, 2);
}

struct Brightest {
    int x = 0, y = 0;
};

Brightest brightestPoint(const Picture& light) {
    Brightest best;
    uint32_t most = 0;
    for (int y = 0; y < light.height; ++y)
        for (int x = 0; x < light.width; ++x) {
            const uint32_t sum = sampleAt(light, x, y, 0) + sampleAt(light, x, y, 1) + sampleAt(light, x, y, 2);
            if (sum > most) most = sum, best = {x, y};
        }
    return best;
}

struct RoundTrip {
    const char* input;   // file name, its extension the format written
    int channels, bits;  // of the fixture
    const char* output;
    int outChannels, outBits;
    bool exact;  // lossless both ways: unlit pixels must come back exactly
};

const RoundTrip kRoundTrips[] = {
    {"grey8.png", 1, 8, "out.png", 3, 8, true},
    {"greyalpha8.png", 2, 8, "out.png", 4, 8, true},
    {"rgb8.png", 3, 8, "out.png", 3, 8, true},
    {"rgba8.png", 4, 8, "out.png", 4, 8, true},
    {"grey16.png", 1, 16, "out.png", 3, 16, true},
    {"greyalpha16.png", 2, 16, "out.png", 4, 16, true},
    {"rgb16.png", 3, 16, "out.png", 3, 16, true},
    {"rgba16.png", 4, 16, "out.png", 4, 16, true},
    {"rgb16.png", 3, 16, "out.tif", 3, 16, true},
    {"rgb8.tif", 3, 8, "out.png", 3, 8, true},
    {"grey8.tif", 1, 8, "out.tif", 3, 8, true},
    {"rgba8.tif", 4, 8, "out.tif", 4, 8, true},
    {"grey16.tif", 1, 16, "out.png", 3, 16, true},
    {"rgb16.tif", 3, 16, "out.tiff", 3, 16, true},
    {"rgba16.tif", 4, 16, "out.png", 4, 16, true},
    {"tiled-rgb16.tif", 3, 16, "out.png", 3, 16, true},
    {"separate-rgba8.tif", 4, 8, "out.png", 4, 8, true},
    {"rgb8.bmp", 3, 8, "out.bmp", 3, 8, true},
    {"rgb8.jpg", 3, 8, "out.png", 3, 8, true},
    {"grey8.jpeg", 1, 8, "out.png", 3, 8, true},
    {"progressive.jpg", 3, 8, "out.png", 3, 8, true},
    {"rgb8.png", 3, 8, "out.jpg", 3, 8, false},
    {"rgb16.png", 3, 16, "out.jpeg", 3, 8, false},
};

bool writeFixture(const std::string& path, const FixtureImage& image, const std::vector<uint8_t>& icc = {}) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".png") return writePngFixture(path, image, icc);
    if (ext == ".tif") {
        // Tiles and separate planes as libtiff's own tiffcp lays them out.
        const std::string name = std::filesystem::path(path).filename().string();
        const char* layout = name.rfind("tiled", 0) == 0 ? "-t -w 64 -l 32" : name.rfind("separate", 0) == 0 ? "-p separate" : nullptr;
        if (!layout) return writeTiffFixture(path, image, icc);
        const std::string plain = path + ".plain.tif";
        const bool ok = writeTiffFixture(plain, image, icc) &&
                        std::system(("tiffcp " + std::string(layout) + " '" + plain + "' '" + path + "'").c_str()) == 0;
        std::filesystem::remove(plain);
        return ok;
    }
    if (ext == ".bmp") return writeBmpFixture(path, image);
    return writeJpegFixture(path, image, path.find("progressive") != std::string::npos, icc);
}

TEST(ImageFilesTest, RoundTripsKeepUnlitPixelsAndPutTheFlareAtTheCentre) {
    LensTestFolder folder;
    const Picture light = renderLight(folder, kWidth, kHeight, kCenter);
    int unlit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) unlit += !lit(light, x, y);
    ASSERT_GT(unlit, kWidth * kHeight / 20) << "the test flare must leave some pixels dark";
    const Brightest top = brightestPoint(light);
    EXPECT_NEAR(top.x, 0.30 * kWidth, kWidth * 0.03);
    EXPECT_NEAR(top.y, 0.40 * kHeight, kHeight * 0.03);

    for (const RoundTrip& trip : kRoundTrips) {
        SCOPED_TRACE(std::string(trip.input) + " -> " + trip.output);
        const std::string input = folder.file(trip.input), output = folder.file(trip.output);
        ASSERT_TRUE(writeFixture(input, makeFixtureImage(kWidth, kHeight, trip.channels, trip.bits)));
        const Picture before = readBack(input);  // grey widened to RGB, JPEG decoded
        const CommandResult run = runBeamforge({"render", "--center", kCenter, input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const Picture after = readBack(output);
        ASSERT_EQ(after.width, kWidth);
        ASSERT_EQ(after.height, kHeight);
        EXPECT_EQ(after.channels, trip.outChannels);
        EXPECT_EQ(after.bits, trip.outBits);
        EXPECT_EQ(before.bits, trip.bits);
        int wrong = 0, darker = 0;
        double lossyError = 0;  // JPEG output: mean difference of unlit samples
        int64_t lossySamples = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < after.channels; ++c) {
                    uint32_t want = sampleAt(before, x, y, c);
                    if (before.bits == 16 && after.bits == 8) want = (want * 255 + 32767) / 65535;
                    const uint32_t got = sampleAt(after, x, y, c);
                    const bool alpha = c == 3;
                    if ((!lit(light, x, y) || alpha) && trip.exact) {
                        wrong += got != want;
                    } else if (!lit(light, x, y)) {
                        lossyError += std::abs(static_cast<int>(got) - static_cast<int>(want));
                        ++lossySamples;
                    } else if (trip.exact) {
                        darker += got < want;  // light never darkens
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "samples changed where no light falls";
        if (lossySamples) EXPECT_LT(lossyError / lossySamples, 12.0) << "JPEG output far from its input";
        EXPECT_EQ(darker, 0);
        // The brightest change is where the flare was put.
        int bestX = 0, bestY = 0;
        int64_t most = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int64_t gain = 0;
                for (int c = 0; c < 3; ++c)
                    gain += static_cast<int64_t>(sampleAt(after, x, y, c)) - (after.bits == before.bits ? sampleAt(before, x, y, c) : 0);
                if (after.bits == before.bits && gain > most) most = gain, bestX = x, bestY = y;
            }
        if (after.bits == before.bits && trip.exact) {
            EXPECT_NEAR(bestX, top.x, kWidth * 0.05);
            EXPECT_NEAR(bestY, top.y, kHeight * 0.05);
        }
        std::filesystem::remove(output);
    }
}

TEST(ImageFilesTest, EightBitInputRendersExactlyAsTheFilterDoes) {
    // The 8-bit path is the filter's own: the light over black, blended by
    // the screen formula, matches what the run wrote.
    LensTestFolder folder;
    const Picture light = renderLight(folder, kWidth, kHeight, kCenter);
    const std::string input = folder.file("grey.png"), output = folder.file("out.png");
    ASSERT_TRUE(writePngFixture(input, makeFlatImage(kWidth, kHeight, 3, 8, 0), {}));
    ASSERT_EQ(runBeamforge({"render", "--center", kCenter, input, output}).code, kExitOk);
    EXPECT_EQ(readBack(output).samples8, light.samples8);
}

TEST(ImageFilesTest, SixteenBitLightIsTheScreenBlendOfTheEightBitLight) {
    LensTestFolder folder;
    const Picture light = renderLight(folder, kWidth, kHeight, kCenter);
    const std::string input = folder.file("in16.png"), output = folder.file("out16.png");
    const FixtureImage fixture = makeFixtureImage(kWidth, kHeight, 3, 16);
    ASSERT_TRUE(writePngFixture(input, fixture, {}));
    ASSERT_EQ(runBeamforge({"render", "--center", kCenter, input, output}).code, kExitOk);
    const Picture after = readBack(output);
    ASSERT_EQ(after.bits, 16);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint32_t d = fixture.at(x, y, c), v = sampleAt(light, x, y, c) * 257u;
                const uint32_t want = 65535u - (65535u - v) * (65535u - d) / 65535u;
                wrong += sampleAt(after, x, y, c) != want;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(ImageFilesTest, SidewaysPhotoIsTurnedUprightAndLitWhereTheViewerSees) {
    LensTestFolder folder;
    // Stored 240 wide and 160 high, shown turned clockwise: 160 x 240.
    const std::string input = folder.file("phone.jpg"), output = folder.file("upright.jpg");
    ASSERT_TRUE(writeJpegFixture(input, makeFlatImage(kWidth, kHeight, 3, 8, 40), false, {}));
    ASSERT_TRUE(setExifTags(input, {{"Exif.Image.Orientation", "6"}, {"Exif.Image.Make", "Beamforge Test"}}));
    const CommandResult run = runBeamforge({"render", "--center", "10%,10%", input, output});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    const Picture after = readBack(output);
    ASSERT_EQ(after.width, kHeight);
    ASSERT_EQ(after.height, kWidth);
    int bestX = 0, bestY = 0, most = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const int sum = static_cast<int>(sampleAt(after, x, y, 0) + sampleAt(after, x, y, 1) + sampleAt(after, x, y, 2));
            if (sum > most) most = sum, bestX = x, bestY = y;
        }
    EXPECT_LT(bestX, after.width / 4);
    EXPECT_LT(bestY, after.height / 4);
    FoundMetadata found = readMetadataWithExiv2(output);
    EXPECT_EQ(found.exif["Exif.Image.Orientation"], "1");
    EXPECT_EQ(found.exif["Exif.Image.Make"], "Beamforge Test");
}

TEST(ImageFilesTest, ColourProfileAndExifSurviveAcrossFormats) {
    LensTestFolder folder;
    const std::vector<uint8_t> icc = makeRgbIccProfile();
    ASSERT_GT(icc.size(), 128u);
    const std::map<std::string, std::string> tags = {{"Exif.Image.Make", "Corvane"},
                                                     {"Exif.Image.Model", "Test Camera"},
                                                     {"Exif.Photo.DateTimeOriginal", "2026:12:21 10:11:12"}};
    const std::pair<const char*, const char*> trips[] = {
        {"in.png", "out.png"}, {"in.jpg", "out.jpg"}, {"in.jpg", "out.tif"}, {"in.tif", "out.png"}};
    for (const auto& [in, out] : trips) {
        SCOPED_TRACE(std::string(in) + " -> " + out);
        const std::string input = folder.file(in), output = folder.file(out);
        ASSERT_TRUE(writeFixture(input, makeFixtureImage(kWidth, kHeight, 3, 8), icc));
        ASSERT_TRUE(setExifTags(input, tags));
        ASSERT_TRUE(setXmpAndIptc(input, {{"Xmp.dc.subject", "lens flare"}},
                                  std::string(out) == "out.png" ? std::map<std::string, std::string>{}
                                                                : std::map<std::string, std::string>{{"Iptc.Application2.City", "Corvane"}}));
        ASSERT_EQ(readMetadataWithExiv2(input).icc, icc) << "the fixture lost its profile";
        const CommandResult run = runBeamforge({"render", input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_EQ(run.err, "") << "nothing was left out, so nothing is named";
        FoundMetadata found = readMetadataWithExiv2(output);
        ASSERT_TRUE(found.opened);
        EXPECT_EQ(found.icc, icc);
        for (const auto& [key, value] : tags) EXPECT_EQ(found.exif[key], value) << key;
        EXPECT_EQ(found.xmp["Xmp.dc.subject"], "lens flare");
        if (std::string(out) != "out.png") EXPECT_EQ(found.iptc["Iptc.Application2.City"], "Corvane");
        std::filesystem::remove(input);
        std::filesystem::remove(output);
    }
}

TEST(ImageFilesTest, WhatAFormatCannotHoldIsNamedInOneLine) {
    LensTestFolder folder;
    const std::string input = folder.file("in.png"), output = folder.file("out.bmp");
    ASSERT_TRUE(writePngFixture(input, makeFixtureImage(kWidth, kHeight, 4, 16), makeRgbIccProfile()));
    ASSERT_TRUE(setExifTags(input, {{"Exif.Image.Make", "Corvane"}}));
    const CommandResult run = runBeamforge({"render", input, output});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const char* item : {"16-bit samples", "the alpha channel", "the colour profile", "the EXIF data"})
        EXPECT_NE(run.err.find(item), std::string::npos) << item << " not named in: " << run.err;
}

TEST(ImageFilesTest, RefusalsExitWithTheirCodeAndWriteNothing) {
    LensTestFolder folder;
    const std::string good = folder.file("good.png");
    ASSERT_TRUE(writePngFixture(good, makeFixtureImage(kWidth, kHeight, 3, 8), {}));
    const std::string cmyk = folder.file("cmyk.jpg");
    ASSERT_TRUE(writeJpegFixture(cmyk, makeFixtureImage(kWidth, kHeight, 4, 8), false, {}));
    // Damaged files: cut short in the image data, or with their bytes spoilt.
    const std::vector<uint8_t> goodBytes = readBytes(good);
    writeBytes(folder.file("short.png"), std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2));
    ASSERT_TRUE(writeJpegFixture(folder.file("whole.jpg"), makeFixtureImage(kWidth, kHeight, 3, 8), false, {}));
    const std::vector<uint8_t> jpeg = readBytes(folder.file("whole.jpg"));
    writeBytes(folder.file("short.jpg"), std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    ASSERT_TRUE(writeTiffFixture(folder.file("whole.tif"), makeFixtureImage(kWidth, kHeight, 3, 8), {}));
    std::vector<uint8_t> tiff = readBytes(folder.file("whole.tif"));
    writeBytes(folder.file("short.tif"), std::vector<uint8_t>(tiff.begin(), tiff.begin() + tiff.size() / 3));
    writeBytes(folder.file("text.png"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});

    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const std::string out = folder.file("out");
    const Case cases[] = {
        {{"render", good, out + ".gif"}, kExitUsage, ".png, .jpg, .jpeg, .tif, .tiff, .bmp"},
        {{"render", good, out}, kExitUsage, "unknown image type"},
        {{"render", "--quality", "0", good, out + ".jpg"}, kExitUsage, "--quality"},
        {{"render", cmyk, out + ".png"}, kExitBadInput, "CMYK"},
        {{"render", folder.file("short.png"), out + ".png"}, kExitBadInput, "short.png"},
        {{"render", folder.file("short.jpg"), out + ".png"}, kExitBadInput, "damaged or cut short"},
        {{"render", folder.file("short.tif"), out + ".png"}, kExitBadInput, "short.tif"},
        {{"render", folder.file("text.png"), out + ".png"}, kExitBadInput, "not a PNG, JPEG, TIFF, BMP"},
        {{"render", folder.file("missing.png"), out + ".png"}, kExitBadInput, "missing.png"},
    };
    const std::vector<std::string> before = folder.entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2] + " -> " + c.args.back());
        const CommandResult run = runBeamforge(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(folder.entries(), before) << "a refused run wrote a file";
    }
}

}  // namespace
