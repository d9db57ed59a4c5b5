/*
 * Tells files apart by asking the system about them, and falls back to comparing resolved paths
 * when stat fails, as for a file not made yet.
 */
#include <sys/stat.h>

#include <filesystem>

#include "cli/file_identity.h"

std::string fileIdentity(const std::string& path) {
    struct stat info;
    // The "#" keeps these keys apart from absolute paths, which begin with a slash.
    if (stat(path.c_str(), &info) == 0)
        return "#" + std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
               std::to_string(static_cast<unsigned long long>(info.st_ino));
    std::error_code error;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : full.string();
}

bool sameFile(const std::string& a, const std::string& b) { return fileIdentity(a) == fileIdentity(b); }

bool nameTaken(const std::string& path) {
    struct stat info;
    // lstat looks at the link itself, so a dangling link counts as taken.
    return lstat(path.c_str(), &info) == 0;
}
