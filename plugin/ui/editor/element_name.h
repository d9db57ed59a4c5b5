// An element's name as the editor shows and edits it: the text after the
// name's one-byte slot.
#pragma once

#include <string>

#include "plugin/model/flare_records.h"

// Longest name text an element keeps.
constexpr int kElementNameTextMax = kElementNameSize - 2;

// The text after the slot, up to its terminating zero (or the end of the
// field, should a damaged record lack one).
std::string editableNameText(const FlareElement& element);

// A typed name: the slot "p", the text cut to 62 characters, a zero.
void storeEditedName(FlareElement& element, const std::string& text);
