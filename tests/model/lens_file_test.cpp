/*
 * Checks the lens file format by encoding and decoding in memory and by writing and reading real
 * files in a temporary folder. A file is an 8-byte header, a magic word and a count, followed by
 * 114 bytes per element, with numbers in big-endian order; a lens has room for 100 elements. The
 * helpers build lenses on zeroed memory, make headers and compare just the fields that the file
 * carries. Most tests encode a good lens, change some of its bytes or its target, and decode the
 * result. Encoding stores the text length in the name slot of the lens it is given, so it alters
 * its source.
 */
#include "plugin/model/lens_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "plugin/model/element_defaults.h"
#include "tests/cli/lens_test_support.h"

namespace {

// A plain new leaves the struct uninitialised. Zeroing it gives the slots past the count and the
// padding known bytes too, which the whole-struct comparisons read.
std::unique_ptr<Lens> newLens() {
    std::unique_ptr<Lens> lens(new Lens);
    std::memset(lens.get(), 0, sizeof(Lens));
    return lens;
}

std::unique_ptr<Lens> defaultLens() {
    std::unique_ptr<Lens> lens = newLens();
    setDefaultLens(*lens);
    return lens;
}

// Covers the unused slots and the padding as well as the count, so a reader that writes records
// before it refuses the file is caught even if it puts the count back.
bool sameBytes(const Lens& a, const Lens& b) { return std::memcmp(&a, &b, sizeof(Lens)) == 0; }

// Writes both words high byte first on any host: a count of 3 becomes 00 00 00 03.
std::vector<uint8_t> header(uint32_t magic, uint32_t count) {
    return {uint8_t(magic >> 24), uint8_t(magic >> 16), uint8_t(magic >> 8), uint8_t(magic),
            uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};
}

// Takes the lens by non-const reference because the encoder writes into its names. The check is an
// EXPECT since the ASSERT macros can't be used in a function that returns a value.
std::vector<uint8_t> encoded(Lens& lens) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(encodeLensFile(lens, bytes), kLensFileOk);
    return bytes;
}

// Leaves out `enabled` and the fourth byte of each colour, which the file does not hold.
void expectSameFileFields(const FlareElement& written, const FlareElement& read) {
    // Relies on the seven floats lying next to each other from brightness to extraB; a field put
    // between them would break this comparison. Comparing bytes also tells -0 from 0 and accepts a
    // NaN that is unchanged.
    EXPECT_EQ(0, std::memcmp(&written.brightness, &read.brightness, 7 * sizeof(float)));  // bit for bit
    EXPECT_EQ(written.type, read.type);
    EXPECT_EQ(written.count, read.count);
    EXPECT_EQ(written.extraCount, read.extraCount);
    EXPECT_EQ(written.sides, read.sides);
    EXPECT_EQ(written.seed1, read.seed1);
    EXPECT_EQ(written.seed2, read.seed2);
    EXPECT_EQ(written.seed3, read.seed3);
    EXPECT_EQ(written.anamorphic, read.anamorphic);
    EXPECT_EQ(written.option, read.option);
    EXPECT_EQ(0, std::memcmp(written.color1, read.color1, 3));
    EXPECT_EQ(0, std::memcmp(written.color2, read.color2, 3));
    // All 64 bytes are compared: the length byte, the text and what follows it.
    EXPECT_EQ(0, std::memcmp(written.name, read.name, sizeof written.name));
}

