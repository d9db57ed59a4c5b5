// What the preset file routines' result codes mean and what to do about
// them, in one wording for the Lens Editor's error box and the beamforge
// command: a sentence about `subject` ("This file", or a path).
#pragma once

#include <cstdint>
#include <string>

enum class LensFileAction { read, write };

// "" for 0 and for a code the routines do not give.
std::string lensFileProblem(int32_t code, LensFileAction action, const std::string& subject);
