/*
 * Takes the block from calloc, so free must release it.
 */
#include <cstdlib>

#include "plugin/host/parameter_block.h"

FilterParameters* allocateParameterBlock() {
    return static_cast<FilterParameters*>(std::calloc(1, sizeof(FilterParameters)));
}
