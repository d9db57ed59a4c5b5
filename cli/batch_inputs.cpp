/*
 * Turns the names given for a batch into one flat list of files to read. expandBatchInputs takes a
 * plain name as it is and hands a folder to imagesInFolder, which walks it, filters and sorts its
 * files and appends them. The first folder that fails ends the whole expansion, and by then the
 * list may already hold entries from earlier names.
 */
#include "cli/batch_inputs.h"

#include <algorithm>
#include <filesystem>

#include "cli/image_format.h"

namespace fs = std::filesystem;

namespace {

bool hidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 1 && name[0] == '.' && name != "..";
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    // An output folder that does not exist yet matches nothing, and an error in the comparison
    // counts as a different folder.
    std::error_code error;
    return fs::exists(b, error) && fs::equivalent(a, b, error);
}

// The image files in `folder` (and below it), as paths relative to it.
bool imagesInFolder(const fs::path& folder, bool recursive, const std::string& outputDir, std::vector<BatchInput>& found,
                    std::string& error) {
    std::error_code code;
    std::vector<BatchInput> images;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, code), end;
    for (; !code && it != end; it.increment(code)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            // The iterator descends by default, so descent is called off here. Passing over the
            // output folder keeps the results of an earlier run from coming back as inputs.
            if (!recursive || hidden(entry.path()) || sameFolder(entry.path(), outputDir)) it.disable_recursion_pending();
            continue;
        }
        if (hidden(entry.path()) || !entry.is_regular_file(typeError) || !imageFormatOfPath(entry.path().string()))
            continue;
        // With folder "in", the file "in/a/b.png" gets the relative path "a/b.png", so subfolders
        // carry over to the output.
        images.push_back({entry.path().string(), entry.path().lexically_relative(folder).string()});
    }
    // A failed step also ends the loop, so the error is looked at after it; a partly read folder
    // adds nothing to `found`.
    if (code) {
        error = folder.string() + ": cannot read this folder: " + code.message() + "; check that it is readable";
        return false;
    }
    if (images.empty()) {
        error = folder.string() + ": this folder holds no image file (" + acceptedImageExtensions() + ")" +
                (recursive ? "" : "; add --recursive to take the folders below it too");
        return false;
    }
    std::sort(images.begin(), images.end(), [](const BatchInput& a, const BatchInput& b) { return a.path < b.path; });
    found.insert(found.end(), images.begin(), images.end());
    return true;
}

}  // namespace

bool expandBatchInputs(const std::vector<std::string>& names, bool recursive, const std::string& outputDir,
                       std::vector<BatchInput>& inputs, std::string& error) {
    inputs.clear();
    for (const std::string& name : names) {
        std::error_code code;
        if (fs::is_directory(name, code)) {
            if (!imagesInFolder(name, recursive, outputDir, inputs, error)) return false;
        } else {
            // A name that does not exist also lands here, since is_directory is false for it; it
            // is passed on unchecked.
            inputs.push_back({name, fs::path(name).filename().string()});
        }
    }
    return true;
}
