#pragma once

#include <string>

// The module under test, as a Windows path.
const std::string& pluginPathUnderTest();
