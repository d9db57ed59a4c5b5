// The beamforge command's exit codes, one per kind of failure, and the one
// way a command reports a failure.
#pragma once

#include <string>

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,        // bad option or argument
    kExitBadInput = 3,     // an input image or lens file cannot be read
    kExitBadOutput = 4,    // the output file cannot be written
    kExitRunFailed = 5,    // the filter run ended with a non-zero result
    kExitNoPlugin = 6,     // the plug-in module cannot be loaded (Windows)
    kExitCancelled = 7,    // the flare dialog was cancelled (render --dialog): nothing written
};

// Prints "beamforge: MESSAGE" on stderr and returns the exit code.
int fail(int code, const std::string& message);
