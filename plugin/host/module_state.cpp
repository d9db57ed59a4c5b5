#include "module_state.h"

void* gModuleInstance = nullptr;
FilterRecord* gFilterRecord = nullptr;
int16_t gResult = 0;
int32_t gRenderThreads = 0;
