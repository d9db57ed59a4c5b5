// How large the requests of a tiled run are. The host needs room for a
// request's source and destination at once; where its maxSpace leaves
// plenty for whole rows of 640 x 640 tiles, the driver asks for several
// rows in one request and the workers draw their tiles without a wait
// between them. Elsewhere each tile is a request of its own.
#pragma once

#include <cstdint>

// Rows of tiles per request over a width x height area of `planes` bytes
// per pixel: 0 for one tile a request; n for n whole rows of tiles, when
// their source and destination take at most half of maxSpace. The rows
// are shared evenly among the requests the area needs.
int tileRowsPerRequest(int32_t maxSpace, int width, int height, int planes, int tileSize);
