// Allocation of the parameter block that the host keeps in its parameters
// slot. On Windows it is a fixed, zero-filled global memory block whose
// handle is its address; elsewhere a zero-filled heap block.
#pragma once

#include "plugin/model/filter_parameters.h"

// A zero-filled block of sizeof(FilterParameters) bytes, or nullptr.
FilterParameters* allocateParameterBlock();
