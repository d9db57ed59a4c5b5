// The module's single export: one call per phase of a filter run.
#include "pluginapi/filter_record.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/host/host_rect.h"
#include "plugin/host/module_state.h"
#include "plugin/host/parameter_block.h"
#include "plugin/host/render_driver.h"
#include "plugin/host/ui_gate.h"

#if defined(_WIN32)
#define BEAMFORGE_EXPORT __declspec(dllexport)
#else
#define BEAMFORGE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

OSErr runParameters(FilterRecord& record) {
    if (!record.parameters) {
        FilterParameters* block = allocateParameterBlock();
        if (!block) return memFullErr;
        record.parameters = block;
        setDefaultParameters(*block);  // showDialog stays 0 from the zero fill
    }
    static_cast<FilterParameters*>(record.parameters)->showDialog = 1;
    return noErr;
}

// Carries out one selector; returns its result code.
OSErr dispatch(int16_t selector, void* hostRecord) {
    if (selector == filterSelectorAbout) {
        showAboutBox(*static_cast<AboutRecord*>(hostRecord));
        return noErr;
    }
    FilterRecord& record = *gFilterRecord;
    switch (selector) {
    case filterSelectorParameters: return runParameters(record);
    case filterSelectorPrepare: record.bufferSpace = 65536; return noErr;  // the blend table of Start
    case filterSelectorStart: return startFilterRun(record);
    case filterSelectorContinue:
        // All work happened in Start: ask for nothing more.
        setRect(record.inRect, 0, 0, 0, 0);
        setRect(record.outRect, 0, 0, 0, 0);
        return noErr;
    case filterSelectorFinish: return noErr;
    default: return filterBadParameters;
    }
}

}  // namespace

// cdecl with C linkage exports the plain name the property list gives.
extern "C" BEAMFORGE_EXPORT void PI_CDECL ENTRYPOINT(int16_t selector, void* hostRecord, intptr_t* data,
                                                     int16_t* result) {
    (void)data;  // the plug-in keeps nothing in the host's data slot
    gFilterRecord = selector == filterSelectorAbout ? nullptr : static_cast<FilterRecord*>(hostRecord);
    // The call's result: every part of the run returns its code, and only
    // here is it handed to the host. No exception may cross into the host's
    // frames.
    OSErr code = noErr;
    try {
        if (selector < filterSelectorAbout || selector > filterSelectorFinish) {
            code = filterBadParameters;
        } else if (hostRecord) {
            code = dispatch(selector, hostRecord);
        } else if (selector != filterSelectorAbout) {
            code = paramErr;  // a host that hands no record cannot be served
        }
    } catch (...) {
        code = memFullErr;  // only allocations can throw here
    }
    if (result) *result = code;
}

// Not part of the plug-in interface: our own host (the beamforge command,
// the tests) chooses how many threads render, between calls of the entry
// point. Other hosts never call it and get every hardware thread.
extern "C" BEAMFORGE_EXPORT void PI_CDECL BeamforgeSetRenderThreads(int32_t count) {
    gRenderThreads = count < 0 ? 0 : count;
}