TEST(LensFileTest, RecordBytesFollowTheFileLayout) {
    std::unique_ptr<Lens> lens = newLens();
    lens->count = 1;
    FlareElement& e = lens->elements[0];
    // The order of the pointers is the order in the record, and each value has two different
    // bytes, 0x0102, 0x0304 up to 0x0D0E, so a swapped field or byte order changes the result.
    int16_t* shorts[] = {&e.type, &e.count, &e.extraCount, &e.sides, &e.seed1, &e.seed2, &e.seed3};
    for (int i = 0; i < 7; ++i) *shorts[i] = static_cast<int16_t>(0x0102 + 0x0202 * i);
    float* floats[] = {&e.brightness, &e.scale, &e.angle, &e.softness, &e.position, &e.extraA, &e.extraB};
    // Bit patterns from 0x11121314 to 0x71727374 go in as raw bits, so the expected bytes can be
    // written down without converting a float.
    for (uint32_t i = 0; i < 7; ++i) *floats[i] = floatFromBits(0x11121314u + 0x10101010u * i);
    e.anamorphic = 0xA1;
    e.option = 0xA2;
    // The file has no place for this flag: the two flag bytes expected below are 0xA1 and 0xA2,
    // and colour bytes follow directly.
    e.enabled = 0;
    const uint8_t c1[4] = {0xB1, 0xB2, 0xB3, 0xB4}, c2[4] = {0xC1, 0xC2, 0xC3, 0xC4};
    std::memcpy(e.color1, c1, 4);
    std::memcpy(e.color2, c2, 4);
    setName(e, "Glow");

    // The expected record is built by hand rather than with the encoder: 14 bytes of shorts, 28 of
    // floats, 2 flags, 6 colour bytes and 64 for the name, 114 together.
    std::vector<uint8_t> expected = header(0x46500000, 1);
    for (int i = 0; i < 7; ++i) {
        expected.push_back(uint8_t(1 + 2 * i));
        expected.push_back(uint8_t(2 + 2 * i));
    }
    for (uint8_t i = 0; i < 7; ++i) {
        const uint8_t b = uint8_t(0x11 + 0x10 * i);
        expected.insert(expected.end(), {b, uint8_t(b + 1), uint8_t(b + 2), uint8_t(b + 3)});
    }
    // 0xB4 and 0xC4, the fourth colour bytes, are missing here on purpose.
    expected.insert(expected.end(), {0xA1, 0xA2, 0xB1, 0xB2, 0xB3, 0xC1, 0xC2, 0xC3});
    // The name starts with its length, 4, then the text and a zero.
    expected.insert(expected.end(), {0x04, 'G', 'l', 'o', 'w', 0x00});
    // The name field is padded with zeros to its full 64 bytes, which brings the file to 122
    // bytes.
    expected.resize(8 + 114, 0);

    EXPECT_EQ(encoded(*lens), expected);
    EXPECT_EQ(e.name[0], 4) << "the writer leaves the text length in the slot";
}

TEST(LensFileTest, DefaultLensFileStartsWithHeaderAndBigEndianValues) {
    LensTestFolder folder;
    std::unique_ptr<Lens> lens = defaultLens();
    // An empty name must still take its 64 bytes, with a length of 0, so that the third record
    // keeps its place.
    setName(lens->elements[1], "");
    const std::string path = folder.file("default.bmf");
    ASSERT_EQ(writeLensFile(path.c_str(), *lens), kLensFileOk);

    const std::vector<uint8_t> bytes = readBytes(path);
    // 8 for the header and 3 times 114 for the records.
    ASSERT_EQ(bytes.size(), 350u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), header(0x46500000, 3));
    // Brightness is the first float, right after the seven shorts, so it starts at byte 14 of the
    // record.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8 + 14, bytes.begin() + 8 + 18),
              (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00}));  // brightness 1.0
    // seed2 is the sixth short, at 5 times 2 bytes into the record; 1000 is 0x03E8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8 + 10, bytes.begin() + 8 + 12),
              (std::vector<uint8_t>{0x03, 0xE8}));  // seed2 1000
    // The second record starts at 8 + 114, and its name at byte 50 of it: the length and the first
    // text byte are both zero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8 + 114 + 50, bytes.begin() + 8 + 114 + 52),
              (std::vector<uint8_t>{0x00, 0x00}));  // empty name
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"default.bmf"}) << "no temporary file is left behind";
}

TEST(LensFileTest, ReadingBackRestoresEveryFieldAndEnablesEachElement) {
    LensTestFolder folder;
    std::unique_ptr<Lens> written = newLens();
    makeEveryTypeLens(*written);
    const std::string path = folder.file("every.bmf");
    ASSERT_EQ(writeLensFile(path.c_str(), *written), kLensFileOk);
    EXPECT_EQ(readBytes(path).size(), 8 + 114 * static_cast<size_t>(written->count));

    std::unique_ptr<Lens> read = newLens();
    // Marks bytes the file can't supply, to show that the reader leaves them alone instead of
    // clearing them. A caller that needs an opaque alpha must set it beforehand.
    for (FlareElement& e : read->elements) e.color1[3] = e.color2[3] = 0x77;
    // Starts at -1 so that a reader that never stores the number is told apart from one that
    // stores 0.
    int leftOut = -1;
    ASSERT_EQ(readLensFile(path.c_str(), *read, false, &leftOut), kLensFileOk);
    EXPECT_EQ(leftOut, 0);
    ASSERT_EQ(read->count, written->count);
    for (int i = 0; i < read->count; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        expectSameFileFields(written->elements[i], read->elements[i]);
        // The target was zeroed, so the 1 comes from the reader and not from the file.
        EXPECT_EQ(read->elements[i].enabled, 1);
        EXPECT_EQ(read->elements[i].color1[3], 0x77) << "the fourth colour byte is not in the file";
        EXPECT_EQ(read->elements[i].color2[3], 0x77);
    }
}

