/*
 * Writes an encoded image by handing its bytes to replaceFileContent.
 */
#include "cli/file_replace.h"
#include "cli/image_io.h"

bool writeImageBytes(const std::string& path, const std::string& bytes, std::string& error) {
    return replaceFileContent(path, bytes, error);
}
