// The render command over image files as people have them: every format
// and depth in and out, phone orientation, colour profile and camera data,
// refusals that write nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <tiffio.h>

#include "cli/exit_codes.h"
#include "cli/image_io.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/image_fixtures.h"
#include "tests/cli/lens_test_support.h"
#include "tests/cli/image_test_support.h"

namespace {

// Runs the render command on image files made for each test and compares the picture, the
// metadata, the exit code and the messages with what went in. Several pixel tests first call
// renderLight with the same size and centre: the resulting picture of the flare alone tells lit
// pixels from unlit ones, or gives the light from which the expected blend is computed. The usual
// path is a fixture written into a LensTestFolder, a run through runBeamforge, and readBack of the
// output. Refusals are judged by exit code and message, and by no output appearing.
constexpr int kWidth = 240, kHeight = 160;
// In a 240 x 160 picture this is x 72, y 64. It lies off the middle on both axes, so a mirrored or
// exchanged axis puts the flare somewhere else.
const char* const kCenter = "30%,40%";

struct Brightest {
    int x = 0, y = 0;
};

// Finds the pixel with the largest sum of the first three channels. On a tie the first in row
// order wins, and an entirely black picture gives 0, 0.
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

// Grey input comes out as RGB and grey with alpha as RGBA, so 1 channel becomes 3 and 2 become 4.
// The depth is kept except for JPEG output, which has 8 bits. JPEG input can still be exact,
// because the output is compared with the decoded JPEG and not with the fixture.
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

TEST(ImageFilesTest, RoundTripsKeepUnlitPixelsAndPutTheFlareAtTheCenter) {
    LensTestFolder folder;
    // Size and centre must equal those of the runs below, since this picture decides for each
    // pixel whether it counts as unlit.
    const Picture light = renderLight(folder, kWidth, kHeight, kCenter);
    int unlit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) unlit += !lit(light, x, y);
    // Without enough dark pixels the comparison of unlit samples would prove little: more than 240
    // * 160 / 20 = 1920 of them are required.
    ASSERT_GT(unlit, kWidth * kHeight / 20) << "the test flare must leave some pixels dark";
    const Brightest top = brightestPoint(light);
    // The tolerance is 3% of each side, so x must lie within 7.2 pixels of 72 and, on the next
    // line, y within 4.8 pixels of 64.
    EXPECT_NEAR(top.x, 0.30 * kWidth, kWidth * 0.03);
    EXPECT_NEAR(top.y, 0.40 * kHeight, kHeight * 0.03);

