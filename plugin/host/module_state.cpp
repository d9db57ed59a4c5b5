/*
 * Start values, before any call: no record, every hardware thread.
 */
#include "plugin/host/module_state.h"

void* gModuleInstance = nullptr;
FilterRecord* gFilterRecord = nullptr;
int32_t gRenderThreads = 0;
