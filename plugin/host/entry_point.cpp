// The module's single export: one call per phase of a filter run.
#include "../../pluginapi/filter_record.h"
#include "../model/filter_parameters.h"
#include "host_rect.h"
#include "module_state.h"
#include "parameter_block.h"
#include "render_driver.h"
#include "ui_gate.h"

#if defined(_WIN32)
#define BEAMFORGE_EXPORT __declspec(dllexport)
#else
#define BEAMFORGE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

void runParameters(FilterRecord& record) {
    if (!record.parameters) {
        FilterParameters* block = allocateParameterBlock();
        if (!block) {
            gResult = memFullErr;
            return;
        }
        record.parameters = block;
        setDefaultParameters(*block);  // showDialog stays 0 from the zero fill
    }
    static_cast<FilterParameters*>(record.parameters)->showDialog = 1;
}

void dispatch(int16_t selector, void* hostRecord) {
    if (selector == filterSelectorAbout) {
        showAboutBox(*static_cast<AboutRecord*>(hostRecord));
        return;
    }
    FilterRecord& record = *gFilterRecord;
    switch (selector) {
    case filterSelectorParameters: runParameters(record); break;
    case filterSelectorPrepare: record.bufferSpace = 65536; break;  // the blend table of Start
    case filterSelectorStart: startFilterRun(); break;
    case filterSelectorContinue:
        // All work happened in Start: ask for nothing more.
        setRect(record.inRect, 0, 0, 0, 0);
        setRect(record.outRect, 0, 0, 0, 0);
        break;
    case filterSelectorFinish: break;
    default: gResult = filterBadParameters; break;
    }
}

}  // namespace

// cdecl with C linkage exports the plain name the property list gives.
extern "C" BEAMFORGE_EXPORT void PI_CDECL ENTRYPOINT(int16_t selector, void* hostRecord, intptr_t* data,
                                                     int16_t* result) {
    (void)data;  // the plug-in keeps nothing in the host's data slot
    gResult = 0;
    gFilterRecord = selector == filterSelectorAbout ? nullptr : static_cast<FilterRecord*>(hostRecord);
    // No exception may cross into the host's frames.
    try {
        if (selector < filterSelectorAbout || selector > filterSelectorFinish) {
            gResult = filterBadParameters;
        } else if (hostRecord) {
            dispatch(selector, hostRecord);
        } else if (selector != filterSelectorAbout) {
            gResult = paramErr;  // a host that hands no record cannot be served
        }
    } catch (...) {
        gResult = memFullErr;  // only allocations can throw here
    }
    if (result) *result = gResult;
}

// Not part of the plug-in interface: our own host (the beamforge command,
// the tests) chooses how many threads render, between calls of the entry
// point. Other hosts never call it and get every hardware thread.
extern "C" BEAMFORGE_EXPORT void PI_CDECL BeamforgeSetRenderThreads(int32_t count) {
    gRenderThreads = count < 0 ? 0 : count;
}