TEST(LensFileTest, AppendPutsTheLoadedElementsAfterTheExistingOnes) {
    LensTestFolder folder;
    std::unique_ptr<Lens> two = newLens();
    makeEveryTypeLens(*two);
    // Lowering the count is enough to shorten the lens; the elements behind it stay in memory but
    // are not written.
    two->count = 2;
    const std::string path = folder.file("two.bmf");
    ASSERT_EQ(writeLensFile(path.c_str(), *two), kLensFileOk);

    std::unique_ptr<Lens> lens = defaultLens();
    const std::unique_ptr<Lens> before(new Lens(*lens));
    ASSERT_EQ(readLensFile(path.c_str(), *lens, true), kLensFileOk);
    ASSERT_EQ(lens->count, 5);
    // The old elements must keep their bytes, including fields such as `enabled` that the reader
    // sets on the ones it loads.
    EXPECT_EQ(0, std::memcmp(lens->elements, before->elements, 3 * sizeof(FlareElement)));
    expectSameFileFields(two->elements[0], lens->elements[3]);
    expectSameFileFields(two->elements[1], lens->elements[4]);
}

// A lens followed by bytes that a write past the 100th slot would change.
struct GuardedLens {
    Lens lens;
    // A byte array needs no alignment, so it begins directly behind the lens, with no gap where an
    // overrun could go unseen.
    uint8_t guard[512];
};

TEST(LensFileTest, AppendTakesOnlyWhatFitsAndCountsTheRest) {
    std::unique_ptr<Lens> five = newLens();
    makeEveryTypeLens(*five);
    five->count = 5;
    const std::vector<uint8_t> file = encoded(*five);

    struct Case {
        int32_t start;
        int expectedCount, expectedLeftOut;
    };
    // Five elements are loaded each time. Starting at 98, two fit and three are left out; at 100
    // none fits; 95 is the exact fit; 0 is plain loading through the append path.
    for (const Case& c : {Case{98, 100, 3}, Case{100, 100, 5}, Case{95, 100, 0}, Case{0, 5, 0}}) {
        SCOPED_TRACE("lens of " + std::to_string(c.start));
        std::unique_ptr<GuardedLens> target(new GuardedLens);
        // The elements before `start` hold this filler and no valid data, which works because
        // appending needs only the count to find its first free slot.
        std::memset(target.get(), 0xEE, sizeof(GuardedLens));
        target->lens.count = c.start;
        int leftOut = -1;
        // Leaving elements out is still a success, so a caller learns of it only through leftOut.
        ASSERT_EQ(decodeLensFile(file.data(), file.size(), target->lens, true, &leftOut), kLensFileOk);
        EXPECT_EQ(target->lens.count, c.expectedCount);
        EXPECT_EQ(leftOut, c.expectedLeftOut);
        // With a start of 100 the loop has no turns, and only the count, leftOut and the guard are
        // checked.
        for (int i = c.start; i < c.expectedCount; ++i) expectSameFileFields(five->elements[i - c.start], target->lens.elements[i]);
        // An ASSERT ends the test at the first changed byte, where an EXPECT could report up to
        // 512 failures.
        for (uint8_t b : target->guard) ASSERT_EQ(b, 0xEE) << "written past the 100th slot";
    }
}

