/*
 * Reduces the named files to identities once, so that each output is then checked by plain string
 * comparison.
 */
#include "cli/output_clashes.h"

#include "cli/file_identity.h"

ReadFiles readFilesOf(const std::vector<std::string>& inputs, const std::string& lens) {
    ReadFiles read;
    for (const std::string& input : inputs) read.inputs.insert(fileIdentity(input));
    if (!lens.empty()) read.lens = fileIdentity(lens);
    return read;
}

Clash outputClash(const std::string& output, const std::string& ownInput, const ReadFiles& read) {
    // Must come before the set lookup: the set can hold the output's own input too, which would
    // then be reported as kOtherInput.
    if (!ownInput.empty() && output == ownInput) return Clash::kOwnInput;
    if (!read.lens.empty() && output == read.lens) return Clash::kLensFile;
    if (read.inputs.count(output)) return Clash::kOtherInput;
    return Clash::kNone;
}
