/*
 * Reports a failure and hands the code back, so a caller can report and return in one statement.
 */
#include "cli/exit_codes.h"

#include <cstdio>

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "beamforge: %s\n", message.c_str());
    return code;
}
