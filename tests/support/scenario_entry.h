// A stand-in plug-in for tests of host-facing code: its Start runs a test's
// scenario inside a real call of our host, so the host's call-backs answer
// as they do for the plug-in.
#pragma once

#include <functional>

#include "pluginhost/plugin_host.h"

// Runs `scenario` on the host's record during one Start call and returns
// the call's result (the scenario's return value).
int16_t runInStart(PluginHost& host, const std::function<int16_t(FilterRecord&)>& scenario);

// The entry point to construct the host with.
PluginEntryProc scenarioEntryPoint();
