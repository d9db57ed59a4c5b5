#include <cstdlib>

#include "plugin_host.h"

void releaseParameterHandle(Handle handle) { std::free(handle); }