    for (const RoundTrip& trip : kRoundTrips) {
        SCOPED_TRACE(std::string(trip.input) + " -> " + trip.output);
        const std::string input = folder.file(trip.input), output = folder.file(trip.output);
        ASSERT_TRUE(writeFixtureFile(input, makeFixtureImage(kWidth, kHeight, trip.channels, trip.bits)));
        const Picture before = readBack(input);  // grey widened to RGB, JPEG decoded
        const CommandResult run = runBeamforge({"render", "--center", kCenter, input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const Picture after = readBack(output);
        ASSERT_NO_FATAL_FAILURE(checkPictureShape(after, kWidth, kHeight, trip.outChannels, trip.outBits));
        EXPECT_EQ(before.bits, trip.bits);
        int wrong = 0, darker = 0;
        double lossyError = 0;  // JPEG output: mean difference of unlit samples
        int64_t lossySamples = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < after.channels; ++c) {
                    uint32_t want = sampleAt(before, x, y, c);
                    // Scales a 16-bit sample to 8 bits; adding 32767, half the divisor, rounds to
                    // nearest. 65535 gives 255, and 32768 gives 8388607 / 65535 = 128. The largest
                    // product, 65535 * 255, fits in 32 bits.
                    if (before.bits == 16 && after.bits == 8) want = (want * 255 + 32767) / 65535;
                    const uint32_t got = sampleAt(after, x, y, c);
                    const bool alpha = c == 3;
                    // Alpha has to come back unchanged even under the flare, so it is compared for
                    // lit pixels as well.
                    if ((!lit(light, x, y) || alpha) && trip.exact) {
                        wrong += got != want;
                    } else if (!lit(light, x, y)) {
                        // Both samples are unsigned, so they are converted before subtracting;
                        // otherwise a smaller got would wrap round to a huge number.
                        lossyError += std::abs(static_cast<int>(got) - static_cast<int>(want));
                        ++lossySamples;
                    } else if (trip.exact) {
                        darker += got < want;  // light never darkens
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "samples changed where no light falls";
        // JPEG coding works on blocks and can carry the edge of the flare into dark pixels beside
        // it, so the mean over all unlit samples is judged, not each one.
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
                // Samples of different depths are on different scales, so no gain is recorded for
                // such a pair. Starting most at -1 lets even a gain of 0 be taken at the first
                // pixel.
                if (after.bits == before.bits && gain > most) most = gain, bestX = x, bestY = y;
            }
        if (after.bits == before.bits && trip.exact) {
            // The tolerance is wider than for the light alone, 12 pixels across and 8 down: a
            // screen blend adds less over bright pixels, so the largest gain can lie a little
            // beside the brightest light.
            EXPECT_NEAR(bestX, top.x, kWidth * 0.05);
            EXPECT_NEAR(bestY, top.y, kHeight * 0.05);
        }
        // Many trips share the name out.png, so the file is removed to keep an earlier result from
        // standing in for the next run's output.
        std::filesystem::remove(output);
    }
}

TEST(ImageFilesTest, EightBitInputRendersExactlyAsTheFilterDoes) {
    // The 8-bit path is the filter's own: the light over black, blended by
    // the screen formula, matches what the run wrote.
    LensTestFolder folder;
    const Picture light = renderLight(folder, kWidth, kHeight, kCenter);
    const std::string input = folder.file("grey.png"), output = folder.file("out.png");
    // The samples are all 0, whatever the file name says. A screen blend over black gives the
    // light itself, so the output can be compared with light sample by sample.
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
                // Multiplying by 257 widens 8 bits to 16 over the full range: 0 stays 0 and 255
                // becomes 65535.
                const uint32_t d = fixture.at(x, y, c), v = sampleAt(light, x, y, c) * 257u;
                // The largest product, 65535 * 65535, still fits in 32 unsigned bits. Without
                // light the result is d itself. The division rounds down, and the formula must
                // round at the same place as the renderer to match exactly: light 128 gives v =
                // 32896, and over d = 32768 that is 65535 - 32639 * 32767 / 65535 = 65535 - 16319
                // = 49216.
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
    // The centre is meant in the picture as shown, not as stored: 10% of 160 x 240 is x 16, y 24.
    const CommandResult run = runBeamforge({"render", "--center", "10%,10%", input, output});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    const Picture after = readBack(output);
    // Width and height are exchanged because the pixels themselves have been turned.
    ASSERT_EQ(after.width, kHeight);
    ASSERT_EQ(after.height, kWidth);
    int bestX = 0, bestY = 0, most = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const int sum = static_cast<int>(sampleAt(after, x, y, 0) + sampleAt(after, x, y, 1) + sampleAt(after, x, y, 2));
            if (sum > most) most = sum, bestX = x, bestY = y;
        }
    // Had the flare been placed at 10%,10% of the stored picture, x 24, y 16, the clockwise turn
    // would have moved it to x 143, near the right edge, far outside this first quarter of 40
    // columns.
    EXPECT_LT(bestX, after.width / 4);
    EXPECT_LT(bestY, after.height / 4);
    FoundMetadata found = readMetadataWithExiv2(output);
    // The pixels are upright now, so the tag must say so; the old value 6 would make a viewer turn
    // them a second time.
    EXPECT_EQ(found.exif["Exif.Image.Orientation"], "1");
    EXPECT_EQ(found.exif["Exif.Image.Make"], "Beamforge Test");
}

TEST(ImageFilesTest, ColorProfileAndExifSurviveAcrossFormats) {
    LensTestFolder folder;
    const std::vector<uint8_t> icc = makeRgbIccProfile();
    // An ICC profile starts with a header of 128 bytes, so anything longer has content beyond the
    // header.
    ASSERT_GT(icc.size(), 128u);
    const std::map<std::string, std::string> tags = {{"Exif.Image.Make", "Corvane"},
                                                     {"Exif.Image.Model", "Test Camera"},
                                                     {"Exif.Photo.DateTimeOriginal", "2026:12:21 10:11:12"}};
    const std::pair<const char*, const char*> trips[] = {
        {"in.png", "out.png"}, {"in.jpg", "out.jpg"}, {"in.jpg", "out.tif"}, {"in.tif", "out.png"}};
    for (const auto& [in, out] : trips) {
        SCOPED_TRACE(std::string(in) + " -> " + out);
        const std::string input = folder.file(in), output = folder.file(out);
        ASSERT_TRUE(writeFixtureFile(input, makeFixtureImage(kWidth, kHeight, 3, 8), icc));
        ASSERT_TRUE(setExifTags(input, tags));
        // IPTC goes into the input only when the output is not PNG, and the check on the output
        // below makes the same distinction, so both must be changed together.
        ASSERT_TRUE(setXmpAndIptc(input, {{"Xmp.dc.subject", "lens flare"}},
                                  std::string(out) == "out.png" ? std::map<std::string, std::string>{}
                                                                : std::map<std::string, std::string>{{"Iptc.Application2.City", "Corvane"}}));
        // Writing the tags alters the file after the profile was embedded. Checking the input
        // first makes sure that a profile absent from the output was lost by the run and not by
        // the setup.
        ASSERT_EQ(readMetadataWithExiv2(input).icc, icc) << "the fixture lost its profile";
        const CommandResult run = runBeamforge({"render", input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_EQ(run.err, "") << "nothing was left out, so nothing is named";
        // Not const, because operator[] on a map inserts missing keys. A tag that was lost then
        // reads as an empty string and fails the comparison.
        FoundMetadata found = readMetadataWithExiv2(output);
        ASSERT_TRUE(found.opened);
        EXPECT_EQ(found.icc, icc);
        for (const auto& [key, value] : tags) EXPECT_EQ(found.exif[key], value) << key;
        EXPECT_EQ(found.xmp["Xmp.dc.subject"], "lens flare");
        if (std::string(out) != "out.png") EXPECT_EQ(found.iptc["Iptc.Application2.City"], "Corvane");
        // in.jpg and out.png each serve two trips, so both files go before the next trip writes
        // its own.
        std::filesystem::remove(input);
        std::filesystem::remove(output);
    }
}

TEST(ImageFilesTest, WhatAFormatCannotHoldIsNamedInOneLine) {
    LensTestFolder folder;
    const std::string input = folder.file("in.png");
    ASSERT_TRUE(writePngFixture(input, makeFixtureImage(kWidth, kHeight, 4, 16), makeRgbIccProfile()));
    ASSERT_TRUE(setExifTags(input, {{"Exif.Image.Make", "Corvane"}}));
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"out.bmp", {"BMP cannot hold", "16-bit samples", "the EXIF data"}},
        {"out.jpg", {"JPEG cannot hold", "16-bit samples", "the alpha channel"}},
    };
    for (const auto& [name, items] : cases) {
        const CommandResult run = runBeamforge({"render", input, folder.file(name)});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        // Several things are left out in each run, yet the message must be a single line, so
        // exactly one line break is allowed.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const char* item : items) EXPECT_NE(run.err.find(item), std::string::npos) << item << " not named in: " << run.err;
        EXPECT_EQ(run.err.find("the colour profile"), std::string::npos) << "both hold it: " << run.err;
    }
}

// A PNG whose header claims width x height RGB pixels at 16 bits, with one
// empty data chunk: it holds almost nothing but `padding` bytes of comment.
std::vector<uint8_t> tinyPngClaiming(uint32_t width, uint32_t height, size_t padding = 0) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one PNG chunk: the length of the data, the type, the data and a checksum, with the
    // numbers most significant byte first. The length leaves out the type, while the checksum
    // covers both type and data.
    auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t size = static_cast<uint32_t>(data.size());
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(size >> s));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        uint32_t crc = 0xFFFFFFFFu;
        for (uint8_t b : body) {
            crc ^= b;
            // One step of the bitwise CRC-32. 0 - (crc & 1) has all bits set when the lowest bit
            // is 1 and none when it is 0, so the polynomial is applied just when a 1 is shifted
            // out.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        png.insert(png.end(), body.begin(), body.end());
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(crc >> s));
    };
    std::vector<uint8_t> header;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<uint8_t>(v >> s));
    header.insert(header.end(), {16, 2, 0, 0, 0});
    chunk("IHDR", header);
    if (padding > 0) {
        std::vector<uint8_t> comment = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
        // A text chunk is a keyword, a zero byte and the text. The spaces make the file longer
        // without adding image data, so a claimed size can pass a check against the file's length.
        comment.resize(comment.size() + padding, ' ');
        chunk("tEXt", comment);
    }
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    // Without padding the file has 65 bytes: 8 of signature, 25 for IHDR, 20 for IDAT and 12 for
    // IEND. One of the refusal messages is expected to state this number.
    return png;
}

