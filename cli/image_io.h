// Image files for the command line: PNG, JPEG or BMP in, PNG out; 8-bit
// RGB, or RGBA kept as four planes.
#pragma once

#include <string>

#include "../pluginhost/plugin_host.h"

bool readImageFile(const std::string& path, HostImage& image, std::string& error);
bool writePngFile(const std::string& path, const HostImage& image, std::string& error);
