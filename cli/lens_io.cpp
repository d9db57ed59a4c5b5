#include "lens_io.h"

bool loadLensForCommandLine(const std::string& path, Lens&, std::string& error) {
    error = "cannot read lens " + path + ": lens files are not supported yet";
    return false;
}