// A 64 x 64 TIFF whose one tile is declared 32768 x 32768 pixels (a 3 GB
// buffer), with 16 bytes of tile data.
void writeTiffWithHugeTiles(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 64);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 64);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 32768);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 32768);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
    uint8_t data[16] = {};
    // Raw writing stores the bytes as they are, without the compressor, so the declared tile size
    // needs no buffer of that size here.
    TIFFWriteRawTile(t, 0, data, sizeof data);
    TIFFWriteDirectory(t);
    TIFFClose(t);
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
    // Floating-point samples.
    {
        // The strips are written with 32-bit IEEE samples in one channel, a valid TIFF whose
        // sample type is what the run must refuse.
        TIFF* t = TIFFOpen(folder.file("float.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16), TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32), TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        const std::vector<float> row(16, 0.5f);
        // TIFFWriteScanline takes a pointer to non-const data, hence the cast.
        for (uint32_t y = 0; y < 8; ++y) TIFFWriteScanline(t, const_cast<float*>(row.data()), y, 0);
        TIFFClose(t);
    }
    std::filesystem::create_directory(folder.file("folder"));
    // Claims of more pixels than the limit are refused before any pixel
    // memory is taken (30000 x 30000 at 16 bits would be 5.4 GB), as are
    // claims of more than the file can hold.
    writeBytes(folder.file("huge.png"), tinyPngClaiming(30000, 30000, 120000));
    // Within the limit, but more than a few dozen bytes can hold.
    writeBytes(folder.file("claims.png"), tinyPngClaiming(10000, 10000));
    // The picture itself is just 64 x 64, so neither the pixel limit nor a look at width and
    // height would catch it; the tile size has to be checked separately.
    writeTiffWithHugeTiles(folder.file("tiles.tif"));
    // A small JPEG whose frame header is made to claim 15000 x 15000 pixels.
    ASSERT_TRUE(writeJpegFixture(folder.file("small.jpg"), makeFixtureImage(16, 16, 3, 8), false, {}));
    std::vector<uint8_t> claimsJpeg = readBytes(folder.file("small.jpg"));
    // Looks for the marker FF C0, which opens a baseline frame header. After it come two bytes of
    // length and one of precision, so height is at i + 5 and i + 6 and width at i + 7 and i + 8.
    // 15000 is 58 * 256 + 152, stored high byte first. The bound is written as i + 9 < size, so
    // that a short file cannot make an unsigned subtraction wrap.
    for (size_t i = 0; i + 9 < claimsJpeg.size(); ++i) {
        if (claimsJpeg[i] != 0xFF || claimsJpeg[i + 1] != 0xC0) continue;
        claimsJpeg[i + 5] = claimsJpeg[i + 7] = 15000 >> 8;
        claimsJpeg[i + 6] = claimsJpeg[i + 8] = 15000 & 0xFF;
        break;
    }
    writeBytes(folder.file("claims.jpg"), claimsJpeg);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the run must
    // look at the kind of file first or the test would hang.
    ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);

    const std::string out = folder.file("out");
    // Each row holds the arguments, the exit code and a text the message must contain. Some rows
    // are chosen to reach one check and not an earlier one: 30000 x 30000 is 900 million pixels,
    // over the limit of 250 million, while 10000 x 10000 is 100 million, within it, so there the
    // file's length must decide. 241 is one past the width of 240. The good picture has 38400
    // pixels, over a limit of 1000. /dev/zero would never reach an end if it were read.
    expectRefusedRunsWriteNothing(folder, {
        {{"render", good, out + ".gif"}, kExitUsage, ".png, .jpg, .jpeg, .tif, .tiff, .bmp"},
        {{"render", good, out}, kExitUsage, "unknown image type"},
        {{"render", "--quality", "0", good, out + ".jpg"}, kExitUsage, "--quality"},
        {{"render", cmyk, out + ".png"}, kExitBadInput, "CMYK"},
        {{"render", folder.file("short.png"), out + ".png"}, kExitBadInput, "short.png"},
        {{"render", folder.file("short.jpg"), out + ".png"}, kExitBadInput, "damaged or cut short"},
        {{"render", folder.file("short.tif"), out + ".png"}, kExitBadInput, "short.tif"},
        {{"render", folder.file("text.png"), out + ".png"}, kExitBadInput, "not a PNG, JPEG, TIFF, BMP"},
        {{"render", folder.file("missing.png"), out + ".png"}, kExitBadInput, "missing.png"},
        {{"render", folder.file("float.tif"), out + ".png"}, kExitBadInput, "32-bit floating-point"},
        {{"render", good, folder.file("folder")}, kExitUsage, "is a folder; name the output file in it, or write into it with --output-dir"},
        {{"render", "--center", "241,10", good, out + ".png"}, kExitUsage, "X from 0 to 240 and Y from 0 to 160 pixels, both edges included"},
        {{"render", folder.file("huge.png"), out + ".png"}, kExitBadInput, "30000 x 30000 pixels, more than the 250000000 pixels --max-pixels allows"},
        {{"render", "--max-pixels", "1000", good, out + ".png"}, kExitBadInput, "raise the limit with --max-pixels"},
        {{"render", folder.file("claims.png"), out + ".png"}, kExitBadInput, "10000 x 10000 pixels, more than 65 bytes can hold"},
        {{"render", folder.file("tiles.tif"), out + ".png"}, kExitBadInput, "its tiles are too large: it is 32768 x 32768"},
        {{"render", folder.file("claims.jpg"), out + ".png"}, kExitBadInput, "claims 15000 x 15000 pixels, more than"},
        {{"render", "--max-pixels", "0", good, out + ".png"}, kExitUsage, "--max-pixels must be 1 to"},
        {{"render", folder.file("pipe.png"), out + ".png"}, kExitBadInput, "not a regular file"},
        {{"render", "/dev/zero", out + ".png"}, kExitBadInput, "not a regular file"},
        {{"render", folder.file(""), out + ".png"}, kExitBadInput, "it is a folder"},
    });
}

