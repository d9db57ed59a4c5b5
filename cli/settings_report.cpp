/*
 * Turns the parameter block into indented JSON and puts it into a file. settingsJson builds the
 * text and writeSettingsFile passes it to replaceFileContent; runWritesSettings is the separate
 * test for whether to write at all.
 */
#include "cli/settings_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/file_replace.h"

std::string settingsJson(const FilterParameters& p, int width, int height) {
    nlohmann::ordered_json json;
    json["brightness"] = p.brightness;
    json["scale"] = p.scale;
    json["centerFracX"] = p.centerFracX;
    json["centerFracY"] = p.centerFracY;
    if (width > 0 && height > 0) {
        // Rounded through hundredths: a fraction of 0.123456 on a width of 1000 gives 12345.6,
        // then 12346, then 123.46.
        json["centerX"] = std::round(static_cast<double>(p.centerFracX) * width * 100.0) / 100.0;
        json["centerY"] = std::round(static_cast<double>(p.centerFracY) * height * 100.0) / 100.0;
    }
    json["flareRed"] = p.flareRed;
    json["flareGreen"] = p.flareGreen;
    json["flareBlue"] = p.flareBlue;
    json["showDialog"] = p.showDialog;
    json["elementCount"] = p.lens.count;
    return json.dump(2) + "\n";
}

bool writeSettingsFile(const std::string& path, const FilterParameters& parameters, int width, int height,
                       std::string& error) {
    if (replaceFileContent(path, settingsJson(parameters, width, height), error)) return true;
    // The first 13 characters are cut unchecked, so each failure message of replaceFileContent has
    // to start with "cannot write ".
    error.replace(0, std::string("cannot write ").size(), "cannot write the settings to ");
    return false;
}

bool runWritesSettings(bool dialogShown, int resultCode) { return !(dialogShown && resultCode == 1); }
