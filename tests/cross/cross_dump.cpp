// Writes the bytes of every cross-build case into a folder, one file each.
#include <cstdio>
#include <map>
#include <string>

#include "tests/cross/cross_case.h"

namespace {

// Built on first use, because registerCrossCase runs from static initialisers in other files,
// whose order against this file's is not fixed. The sorted keys keep the run order independent of
// link order.
std::map<std::string, CrossCaseFunction>& registry() {
    static std::map<std::string, CrossCaseFunction> cases;
    return cases;
}

}  // namespace

// A second case with the same name replaces the first. The result is there only to initialise a
// static.
bool registerCrossCase(const char* name, CrossCaseFunction run) {
    registry()[name] = run;
    return true;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cross_dump FOLDER\n");
        return 2;
    }
    int failures = 0;
    for (const auto& [name, run] : registry()) {
        const CrossBytes bytes = run();
        const std::string path = std::string(argv[1]) + "/" + name + ".bin";
        FILE* file = std::fopen(path.c_str(), "wb");
        // An empty case passes: writing 0 bytes returns 0, which equals its size.
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::fprintf(stderr, "cross_dump: cannot write %s\n", path.c_str());
            ++failures;
        }
        if (file) std::fclose(file);
    }
    std::printf("cross_dump: %zu cases written to %s\n", registry().size(), argv[1]);
    return failures ? 1 : 0;
}