TEST(ImageFilesTest, MessagesSayWhatHappened) {
    LensTestFolder folder;
    const std::string deep = folder.file("deep.png"), broken = folder.file("broken.jpg");
    ASSERT_TRUE(writePngFixture(deep, makeFixtureImage(kWidth, kHeight, 3, 16), {}));
    // The file stops after six bytes, so it begins as a JPEG but has no picture to decode.
    writeBytes(broken, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
    std::filesystem::create_directory(folder.file("photos"));
    // Needs the convert-im6.q16 program on the machine; without it the test fails here, before any
    // run.
    ASSERT_EQ(std::system(("convert-im6.q16 -size 32x16 gradient:red-blue -type palette '" + folder.file("palette.tif") +
                           "'").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
        // An empty text means that nothing is forbidden for this case.
        const char* neverSays;
    };
    const Case cases[] = {
        {{"render", "--output-dir", folder.file("out"), broken}, kExitRunFailed, "the file failed (see above); nothing was written",
         "others"},
        {{"render", "--output-dir", folder.file("out"), folder.file("photos"), deep}, kExitBadInput,
         "photos: this folder holds no image file", "unknown image type"},
        {{"render", "--output-dir", deep, broken}, kExitUsage, "--output-dir: " + deep + " is a file, not a folder", ""},
        {{"render", "--quality", "80", deep, folder.file("q.png")}, kExitOk,
         "--quality sets how JPEG files are written; " + folder.file("q.png") + " is written as PNG, so it has no effect", ""},
        // The write fails: nothing is said to be written.
        {{"render", deep, folder.file("missing/out.bmp")}, kExitBadOutput, "cannot write", "written without"},
        {{"render", folder.file("palette.tif"), folder.file("palette.png")}, kExitOk, "", "cannot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandResult run = runBeamforge(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        // An empty says is found at position 0 in any text, so such a case checks the exit code
        // and neverSays alone.
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The empty text has to be skipped: find would report it at position 0 and the expectation
        // would fail.
        if (*c.neverSays) EXPECT_EQ(run.err.find(c.neverSays), std::string::npos) << run.err;
    }
    // The palette TIFF reads as its colours: the left end red, the right blue.
    const Picture palette = readBack(folder.file("palette.png"));
    // x 31, y 15 is the last pixel of the 32 x 16 picture, where blue is expected. Palette indexes
    // taken for grey levels would give equal red and blue and fail one of these two lines.
    EXPECT_GT(sampleAt(palette, 31, 15, 2), 200u);
    EXPECT_LT(sampleAt(palette, 31, 15, 0), 60u);
}

TEST(ImageFilesTest, EveryPageOfAMultiPageTiffIsFlared) {
    LensTestFolder folder;
    // Two pages of other sizes, dark, joined as tiffcp joins files.
    const std::string first = folder.file("first.tif"), second = folder.file("second.tif"), both = folder.file("both.tif");
    ASSERT_TRUE(writeTiffFixture(first, makeFlatImage(kWidth, kHeight, 3, 8, 10), {}));
    // The sides are exchanged and the depth differs from the first page, so settings carried over
    // from page 1 would show. 2560 at 16 bits is about as dark as 10 at 8 bits, since 10 * 257 is
    // 2570.
    ASSERT_TRUE(writeTiffFixture(second, makeFlatImage(kHeight, kWidth, 3, 16, 2560), {}));
    // tiffcp, and tiffsplit further down, are separate programs that must be installed for this
    // test.
    ASSERT_EQ(std::system(("tiffcp '" + first + "' '" + second + "' '" + both + "'").c_str()), 0);

    const std::string output = folder.file("flared.tif");
    const CommandResult run = runBeamforge({"render", "--center", "25%,75%", both, output});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    TIFF* t = TIFFOpen(output.c_str(), "r");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TIFFNumberOfDirectories(t), 2);
    TIFFClose(t);
    // Each page, split out again, is lit at the centre's place on it, and keeps its depth.
    ASSERT_EQ(std::system(("tiffsplit '" + output + "' '" + folder.file("page-") + "'").c_str()), 0);
    // tiffsplit adds aaa, aab and so on to the given prefix, in page order.
    const char* const pages[] = {"page-aaa.tif", "page-aab.tif"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(pages[i]);
        const Picture page = readBack(folder.file(pages[i]));
        ASSERT_EQ(page.width, i == 0 ? kWidth : kHeight);
        EXPECT_EQ(page.bits, i == 0 ? 8 : 16);
        // Both pages were flat and dark, so the brightest pixel is the flare. The percentages
        // apply to each page's own size: about x 60, y 120 on the first and x 40, y 180 on the
        // second.
        const Brightest top = brightestPoint(page);
        EXPECT_NEAR(top.x, 0.25 * page.width, page.width * 0.05);
        EXPECT_NEAR(top.y, 0.75 * page.height, page.height * 0.05);
    }

    // A type of one page names the others; a centre off a page writes nothing.
    const CommandResult png = runBeamforge({"render", both, folder.file("one.png")});
    ASSERT_EQ(png.code, kExitOk) << png.err;
    EXPECT_NE(png.err.find("PNG cannot hold page 2 of " + both), std::string::npos) << png.err;
    // x 200 lies on the first page, 240 wide, but not on the second, 160 wide. One page that does
    // not fit refuses the whole run, so the first page must not be written either.
    const CommandResult off = runBeamforge({"render", "--center", "200,10", both, folder.file("off.tif")});
    EXPECT_EQ(off.code, kExitUsage);
    EXPECT_NE(off.err.find("(page 2)"), std::string::npos) << off.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("off.tif")));
}

