/*
 * Opens the path, refuses what is not a regular file or is over the cap, reads the first bytes for
 * `checkHead`, then the rest. Both stages append to `bytes` through readSome, so the head is not
 * read twice. The size from fstat sets the main read, and a loop goes on to the real end of the
 * file. Each return after a successful open closes the descriptor first.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/input_file.h"

namespace {

// Reads up to `count` bytes at the end of `bytes`; false on a read error.
bool readSome(int fd, size_t count, std::string& bytes, bool& ended) {
    const size_t start = bytes.size();
    bytes.resize(start + count);
    size_t got = 0;
    // Set only when read returns 0. A 100-byte file read with `count` 100 leaves it false, and the
    // next call finds the end.
    ended = false;
    while (got < count) {
        const ssize_t n = read(fd, &bytes[start + got], count - got);
        // A signal interrupted the read before it took a byte, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            ended = true;
            break;
        }
        got += static_cast<size_t>(n);
    }
    // Cuts off the part of the grown string that the file did not fill.
    bytes.resize(start + got);
    return true;
}

std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

bool readInputFile(const std::string& path, const InputFileRules& rules, std::string& bytes, std::string& error) {
    const std::string name = rules.label + path;
    // Non-blocking, so a pipe without a writer cannot hold the command at
    // the open; it is refused below in any case.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::strerror(errno) +
                "; check the name and that it is readable";
        return false;
    }
    struct stat info = {};
    // Asks about the open descriptor, not the path, so what is checked is what is read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        close(fd);
        error = "cannot read " + name + ": it is " +
                (folder ? "a folder" : "not a regular file (a device, pipe or socket)") + "; name a file";
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const size_t size = static_cast<size_t>(info.st_size);
    if (rules.maxBytes && size > rules.maxBytes) {
        close(fd);
        error = "cannot read " + name + ": it is " + std::to_string(size) + " bytes, more than the " + sizeText(rules.maxBytes) +
                " such a file may have" + rules.capReason + "; is it the right file?";
        return false;
    }
    bytes.clear();
    bool ended = false;
    bool ok = true;
    if (rules.checkHead) {
        ok = readSome(fd, rules.headBytes, bytes, ended);
        if (ok) {
            const std::string refusal = rules.checkHead(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            if (!refusal.empty()) {
                close(fd);
                error = "cannot read " + name + ": " + refusal;
                return false;
            }
        }
    }
    // The size the file had when opened, then on to its end should it have
    // grown, within the cap.
    if (ok && !ended && size > bytes.size()) ok = readSome(fd, size - bytes.size(), bytes, ended);
    while (ok && !ended) {
        const size_t chunk = 1 << 16;
        // A file exactly as large as the cap is accepted: at the cap one more byte is asked for,
        // and 0 bytes back means the end.
        if (rules.maxBytes && bytes.size() >= rules.maxBytes) {
            char extra;
            const ssize_t n = read(fd, &extra, 1);
            if (n == 0) break;
            close(fd);
            error = "cannot read " + name + ": it is larger than the " + sizeText(rules.maxBytes) +
                    " such a file may have" + rules.capReason + "; is it the right file?";
            return false;
        }
        ok = readSome(fd, rules.maxBytes ? std::min(chunk, rules.maxBytes - bytes.size()) : chunk, bytes, ended);
    }
    // Saved before close, which may change errno.
    const int cause = errno;
    close(fd);
    if (!ok) {
        error = "cannot read " + name + ": " + std::strerror(cause);
        return false;
    }
    return true;
}
