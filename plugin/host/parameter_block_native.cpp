#include <cstdlib>

#include "parameter_block.h"

FilterParameters* allocateParameterBlock() {
    return static_cast<FilterParameters*>(std::calloc(1, sizeof(FilterParameters)));
}