TEST(LensFileTest, RefusedFilesLeaveTheLensUntouched) {
    std::unique_ptr<Lens> three = defaultLens();
    std::vector<uint8_t> good = encoded(*three);
    // Makes a file whose size fits `records`, whatever `count` claims. Up to three records are
    // real and the rest zeros, so the header and the size can be made to disagree one at a time.
    auto withHeader = [&good](uint32_t magic, uint32_t count, size_t records) {
        std::vector<uint8_t> bytes(8 + 114 * records, 0);
        const std::vector<uint8_t> head = header(magic, count);
        std::copy(head.begin(), head.end(), bytes.begin());
        std::copy(good.begin() + 8, good.begin() + 8 + 114 * std::min<size_t>(records, 3), bytes.begin() + 8);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t expected;
    };
    // One byte less than the 350 that three records need.
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    // Only the low 16 bits of the count word matter: 0x0001FFFF reads as -1 and 0x00030065 as 101.
    // The cases with 101 bring all 101 records, so it must be the count that is refused and not
    // the size. 0x00010003 reads as 3, which needs 350 bytes where two records give 236.
    const Case cases[] = {
        {"version 1", withHeader(0x46500001, 3, 3), kLensFileWrongVersion},
        {"signature P F", withHeader(0x50460000, 3, 3), kLensFileNotPreset},
        {"empty file", {}, kLensFileNotPreset},
        {"half a header", {0x46, 0x50, 0x00, 0x00, 0x00, 0x00}, kLensFileNotPreset},
        {"count -1", withHeader(0x46500000, 0xFFFFFFFFu, 3), kLensFileNotPreset},
        {"count 101", withHeader(0x46500000, 101, 101), kLensFileNotPreset},
        {"count -1 in the low half", withHeader(0x46500000, 0x0001FFFFu, 3), kLensFileNotPreset},
        {"count 101 in the low half", withHeader(0x46500000, 0x00030065u, 101), kLensFileNotPreset},
        {"count 3 in the low half, two records", withHeader(0x46500000, 0x00010003u, 2), kLensFileNotPreset},
        {"one byte short", cut, kLensFileNotPreset},
        {"count 3, two records", withHeader(0x46500000, 3, 2), kLensFileNotPreset},
    };
    for (const Case& c : cases) {
        // Both modes must check the whole file before changing the lens, since a caller keeps
        // using its lens after a refusal.
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (append ? ", append" : ", replace"));
            std::unique_ptr<Lens> lens = defaultLens();
            const std::unique_ptr<Lens> before(new Lens(*lens));
            EXPECT_EQ(decodeLensFile(c.bytes.data(), c.bytes.size(), *lens, append), c.expected);
            EXPECT_TRUE(sameBytes(*lens, *before));
        }
    }
}

TEST(LensFileTest, AcceptsEmptyFullAndLongerFiles) {
    std::unique_ptr<Lens> hundred = newLens();
    // The codes run from 0 to 20 and start over. That includes 7 and 8, which have no type: the
    // file reader accepts them and leaves it to others to deal with unknown codes.
    for (int i = 0; i < 100; ++i) setDefaultElement(static_cast<int16_t>(i % 21), hundred->elements[i]);
    hundred->count = 100;
    std::vector<uint8_t> full = encoded(*hundred);
    std::vector<uint8_t> longer = full;
    longer.insert(longer.end(), 40, 0xAB);  // bytes past the last record are ignored

    for (const std::vector<uint8_t>* bytes : {&full, &longer}) {
        std::unique_ptr<Lens> lens = defaultLens();
        ASSERT_EQ(decodeLensFile(bytes->data(), bytes->size(), *lens, false), kLensFileOk);
        EXPECT_EQ(lens->count, 100);
        // The last slot is checked since a loop that stops one short would miss it.
        expectSameFileFields(hundred->elements[99], lens->elements[99]);
    }
    // A header alone is a valid file. Without append it empties the lens, so the three default
    // elements must be gone.
    const std::vector<uint8_t> empty = header(0x46500000, 0);
    std::unique_ptr<Lens> lens = defaultLens();
    ASSERT_EQ(decodeLensFile(empty.data(), empty.size(), *lens, false), kLensFileOk);
    EXPECT_EQ(lens->count, 0);
}

TEST(LensFileTest, TheCountIsTheLowHalfOfItsWord) {
    std::unique_ptr<Lens> three = defaultLens();
    const std::vector<uint8_t> good = encoded(*three);
    // Each low half is 3, while the high half is small, all ones or has just the sign bit set.
    // Reading the word as 32 bits would refuse each of them.
    for (uint32_t word : {0x00010003u, 0xFFFF0003u, 0x80000003u}) {
        std::vector<uint8_t> bytes = good;
        const std::vector<uint8_t> head = header(0x46500000, word);
        // Overwrites only the 8 header bytes; the three records stay as encoded.
        std::copy(head.begin(), head.end(), bytes.begin());
        std::unique_ptr<Lens> lens = newLens();
        ASSERT_EQ(decodeLensFile(bytes.data(), bytes.size(), *lens, false), kLensFileOk) << std::hex << word;
        ASSERT_EQ(lens->count, 3) << std::hex << word;
        for (int i = 0; i < 3; ++i) expectSameFileFields(three->elements[i], lens->elements[i]);
    }
}

