// Which file a run reads an output would take the place of: the one set of
// rules for both forms of render, a single OUTPUT and --output-dir, each of
// which words the answer for its own form.
#pragma once

#include <set>
#include <string>
#include <vector>

// The files a run reads, each by its identity (file_identity.h).
struct ReadFiles {
    std::set<std::string> inputs;  // every input named
    std::string lens;              // the lens named by --lens; "" without one
};

// `inputs` and `lens` as the user named them ("" for no lens).
ReadFiles readFilesOf(const std::vector<std::string>& inputs, const std::string& lens);

// What an output would replace: the input it is written for, the lens file
// or another input, asked in that order; nothing is kNone.
enum class Clash { kNone, kOwnInput, kLensFile, kOtherInput };

// `output` and `ownInput` are identities; `ownInput` is "" where the output
// is written for no file (standard input).
Clash outputClash(const std::string& output, const std::string& ownInput, const ReadFiles& read);
