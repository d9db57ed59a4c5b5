/*
 * Lets a test's function act as the plug-in during a Start call: runInStart parks it in a
 * variable, and scenarioEntry runs it when the host calls.
 */
#include "tests/support/scenario_entry.h"

namespace {

std::function<int16_t(FilterRecord&)> gScenario;

void PI_CDECL scenarioEntry(int16_t selector, void* record, intptr_t*, int16_t* result) {
    *result = 0;
    if (selector == filterSelectorStart && gScenario) *result = gScenario(*static_cast<FilterRecord*>(record));
}

}  // namespace

PluginEntryProc scenarioEntryPoint() { return &scenarioEntry; }

int16_t runInStart(PluginHost& host, const std::function<int16_t(FilterRecord&)>& scenario) {
    gScenario = scenario;
    const int16_t result = host.call(filterSelectorStart);
    // A later Start then finds no scenario and answers 0.
    gScenario = nullptr;
    return result;
}
