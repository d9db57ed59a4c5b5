#include "settings_report.h"

#include <nlohmann/json.hpp>

#include "file_replace.h"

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
    if (replaceFileContent(path, settingsJson(parameters), error)) return true;
    error.replace(0, std::string("cannot write ").size(), "cannot write the settings to ");
    return false;
}