TEST(ImageFilesTest, APictureBeyondTheMemoryLimitIsAnInputThatCannotBeRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops at a refused allocation instead of throwing";
#endif
    LensTestFolder folder;
    // Within --max-pixels and what its bytes could hold, but 1.35 GB to decode.
    const std::string claims = folder.file("claims.png");
    // 15000 x 15000 is 225 million pixels, under the default limit of 250 million, and at 6 bytes
    // each they take 1.35 GB. The padding makes the file long enough for its claim, so the refusal
    // has to come from the allocation.
    writeBytes(claims, tinyPngClaiming(15000, 15000, 30000));
    // The memory limit applies to a whole process and could not be raised again here, so a child
    // takes it and the test process goes on without one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The address space the process has, and 256 MB more.
        long pages = 0;
        // The first number in statm is the total size of the process in pages.
        std::ifstream("/proc/self/statm") >> pages;
        // The limit is relative to what is already in use, since the libraries loaded take address
        // space too. The 256 MB on top are enough for an ordinary run but far from the 1.35 GB
        // asked for.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
        const struct rlimit memory = {limit, limit};
        setrlimit(RLIMIT_AS, &memory);
        const CommandResult run = runBeamforge({"render", claims, folder.file("out.png")});
        const bool says = run.err.find("not enough memory to decode") != std::string::npos;
        // A failed expectation in the child would not reach the parent's results, so the outcome
        // travels as the exit status, with 100 standing for a missing message. _exit also keeps
        // the child from running the destructors of objects copied from the parent, such as
        // folder.
        _exit(says ? run.code : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False if a signal ended the child, as when an uncaught allocation failure aborts it; the
    // exit status has no meaning then.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitBadInput);
}

}  // namespace
