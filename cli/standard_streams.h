// Image bytes through standard input and output, for `-` as INPUT or
// OUTPUT (binary mode on Windows, so no byte is changed on the way).
#pragma once

#include <string>

// Reads standard input to its end.
bool readStandardInput(std::string& bytes, std::string& error);
// Writes all the bytes to standard output and flushes it.
bool writeStandardOutput(const std::string& bytes, std::string& error);
// Whether standard output is a terminal (image bytes would only garble it),
// and whether standard input is one (no image would come from it).
bool standardOutputIsTerminal();
bool standardInputIsTerminal();
