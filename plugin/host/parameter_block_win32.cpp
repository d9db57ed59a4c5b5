#include <windows.h>

#include "plugin/host/parameter_block.h"

FilterParameters* allocateParameterBlock() {
    // GMEM_FIXED: the handle is the block's address, which the host keeps.
    return static_cast<FilterParameters*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(FilterParameters)));
}
