// What a photo carries beside its pixels, through the render command into
// every output type: colour profiles libpng dislikes or that are damaged,
// resolution, text, the JPEG comment and chroma sampling. Outputs are read
// back with exiv2 and ImageMagick, not with the command's own readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cli/exit_codes.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/image_fixtures.h"
#include "tests/cli/lens_test_support.h"

namespace {

constexpr int kWidth = 120, kHeight = 80;

// The sRGB IEC61966-2.1 profile of 1998 that most cameras and editors embed
// (3144 bytes; libpng calls it "known incorrect" for its white point).
std::vector<uint8_t> widespreadSrgbProfile() {
    return readBytes((std::filesystem::path(__FILE__).parent_path() / "fixtures" / "srgb-iec61966-2.1.icc").string());
}

// The same profile with one byte put into its tag table, which moves a
// tag's place outside the profile.
std::vector<uint8_t> damagedProfile() {
    std::vector<uint8_t> icc = widespreadSrgbProfile();
    icc.insert(icc.begin() + 255, 0xFF);
    icc.pop_back();
    return icc;
}

bool writeInput(const std::string& path, const std::vector<uint8_t>& icc, const FixtureExtras& extras = {}) {
    return writeFixtureFile(path, makeFixtureImage(kWidth, kHeight, 3, 8), icc, extras);
}

// What ImageMagick reports for a file ("%x %U" and the like).
std::string identify(const std::string& format, const std::string& path) {
    std::string out;
    FILE* pipe = popen(("identify -format '" + format + "' '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

// The file's resolution in pixels an inch, by ImageMagick.
double dpiOf(const std::string& path) {
    double x = 0;
    char unit[64] = {};
    if (std::sscanf(identify("%x %U", path).c_str(), "%lf %63s", &x, unit) != 2) return 0;
    return std::string(unit) == "PixelsPerCentimeter" ? x * 2.54 : std::string(unit) == "PixelsPerInch" ? x : 0;
}

TEST(PhotoMetadata, ProfilesLibpngDislikesAreKeptAndDamagedOnesLeftOutOfEveryType) {
    LensTestFolder folder;
    const std::vector<uint8_t> srgb = widespreadSrgbProfile(), damaged = damagedProfile();
    ASSERT_EQ(srgb.size(), 3144u);
    struct Case {
        const char* input;
        bool damaged;
        const char* output;
    };
    const Case cases[] = {
        {"srgb.jpg", false, "out.png"}, {"srgb.png", false, "out.png"}, {"srgb.tif", false, "out.png"},
        {"srgb.png", false, "out.jpg"}, {"bad.jpg", true, "out.png"},   {"bad.jpg", true, "out.jpg"},
        {"bad.tif", true, "out.tif"},   {"bad.jpg", true, "out.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
        const std::string input = folder.file(c.input), output = folder.file(c.output);
        ASSERT_TRUE(writeInput(input, c.damaged ? damaged : srgb));
        const CommandResult run = runBeamforge({"render", input, output});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const FoundMetadata found = readMetadataWithExiv2(output);
        if (c.damaged) {
            EXPECT_TRUE(found.icc.empty());
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find("without the colour profile of " + input + " (it is damaged"), std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(found.icc, srgb);
            EXPECT_EQ(run.err, "");
        }
        std::filesystem::remove(output);
    }
    // A grey profile does not describe the RGB result: said so, not that JPEG cannot hold profiles.
    ASSERT_TRUE(writeJpegFixture(folder.file("grey.jpg"), makeFixtureImage(kWidth, kHeight, 1, 8), false, makeGreyIccProfile()));
    const CommandResult grey = runBeamforge({"render", folder.file("grey.jpg"), folder.file("grey-out.jpg")});
    ASSERT_EQ(grey.code, kExitOk) << grey.err;
    EXPECT_NE(grey.err.find("(it is for grey pixels, and the result is RGB)"), std::string::npos) << grey.err;
    EXPECT_EQ(grey.err.find("cannot hold"), std::string::npos) << grey.err;
    EXPECT_TRUE(readMetadataWithExiv2(folder.file("grey-out.jpg")).icc.empty());

    // A batch that writes PNG keeps it too.
    const CommandResult batch =
        runBeamforge({"render", "--output-dir", folder.file("flared"), "--format", "png", folder.file("srgb.jpg")});
    ASSERT_EQ(batch.code, kExitOk) << batch.err;
    EXPECT_EQ(readMetadataWithExiv2(folder.file("flared/srgb.png")).icc, srgb);
}

TEST(PhotoMetadata, ResolutionTravelsIntoEveryType) {
    LensTestFolder folder;
    const char* const inputs[] = {"in.png", "in.jpg", "in.tif", "in.bmp"};
    const char* const outputs[] = {"out.png", "out.jpg", "out.tif", "out.bmp"};
    for (const char* in : inputs) {
        FixtureExtras extras;
        extras.dpi = 300;
        ASSERT_TRUE(writeInput(folder.file(in), {}, extras));
        for (const char* out : outputs) {
            SCOPED_TRACE(std::string(in) + " -> " + out);
            const CommandResult run = runBeamforge({"render", folder.file(in), folder.file(out)});
            ASSERT_EQ(run.code, kExitOk) << run.err;
            EXPECT_NEAR(dpiOf(folder.file(out)), 300, 0.1);
        }
    }
    // Without one a TIFF still gets the resolution its readers require.
    ASSERT_TRUE(writeInput(folder.file("plain.png"), {}));
    ASSERT_EQ(runBeamforge({"render", folder.file("plain.png"), folder.file("plain.tif")}).code, kExitOk);
    EXPECT_EQ(identify("%x %y %U", folder.file("plain.tif")), "72 72 PixelsPerInch");
}

TEST(PhotoMetadata, TextAndTheJpegCommentGoWhereEachTypeKeepsThem) {
    LensTestFolder folder;
    FixtureExtras png;
    png.text = {{"Title", "Dusk over the bay"},
                {"Author", "A. Photographer"},
                {"Copyright", "2026 A. P."},
                {"Comment", "shot handheld"},
                {"Creation Time", "21 Dec 2026 10:11:12 +0000"},
                {"Warning", "hot"}};
    ASSERT_TRUE(writeInput(folder.file("text.png"), {}, png));
    FixtureExtras jpeg;
    jpeg.comment = "from the camera";
    ASSERT_TRUE(writeInput(folder.file("comment.jpg"), {}, jpeg));

    // PNG to PNG: every text chunk, as it was.
    ASSERT_EQ(runBeamforge({"render", folder.file("text.png"), folder.file("a.png")}).code, kExitOk);
    for (const auto& [keyword, text] : png.text)
        EXPECT_EQ(identify("%[" + keyword + "]", folder.file("a.png")), text) << keyword;

    // PNG to JPEG and TIFF: the texts XMP has a property for, the comment as
    // JPEG's own; the one without a place is named.
    for (const char* out : {"b.jpg", "b.tif"}) {
        SCOPED_TRACE(out);
        const CommandResult run = runBeamforge({"render", folder.file("text.png"), folder.file(out)});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        FoundMetadata found = readMetadataWithExiv2(folder.file(out));
        EXPECT_EQ(found.xmp["Xmp.dc.title"], "lang=\"x-default\" Dusk over the bay");
        EXPECT_EQ(found.xmp["Xmp.dc.creator"], "A. Photographer");
        EXPECT_EQ(found.xmp["Xmp.dc.rights"], "lang=\"x-default\" 2026 A. P.");
        EXPECT_EQ(found.xmp["Xmp.xmp.CreateDate"], "2026-12-21T10:11:12");
        // And as the tags TIFF viewers read (the main image's EXIF tags in a JPEG).
        EXPECT_EQ(found.exif["Exif.Image.ImageDescription"], "Dusk over the bay");
        EXPECT_EQ(found.exif["Exif.Image.Artist"], "A. Photographer");
        EXPECT_EQ(found.exif["Exif.Image.Copyright"], "2026 A. P.");
        if (std::string(out) == "b.jpg")
            EXPECT_EQ(identify("%c", folder.file(out)), "shot handheld");
        else
            EXPECT_EQ(found.xmp["Xmp.exif.UserComment"], "lang=\"x-default\" shot handheld");
        EXPECT_NE(run.err.find("cannot hold the text 'Warning'"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }

    // The JPEG comment: kept by JPEG, a Comment text in PNG; BMP names it.
    ASSERT_EQ(runBeamforge({"render", folder.file("comment.jpg"), folder.file("c.jpg")}).code, kExitOk);
    EXPECT_EQ(identify("%c", folder.file("c.jpg")), "from the camera");
    ASSERT_EQ(runBeamforge({"render", folder.file("comment.jpg"), folder.file("c.png")}).code, kExitOk);
    EXPECT_EQ(identify("%[Comment]", folder.file("c.png")), "from the camera");
    const CommandResult bmp = runBeamforge({"render", folder.file("comment.jpg"), folder.file("c.bmp")});
    ASSERT_EQ(bmp.code, kExitOk);
    EXPECT_NE(bmp.err.find("the text 'Comment'"), std::string::npos) << bmp.err;
}

TEST(PhotoMetadata, JpegChromaSamplingFollowsTheInputTheQualityOrTheOption) {
    LensTestFolder folder;
    FixtureExtras fourTwoTwo;
    fourTwoTwo.chromaAcross = 2, fourTwoTwo.chromaDown = 1;
    ASSERT_TRUE(writeInput(folder.file("422.jpg"), {}, fourTwoTwo));
    ASSERT_TRUE(writeInput(folder.file("in.png"), {}));
    struct Case {
        std::vector<std::string> options;
        const char* input;
        const char* sampling;  // ImageMagick's: luma factors first
    };
    const Case cases[] = {
        {{}, "422.jpg", "2x1,1x1,1x1"},
        {{"--quality", "95"}, "422.jpg", "2x1,1x1,1x1"},
        {{}, "in.png", "1x1,1x1,1x1"},  // the default quality is 92
        {{"--quality", "89"}, "in.png", "2x2,1x1,1x1"},
        {{"--subsampling", "4:2:0"}, "422.jpg", "2x2,1x1,1x1"},
        {{"--subsampling", "444", "--quality", "50"}, "in.png", "1x1,1x1,1x1"},
        {{"--subsampling", "4:2:2"}, "in.png", "2x1,1x1,1x1"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(folder.file(c.input));
        args.push_back(folder.file("out.jpg"));
        SCOPED_TRACE(testing::PrintToString(args));
        const CommandResult run = runBeamforge(args);
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_EQ(identify("%[jpeg:sampling-factor]", folder.file("out.jpg")), c.sampling);
    }
    const CommandResult bad =
        runBeamforge({"render", "--subsampling", "4:1:1", folder.file("in.png"), folder.file("x.jpg")});
    EXPECT_EQ(bad.code, kExitUsage);
    EXPECT_NE(bad.err.find("--subsampling"), std::string::npos) << bad.err;
}

// A JPEG whose XMP goes on in two extension segments, as Photoshop and
// phone cameras write it; the main packet points to them by `guid`.
std::vector<uint8_t> jpegWithExtendedXmp(const std::string& path, const std::string& guid, const std::string& history) {
    EXPECT_TRUE(writeInput(path, {}));
    EXPECT_TRUE(setXmpAndIptc(path, {{"Xmp.dc.subject", "lens flare"}, {"Xmp.xmpNote.HasExtendedXMP", guid}}, {}));
    const std::string extension =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" photoshop:History=\"" +
        history + "\"/></rdf:RDF></x:xmpmeta>";
    std::vector<uint8_t> jpeg = readBytes(path);
    std::vector<uint8_t> segments;
    const size_t half = extension.size() / 2;
    for (size_t offset : {size_t(0), half}) {
        const size_t size = offset == 0 ? half : extension.size() - half;
        const std::string header = std::string("http://ns.adobe.com/xmp/extension/") + '\0' + guid;
        const size_t length = 2 + header.size() + 8 + size;
        segments.insert(segments.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
        segments.insert(segments.end(), header.begin(), header.end());
        for (uint32_t v : {uint32_t(extension.size()), uint32_t(offset)})
            for (int shift = 24; shift >= 0; shift -= 8) segments.push_back(uint8_t(v >> shift));
        segments.insert(segments.end(), extension.begin() + offset, extension.begin() + offset + size);
    }
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    writeBytes(path, jpeg);
    return jpeg;
}

TEST(PhotoMetadata, ExtendedXmpIsKeptWholeInEveryType) {
    LensTestFolder folder;
    // Larger than one JPEG segment holds.
    std::string history;
    for (int i = 0; history.size() < 90000; ++i) history += "step " + std::to_string(i) + " brightened; ";
    const std::string input = folder.file("extended.jpg");
    jpegWithExtendedXmp(input, "0123456789ABCDEF0123456789ABCDEF", history);
    for (const char* out : {"out.png", "out.tif", "out.jpg"}) {
        SCOPED_TRACE(out);
        const CommandResult run = runBeamforge({"render", input, folder.file(out)});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");
        // Read back by the command itself, which joins a JPEG's extension again.
        const std::string again = folder.file(std::string("again-") + out + ".png");
        ASSERT_EQ(runBeamforge({"render", folder.file(out), again}).code, kExitOk);
        FoundMetadata found = readMetadataWithExiv2(again);
        EXPECT_EQ(found.xmp["Xmp.photoshop.History"], history);
        EXPECT_EQ(found.xmp["Xmp.dc.subject"], "lens flare");
        EXPECT_EQ(found.xmp.count("Xmp.xmpNote.HasExtendedXMP"), 0u) << "a pointer to nothing";
    }
    // The JPEG's own main packet fits its segment and points to the rest by
    // the digest of the rest.
    FoundMetadata main = readMetadataWithExiv2(folder.file("out.jpg"));
    EXPECT_EQ(main.xmp["Xmp.dc.subject"], "lens flare");
    EXPECT_EQ(main.xmp.count("Xmp.photoshop.History"), 0u);
    EXPECT_EQ(main.xmp["Xmp.xmpNote.HasExtendedXMP"].size(), 32u);
    EXPECT_NE(main.xmp["Xmp.xmpNote.HasExtendedXMP"], "0123456789ABCDEF0123456789ABCDEF");
}

}  // namespace
