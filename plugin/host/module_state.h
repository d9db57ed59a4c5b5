// Module-wide state: one instance per loaded module, reached from the host's
// single thread only, one call at a time.
#pragma once

#include <cstdint>

#include "pluginapi/filter_record.h"

// The module's instance handle (Windows), stored when the process attaches.
extern void* gModuleInstance;
// The host record of the current call: a FilterRecord for selectors 1..5.
extern FilterRecord* gFilterRecord;
// Worker threads for the renders of Start: 0 means every hardware thread,
// 1 renders on the host's thread alone. Set by BeamforgeSetRenderThreads.
extern int32_t gRenderThreads;
