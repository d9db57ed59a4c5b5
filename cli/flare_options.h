// The render command's flare options, read from their text and stored into
// the parameter block the way the flare dialog stores them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "plugin/model/filter_parameters.h"

struct CenterOption {
    double x = 0, y = 0;
    bool xPercent = false, yPercent = false;
};

struct FlareOptions {
    std::optional<CenterOption> center;
    std::optional<double> brightness;  // percent
    std::optional<double> scale;
    std::optional<std::array<uint8_t, 3>> color;
    std::optional<int16_t> elementType;
};

// A setting's number as the messages and the help show it: 0.1, 500, 5.
std::string settingText(double value);

// Each returns false with a message that names the option and what it takes;
// the ranges are the flare settings' own (plugin/model/flare_settings.h).
bool parseCenterOption(const std::string& text, CenterOption& center, std::string& error);
bool parseColorOption(const std::string& text, std::array<uint8_t, 3>& color, std::string& error);
bool parseElementOption(const std::string& text, int16_t& type, std::string& error);
// An element type by its name as the add-element list shows it ("Chroma
// Fan", "GlowBall"), letter case and blanks ignored.
bool elementTypeOfName(const std::string& text, int16_t& type);
bool checkBrightness(double value, std::string& error);
bool checkScale(double value, std::string& error);

// A centre in pixels must lie inside the width x height area (edges included).
bool checkCenterInside(const CenterOption& center, int width, int height, std::string& error);

// Stores the options into the block; fields without an option keep their
// value. With an element type the lens becomes that one element, defaults.
void applyFlareOptions(const FlareOptions& options, int width, int height, FilterParameters& parameters);
