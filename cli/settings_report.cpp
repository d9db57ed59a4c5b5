#include "settings_report.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

std::string settingsJson(const FilterParameters& p, int width, int height) {
    nlohmann::ordered_json json;
    json["brightness"] = p.brightness;
    json["scale"] = p.scale;
    json["centerFracX"] = p.centerFracX;
    json["centerFracY"] = p.centerFracY;
    if (width > 0 && height > 0) {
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
    std::ofstream file(path, std::ios::binary);
    file << settingsJson(parameters, width, height);
    file.close();
    if (!file) {
        error = "cannot write the settings to " + path + "; check that its folder exists and is writable";
        return false;
    }
    return true;
}

bool runWritesSettings(bool dialogShown, int resultCode) { return !(dialogShown && resultCode == 1); }
