// Runs the beamforge command in the test process, as `beamforge ARGS...`
// would run, with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/lens_commands.h"
#include "cli/render_command.h"

// Builds a fresh CLI11 app for the given arguments, parses them in the calling process, and
// returns the exit code together with the text printed to stdout and stderr.
struct CommandResult {
    int code = 0;
    std::string out, err;
};

inline CommandResult runBeamforge(std::vector<std::string> args) {
    CLI::App app{"beamforge"};
    app.require_subcommand(1);
    addRenderCommand(app);
    addLensCommands(app);
    args.insert(args.begin(), "beamforge");
    std::vector<char*> argv;
    // The pointers refer into args, so args must not grow after this loop.
    for (std::string& a : args) argv.push_back(a.data());
    CommandResult result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // app.exit may print help or an error message, so it has to run before the captures are
        // closed. A parse that throws nothing leaves the code at 0.
        result.code = app.exit(e);
    }
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}
