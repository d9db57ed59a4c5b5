/*
 * Takes zero-filled heap memory, at least one byte, so a null means failure.
 */
#include <cstdlib>

#include "cli/shared_slots.h"

SharedSlots::SharedSlots(size_t bytes) : data_(std::calloc(bytes == 0 ? 1 : bytes, 1)), bytes_(bytes) {}

SharedSlots::~SharedSlots() { std::free(data_); }
