/*
 * Replaces a file's content through writeFileReplacing and words a failure for the user.
 */
#include <cerrno>
#include <cstring>

#include "plugin/model/lens_file.h"
#include "cli/file_replace.h"

bool replaceFileContent(const std::string& path, const std::string& bytes, std::string& error) {
    // Cleared so that a value left by an earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    if (writeFileReplacing(path.c_str(), bytes.data(), bytes.size()) == kLensFileOk) return true;
    const int cause = errno;
    error = "cannot write " + path + (cause ? std::string(": ") + std::strerror(cause) : std::string()) +
            "; check that its folder exists, is writable and has free space";
    return false;
}

std::string temporaryFilePrefix() { return "."; }

void removeTemporaryFilesOnSignals() {}
