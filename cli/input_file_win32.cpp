/*
 * Reads the file in 64 KiB blocks through stdio and applies the rules as the bytes arrive. The
 * head check runs once, as soon as enough bytes are there, or after the loop for a shorter file.
 * The cap is tested after each block, so `bytes` can pass it by up to one block before the
 * refusal.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/input_file.h"

bool readInputFile(const std::string& path, const InputFileRules& rules, std::string& bytes, std::string& error) {
    const std::string name = rules.label + path;
    struct _stat64 info;
    // A failed _stat64 is not refused here: fopen then fails or succeeds by itself and gives the
    // reason.
    if (_stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG) {
        error = "cannot read " + name + ": it is not a regular file; name a file";
        return false;
    }
    // Binary mode, as text mode would change line ends and stop at a Ctrl-Z byte.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read " + name + ": " + std::strerror(errno) +
                "; check the name and that it is readable";
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    size_t got;
    bool headChecked = !rules.checkHead;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, got);
        if (!headChecked && bytes.size() >= rules.headBytes) {
            headChecked = true;
            const std::string refusal = rules.checkHead(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            if (!refusal.empty()) {
                std::fclose(f);
                error = "cannot read " + name + ": " + refusal;
                return false;
            }
        }
        if (rules.maxBytes && bytes.size() > rules.maxBytes) {
            std::fclose(f);
            error = "cannot read " + name + ": it is larger than such a file may be; is it the right file?";
            return false;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "cannot read " + name + ": a read error occurred";
        return false;
    }
    // The file ended before `headBytes` were read; an empty file gets here too, with a size of 0.
    if (!headChecked) {
        const std::string refusal = rules.checkHead(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (!refusal.empty()) {
            error = "cannot read " + name + ": " + refusal;
            return false;
        }
    }
    return true;
}
