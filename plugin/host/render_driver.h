// The Start selector: the whole filter run in one call (flare dialog, then
// the lens rendered over the filtered area in one piece or in 640 x 640
// tiles, several rows of tiles a request where the host has room), and the
// copy of source pixels into the destination.
#pragma once

#include "pluginapi/filter_record.h"

constexpr int32_t kOnePassPixelLimit = 409600;  // 640 x 640
constexpr int16_t kTileSize = 640;

// Carries out Start on the host's record; returns the run's result code.
OSErr startFilterRun(FilterRecord& record);

// Copies the current request's pixels from inData to outData (nothing
// where a host hands out the same memory as both).
void copySourceToDest(const FilterRecord& record);

// The same for rows firstRow .. endRow - 1 of the request only.
void copySourceRowsToDest(const FilterRecord& record, int firstRow, int endRow);

// The same for rows firstRow .. endRow - 1 and columns firstColumn ..
// endColumn - 1 of the request.
void copySourceBlockToDest(const FilterRecord& record, int firstRow, int endRow, int firstColumn, int endColumn);
