// Replacing a user's file safely: the new content goes into a temporary
// file of our own beside the target (created exclusively, never through a
// link, under an unpredictable name), is flushed to the disk and renamed
// over the target only when complete. Two builds of it:
// file_replace_native.cpp (Linux) and file_replace_win32.cpp.
#pragma once

#include <string>

// Writes `bytes` as the whole new content of `path`. Natively:
// - a replaced file keeps its mode and, where the user may set it, its owner
//   and group;
// - a symbolic link is followed: the file it points to is replaced and the
//   link stays;
// - a file with other hard links is replaced under this name only, and a
//   note on stderr says that its other names keep the old content;
// - a read-only file, a folder or any other thing that is not a regular file
//   is refused, and nothing is changed;
// - temporary files that killed runs of ours left in the same folder are
//   removed.
// On failure nothing is changed and `error` says what failed (with the
// system's own reason) and what to do.
bool replaceFileContent(const std::string& path, const std::string& bytes, std::string& error);

// How the names of this machine's temporary files begin (".beamforge-"
// and the machine's tag; the process id follows), so leftovers can be told.
std::string temporaryFilePrefix();

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file that is being
// written (if any) before the process ends as the signal would end it.
// The command installs this once at its start.
void removeTemporaryFilesOnSignals();
