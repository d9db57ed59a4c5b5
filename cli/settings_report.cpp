#include "settings_report.h"

#include <fstream>
#include <nlohmann/json.hpp>

std::string settingsJson(const FilterParameters& p) {
    nlohmann::ordered_json json;
    json["brightness"] = p.brightness;
    json["scale"] = p.scale;
    json["centerFracX"] = p.centerFracX;
    json["centerFracY"] = p.centerFracY;
    json["flareRed"] = p.flareRed;
    json["flareGreen"] = p.flareGreen;
    json["flareBlue"] = p.flareBlue;
    json["showDialog"] = p.showDialog;
    json["elementCount"] = p.lens.count;
    return json.dump(2) + "\n";
}

bool writeSettingsFile(const std::string& path, const FilterParameters& parameters, std::string& error) {
    std::ofstream file(path, std::ios::binary);
    file << settingsJson(parameters);
    file.close();
    if (!file) {
        error = "cannot write the settings to " + path + "; check that its folder exists and is writable";
        return false;
    }
    return true;
}

bool runWritesSettings(bool dialogShown, int resultCode) { return !(dialogShown && resultCode == 1); }
