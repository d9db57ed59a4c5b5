/*
 * Compares files by resolved, lower-cased paths, except that two existing files are compared by
 * the file system itself.
 */
#include <cctype>
#include <filesystem>

#include "cli/file_identity.h"

std::string fileIdentity(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    std::string key = error ? path : full.string();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));  // names ignore case
    return key;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // equivalent also recognises hard links, whose paths differ; the keys serve when either file
    // does not exist yet.
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
        return std::filesystem::equivalent(a, b, error);
    return fileIdentity(a) == fileIdentity(b);
}

bool nameTaken(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow a link, so a dangling one still counts.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}
