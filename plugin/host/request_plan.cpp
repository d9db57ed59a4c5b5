#include "plugin/host/request_plan.h"

int tileRowsPerRequest(int32_t maxSpace, int width, int height, int planes, int tileSize) {
    if (maxSpace <= 0 || width <= 0 || height <= 0 || planes <= 0 || tileSize <= 0) return 0;
    // Source and destination of one row of tiles; half of maxSpace stays
    // free for the host's own use.
    const int64_t rowBytes = int64_t(width) * tileSize * planes * 2;
    const int64_t room = int64_t(maxSpace) / 2;
    const int64_t fit = room / rowBytes;
    if (fit < 1) return 0;
    const int rows = (height + tileSize - 1) / tileSize;
    if (fit >= rows) return rows;
    const int requests = static_cast<int>((rows + fit - 1) / fit);
    return (rows + requests - 1) / requests;
}