TEST(LensFileTest, NameWithoutTerminatorIsCutAtTheRecordEnd) {
    std::unique_ptr<Lens> one = defaultLens();
    one->count = 1;
    std::vector<uint8_t> bytes = encoded(*one);
    // Fills the whole name field, from byte 50 to the end of the record. Its length byte becomes
    // 'z', 122, more than the field can hold, so the reader can't go by it.
    std::fill(bytes.begin() + 8 + 50, bytes.begin() + 8 + 114, 'z');
    std::unique_ptr<Lens> lens = newLens();
    ASSERT_EQ(decodeLensFile(bytes.data(), bytes.size(), *lens, false), kLensFileOk);
    EXPECT_EQ(lens->elements[0].name[63], '\0');
    // Byte 0 is the length and byte 63 the forced zero, which leaves bytes 1 to 62 for text.
    EXPECT_EQ(std::strlen(lens->elements[0].name + 1), 62u);
}

TEST(LensFileTest, FilesThatCannotBeOpenedGiveMinusNine) {
    LensTestFolder folder;
    std::unique_ptr<Lens> lens = defaultLens();
    const std::unique_ptr<Lens> before(new Lens(*lens));
    EXPECT_EQ(readLensFile(folder.file("missing.bmf").c_str(), *lens, false), kLensFileCannotOpen);
    EXPECT_EQ(readLensFile(folder.file("").c_str(), *lens, false), kLensFileCannotOpen);  // a folder
    // Compared before the writes below, because writing may change the length bytes in the lens.
    EXPECT_TRUE(sameBytes(*lens, *before));
    EXPECT_EQ(writeLensFile(folder.file("no/such/folder.bmf").c_str(), *lens), kLensFileCannotOpen);
    EXPECT_EQ(writeLensFile(folder.file("").c_str(), *lens), kLensFileCannotOpen);  // a folder
    // A count over 100 is reported with the same code as a path that can't be opened, and the
    // empty folder at the end shows that no file was created for it.
    lens->count = 101;
    EXPECT_EQ(writeLensFile(folder.file("bad-count.bmf").c_str(), *lens), kLensFileCannotOpen);
    EXPECT_TRUE(folder.entries().empty());
}

TEST(LensFileTest, WriteReplacesAnExistingFile) {
    LensTestFolder folder;
    const std::string path = folder.file("lens.bmf");
    std::unique_ptr<Lens> every = newLens();
    makeEveryTypeLens(*every);
    ASSERT_EQ(writeLensFile(path.c_str(), *every), kLensFileOk);
    std::unique_ptr<Lens> lens = defaultLens();
    ASSERT_EQ(writeLensFile(path.c_str(), *lens), kLensFileOk);
    // Comparing the whole file also catches a tail left over from the first write.
    EXPECT_EQ(readBytes(path), encoded(*lens));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"lens.bmf"});
}

// The disk fills up part-way: a file size limit makes the write fail after
// 200 of its bytes, as a full disk would. Run in a child process so the
// limit touches nothing else.
TEST(LensFileTest, WriteThatFailsPartWayReportsMinusNineAndKeepsTheOldFile) {
    LensTestFolder folder;
    const std::string path = folder.file("lens.bmf");
    std::unique_ptr<Lens> old = defaultLens();
    // One element makes a file of 122 bytes, which can't be mistaken for a part of the bigger one
    // cut at the limit.
    old->count = 1;
    ASSERT_EQ(writeLensFile(path.c_str(), *old), kLensFileOk);
    const std::vector<uint8_t> oldBytes = readBytes(path);

    std::unique_ptr<Lens> bigger = newLens();
    makeEveryTypeLens(*bigger);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which would kill the child. With the signal ignored
        // the write call fails with an error, and that is the path under test.
        signal(SIGXFSZ, SIG_IGN);
        // 200 bytes lie between the file of one record, 122, and that of two, 236, so the write
        // stops inside the second record.
        struct rlimit limit = {200, 200};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Leaves through _exit so that the child runs no destructors and no exit handlers: the
        // folder and the test run belong to the parent. The result travels back as the exit
        // status.
        _exit(writeLensFile(path.c_str(), *bigger) == kLensFileCannotOpen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a child that was killed by a signal from one that ended by itself; the exit status has
    // a meaning only for the latter.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as -9";
    // The old file must stay whole, so the new bytes can't go straight into it: it may be replaced
    // only once the write has succeeded.
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"lens.bmf"});
}

}  // namespace
