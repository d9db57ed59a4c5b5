/*
 * Releases a parameter handle with free, which accepts null.
 */
#include <cstdlib>

#include "pluginhost/plugin_host.h"

void releaseParameterHandle(Handle handle) { std::free(handle); }
