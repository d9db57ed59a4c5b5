// Before "Save...": a preset file keeps no enabled flag, so switched-off
// elements would load back switched on. The editor says so first and asks
// whether to save anyway.
#pragma once

#include <string>

#include "plugin/model/flare_records.h"

constexpr const char* kSaveQuestionTitle = "Alert";

// The question for a lens with switched-off elements, naming them by their
// rows (counted from 1) and names; "" when every element is switched on.
std::string switchedOffSaveQuestion(const Lens& lens);
