// The inputs of a batch (render --output-dir): files as they are named, and
// folders opened into the image files inside them (and below them with
// `recursive`), each with the path its output takes under the output folder.
#pragma once

#include <string>
#include <vector>

struct BatchInput {
    std::string path;      // the file to read
    std::string relative;  // its place under the output folder: its name, or its path below the folder given
};

// Expands `names` in order; a folder's image files (those with an image
// extension; hidden files and folders are passed over, and so is the output
// folder) come sorted by path. False with `error` when a folder cannot be read
// or holds no image file.
bool expandBatchInputs(const std::vector<std::string>& names, bool recursive, const std::string& outputDir,
                       std::vector<BatchInput>& inputs, std::string& error);
