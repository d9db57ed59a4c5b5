// Reading a file the user names as an input (an image, a lens file): only
// regular files are read (a folder, device or pipe is refused before a byte
// is taken), the type can be checked on the first bytes before the rest is
// read, and a cap keeps an unexpectedly large file from filling the memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct InputFileRules {
    std::string label;          // before the path in messages: "image " or none
    size_t maxBytes = 0;        // 0: no cap
    std::string capReason;      // why the cap is what it is, for the refusal
    size_t headBytes = 0;       // how many first bytes `checkHead` is shown
    // Given the first bytes (fewer if the file is shorter): "" to read on,
    // else why the file is refused.
    std::function<std::string(const unsigned char*, size_t)> checkHead;
};

// Reads the whole file into `bytes`; on failure `error` says what failed
// and what to do.
bool readInputFile(const std::string& path, const InputFileRules& rules, std::string& bytes, std::string& error);
