// Telling whether two names lead to the same file: through a symbolic link,
// a hard link or another spelling of the path.
#pragma once

#include <string>

// A key equal for every name of one file: natively the device and inode of
// an existing file, otherwise its absolute path with links resolved.
std::string fileIdentity(const std::string& path);

// Whether `a` and `b` name the same file (or would, once it is made).
bool sameFile(const std::string& a, const std::string& b);

// Whether anything (a file, folder, link, even a dangling one) has this name.
bool nameTaken(const std::string& path);
