// Replacing a user's file: what happens to its mode, links and neighbours,
// and what a refusal says and leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/file_replace.h"
#include "tests/cli/lens_test_support.h"

namespace {

// Checks replaceFileContent on real files: a test sets up a LensTestFolder, replaces a file in it,
// then looks at the content, the mode bits, the links and the list of folder entries. Comparing
// the complete list shows both a temporary file left behind and a neighbour wrongly removed.
// Refused calls must return false, name the path and the reason, and leave the list as it was. The
// last test plants files under the names temporary files have, with ids of running and ended
// processes, and checks which of them survive the next replacement.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

mode_t modeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits: 0100640
    // becomes 0640.
    return info.st_mode & 07777;
}

// A process id no process has: a child of ours that has ended.
pid_t endedProcessId() {
    const pid_t pid = fork();
    // _exit skips the exit handlers and stream flushing that the child copied from the test
    // process.
    if (pid == 0) _exit(0);
    // Until it is waited for, an ended child still holds its process id, so the id is free only
    // after this call.
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(FileReplaceTest, ReplacedFilesKeepTheirModeAndLinksAreFollowedOrNamed) {
    LensTestFolder folder;
    for (mode_t mode : {0640, 0600, 0755}) {
        const std::string path = folder.file("mode.png");
        writeText(path, "old");
        // The umask filters the mode a file is created with but not chmod, so the exact bits are
        // set here, after the file exists.
        chmod(path.c_str(), mode);
        std::string error;
        ASSERT_TRUE(replaceFileContent(path, "new", error)) << error;
        EXPECT_EQ(contentOf(path), "new");
        EXPECT_EQ(modeOf(path), mode);
    }

    // A symbolic link stays a link; the file it names gets the content.
    writeText(folder.file("real.png"), "old");
    // The relative target is resolved against the folder of the link, not the working directory of
    // the test.
    std::filesystem::create_symlink("real.png", folder.file("link.png"));
    std::string error;
    ASSERT_TRUE(replaceFileContent(folder.file("link.png"), "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.png")));
    EXPECT_EQ(contentOf(folder.file("real.png")), "new");

    // A hard link: this name is replaced, the other keeps the old content.
    writeText(folder.file("first.png"), "old");
    std::filesystem::create_hard_link(folder.file("first.png"), folder.file("second.png"));
    // The call succeeds here and mentions the other hard link on stderr, not through error, so
    // stderr is captured around it.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(replaceFileContent(folder.file("second.png"), "new", error)) << error;
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("1 other hard link"), std::string::npos) << note;
    EXPECT_EQ(contentOf(folder.file("first.png")), "old");
    EXPECT_EQ(contentOf(folder.file("second.png")), "new");

    // A new file gets the mode the user's umask gives new files.
    const mode_t mask = umask(027);
    ASSERT_TRUE(replaceFileContent(folder.file("fresh.png"), "new", error)) << error;
    umask(mask);
    // New files ask for 0666, and the umask 027 takes away group write and all rights of others:
    // 0666 & ~027 is 0640.
    EXPECT_EQ(modeOf(folder.file("fresh.png")), 0640u);

    // A name of 255 bytes, the most a folder entry holds.
    const std::string longest = folder.file(std::string(251, 'n') + ".png");
    // The 251 letters and the 4 bytes of ".png" make 255, so a temporary name formed by
    // lengthening this one would not fit in a folder entry.
    ASSERT_TRUE(replaceFileContent(longest, "new", error)) << error;

    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"first.png", "fresh.png", "link.png", "mode.png",
                                                          std::string(251, 'n') + ".png", "real.png", "second.png"}))
        << "a temporary file was left behind";
}

TEST(FileReplaceTest, RefusalsSayWhyAndChangeNothing) {
    LensTestFolder folder;
    writeText(folder.file("locked.png"), "old");
    chmod(folder.file("locked.png").c_str(), 0444);
    std::filesystem::create_directory(folder.file("folder.png"));
    std::filesystem::create_symlink("gone.png", folder.file("dangling.png"));
    writeText(folder.file("plain"), "old");
    struct Case {
        std::string path, says;
    };
    const Case cases[] = {
        {folder.file("locked.png"), "read-only"},
        {folder.file("folder.png"), "it is a folder"},
        {folder.file("dangling.png"), "symbolic link to a missing file"},
        {folder.file("missing/x.png"), "No such file or directory"},
        {folder.file("plain/x.png"), "Not a directory"},
    };
    // Taken after the setup, so the comparison in the loop shows any entry that a refused call
    // adds or removes.
    const std::vector<std::string> before = folder.entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(replaceFileContent(c.path, "new", error));
        EXPECT_EQ(error.rfind("cannot write " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(folder.entries(), before);
    }
    EXPECT_EQ(contentOf(folder.file("locked.png")), "old");
}

TEST(FileReplaceTest, OnlyOurOwnLeftoversOfEndedRunsAreRemoved) {
    LensTestFolder folder;
    const std::string prefix = temporaryFilePrefix();
    const std::string tail = ".0123456789abcdef.part";
    // A leftover's name is the prefix, the process id, and a tail of 16 hexadecimal digits and
    // ".part". This one has our prefix and an ended process, so it is the one file that must go.
    const std::string stale = prefix + std::to_string(endedProcessId()) + tail;
    const std::string running = prefix + std::to_string(getppid()) + tail;   // a process that exists
    // The process has ended here as well, so the foreign prefix alone has to keep this file.
    const std::string otherMachine = ".beamforge-00000000-" + std::to_string(endedProcessId()) + tail;
    // The name fits an own leftover of an ended process in every part, but the entry is a symbolic
    // link, and that must keep it.
    const std::string linked = prefix + std::to_string(endedProcessId() + 0) + ".fedcba9876543210.part";
    const std::string someoneElses = "photo.png.part0";
    for (const std::string& name : {stale, running, otherMachine, someoneElses}) writeText(folder.file(name), "x");
    std::filesystem::create_symlink("photo.png.part0", folder.file(linked));
    std::string error;
    ASSERT_TRUE(replaceFileContent(folder.file("out.png"), "new", error)) << error;
    std::vector<std::string> kept = {linked, otherMachine, running, someoneElses, "out.png"};
    // Where the names fall in order depends on the prefix and the process ids of this run, so the
    // expected list is sorted here instead of being written in order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.entries(), kept);
}

}  // namespace
