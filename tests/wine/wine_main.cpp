// The Wine test program: GoogleTest with one extra argument, --plugin=PATH,
// the module under test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/wine/wine_support.h"

namespace {
std::string gPluginPath;
}

const std::string& pluginPathUnderTest() { return gPluginPath; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plugin=", 9) == 0) gPluginPath = argv[i] + 9;
    }
    // A Unix path reaches Windows through drive Z:.
    if (!gPluginPath.empty() && gPluginPath[0] == '/') gPluginPath = "Z:" + gPluginPath;
    if (gPluginPath.empty()) {
        std::fprintf(stderr, "wine_tests: give the module as --plugin=PATH\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
