#include "cli/light_finder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kMostCells = 512;          // along the long side
constexpr double kLeastPeak = 0.96;      // of the full range
constexpr double kLeastContrast = 0.12;  // above the picture's bright level
constexpr double kBrightLevelShare = 0.95;
constexpr double kMostAreaShare = 0.05;
constexpr int kLevels = 1024;

// Mean luminance of each cell, 0..1.
struct CellGrid {
    int columns = 0, rows = 0, cell = 1;
    int width = 0, height = 0;
    std::vector<float> level;
    float at(int cx, int cy) const { return level[static_cast<size_t>(cy) * columns + cx]; }
    double centerX(int cx) const { return (cx * cell + std::min(width, (cx + 1) * cell)) * 0.5; }
    double centerY(int cy) const { return (cy * cell + std::min(height, (cy + 1) * cell)) * 0.5; }
};

// Luminance times 256 with Rec. 709 weights (54, 183, 19), summed over
// every `step`-th pixel of each cell of one row.
template <typename Sample>
void sumRow(const Sample* row, int width, int channels, int cell, int step, uint64_t* sums) {
    for (int x0 = 0, cx = 0; x0 < width; x0 += cell, ++cx) {
        const int x1 = std::min(width, x0 + cell);
        uint64_t sum = 0;
        const Sample* p = row + static_cast<size_t>(x0) * channels;
        const size_t stride = static_cast<size_t>(channels) * step;
        for (int x = x0; x < x1; x += step, p += stride) sum += 54u * p[0] + 183u * p[1] + 19u * p[2];
        sums[cx] += sum;
    }
}

// A cell's mean is taken over all its pixels while it is under 4 pixels
// wide, and over every (cell / 2)-th pixel of every (cell / 2)-th row when
// larger (2 x 2 or 3 x 3 of them), so a photo of any size costs about the
// same, and a light a few pixels wide still meets the lattice.
void fillCellRow(const Picture& picture, CellGrid& grid, int cy, std::vector<uint64_t>& sums) {
    const int step = std::max(1, grid.cell / 2);
    const double full = 256.0 * (picture.bits == 16 ? 65535.0 : 255.0);
    const size_t rowSamples = static_cast<size_t>(picture.width) * picture.channels;
    std::fill(sums.begin(), sums.end(), 0);
    const int y0 = cy * grid.cell, y1 = std::min(picture.height, y0 + grid.cell);
    for (int y = y0; y < y1; y += step) {
        if (picture.bits == 16)
            sumRow(picture.samples16.data() + y * rowSamples, picture.width, picture.channels, grid.cell, step, sums.data());
        else
            sumRow(picture.samples8.data() + y * rowSamples, picture.width, picture.channels, grid.cell, step, sums.data());
    }
    const int rowsRead = (y1 - y0 + step - 1) / step;
    const int fullColumns = picture.width / grid.cell;
    const double perSum = 1.0 / (static_cast<double>((grid.cell + step - 1) / step) * rowsRead * full);
    for (int cx = 0; cx < grid.columns; ++cx) {
        double scale = perSum;
        if (cx >= fullColumns) {  // the last cell of a row may be narrower
            const int x0 = cx * grid.cell, x1 = picture.width;
            scale = 1.0 / (static_cast<double>((x1 - x0 + step - 1) / step) * rowsRead * full);
        }
        grid.level[static_cast<size_t>(cy) * grid.columns + cx] = static_cast<float>(static_cast<double>(sums[cx]) * scale);
    }
}

CellGrid makeGrid(const Picture& picture) {
    CellGrid grid;
    grid.width = picture.width;
    grid.height = picture.height;
    const int longSide = std::max(picture.width, picture.height);
    grid.cell = std::max(1, (longSide + kMostCells - 1) / kMostCells);
    grid.columns = (picture.width + grid.cell - 1) / grid.cell;
    grid.rows = (picture.height + grid.cell - 1) / grid.cell;
    grid.level.resize(static_cast<size_t>(grid.columns) * grid.rows);
    std::vector<uint64_t> sums(static_cast<size_t>(grid.columns));
    for (int cy = 0; cy < grid.rows; ++cy) fillCellRow(picture, grid, cy, sums);
    return grid;
}

// The level that `share` of the cells stay at or below.
double levelBelow(const CellGrid& grid, double share) {
    std::vector<size_t> counts(kLevels, 0);
    for (float v : grid.level) ++counts[std::min(kLevels - 1, static_cast<int>(v * kLevels))];
    const double wanted = share * static_cast<double>(grid.level.size());
    size_t seen = 0;
    for (int i = 0; i < kLevels; ++i) {
        seen += counts[i];
        if (static_cast<double>(seen) >= wanted) return (i + 1.0) / kLevels;
    }
    return 1.0;
}

struct Region {
    size_t cells = 0;
    double light = 0;                          // sum of the cells' levels
    double weight = 0, weightX = 0, weightY = 0;  // light above the threshold
    double peak = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // cells, inclusive
    std::vector<int> members;                  // cell indices
};

// The cells of the region at `start` (8-connected) that lie above `threshold`.
Region floodRegion(const CellGrid& grid, double threshold, int start, std::vector<uint8_t>& seen) {
    Region region;
    region.left = region.right = start % grid.columns;
    region.top = region.bottom = start / grid.columns;
    std::vector<int> stack{start};
    seen[static_cast<size_t>(start)] = 1;
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        const int cx = index % grid.columns, cy = index / grid.columns;
        const double v = grid.level[static_cast<size_t>(index)];
        const double above = v - threshold;
        region.members.push_back(index);
        ++region.cells;
        region.light += v;
        region.weight += above;
        region.weightX += above * grid.centerX(cx);
        region.weightY += above * grid.centerY(cy);
        region.peak = std::max(region.peak, v);
        region.left = std::min(region.left, cx);
        region.right = std::max(region.right, cx);
        region.top = std::min(region.top, cy);
        region.bottom = std::max(region.bottom, cy);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= grid.columns || ny >= grid.rows) continue;
                const int next = ny * grid.columns + nx;
                if (seen[static_cast<size_t>(next)] || grid.level[static_cast<size_t>(next)] <= threshold) continue;
                seen[static_cast<size_t>(next)] = 1;
                stack.push_back(next);
            }
    }
    return region;
}

bool touchesFrame(const CellGrid& grid, const Region& r) {
    return r.left == 0 || r.top == 0 || r.right == grid.columns - 1 || r.bottom == grid.rows - 1;
}

// The circle through the region's outline where it lies inside the frame
// (cells of the region beside a cell of the picture outside it), by the
// algebraic least-squares fit x^2 + y^2 + D x + E y + F = 0.
bool fitOutlineCircle(const CellGrid& grid, const Region& region, double threshold, double& cx, double& cy) {
    double s[3][4] = {};  // normal equations of (D, E, F), right-hand side last
    int points = 0;
    for (int index : region.members) {
        const int x = index % grid.columns, y = index / grid.columns;
        bool outline = false;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= grid.columns || ny >= grid.rows) continue;
            outline = outline || grid.at(nx, ny) <= threshold;
        }
        if (!outline) continue;
        const double px = grid.centerX(x), py = grid.centerY(y);
        const double row[4] = {px, py, 1.0, -(px * px + py * py)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) s[i][j] += row[i] * row[j];
        ++points;
    }
    if (points < 6) return false;
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(s[r][col]) > std::fabs(s[pivot][col])) pivot = r;
        if (std::fabs(s[pivot][col]) < 1e-12) return false;
        for (int j = 0; j < 4; ++j) std::swap(s[col][j], s[pivot][j]);
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            const double f = s[r][col] / s[col][col];
            for (int j = col; j < 4; ++j) s[r][j] -= f * s[col][j];
        }
    }
    const double d = s[0][3] / s[0][0], e = s[1][3] / s[1][1], f = s[2][3] / s[2][2];
    cx = -d / 2;
    cy = -e / 2;
    const double radius2 = cx * cx + cy * cy - f;
    if (!(radius2 > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    // A fit far from what it was fitted to is no circle of this light.
    const double radius = std::sqrt(radius2);
    const double spanX = (region.right - region.left + 1.0) * grid.cell, spanY = (region.bottom - region.top + 1.0) * grid.cell;
    return radius <= 2.0 * std::max(spanX, spanY);
}

}  // namespace

std::optional<FoundLight> findLight(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.channels < 3) return std::nullopt;
    const size_t samples = static_cast<size_t>(picture.width) * picture.height * picture.channels;
    if ((picture.bits == 16 ? picture.samples16.size() : picture.samples8.size()) < samples) return std::nullopt;

    const CellGrid grid = makeGrid(picture);
    const double peak = *std::max_element(grid.level.begin(), grid.level.end());
    const double brightLevel = levelBelow(grid, kBrightLevelShare);
    if (peak < kLeastPeak || peak - brightLevel < kLeastContrast) return std::nullopt;
    const double threshold = brightLevel + 0.5 * (peak - brightLevel);

    std::vector<uint8_t> seen(grid.level.size(), 0);
    const double mostCells = kMostAreaShare * static_cast<double>(grid.level.size());
    std::optional<Region> best;
    for (size_t i = 0; i < grid.level.size(); ++i) {
        if (seen[i] || grid.level[i] <= threshold) continue;
        Region region = floodRegion(grid, threshold, static_cast<int>(i), seen);
        if (region.peak < kLeastPeak || static_cast<double>(region.cells) > mostCells) continue;
        if (!best || region.light > best->light) best = std::move(region);
    }
    if (!best) return std::nullopt;

    FoundLight light;
    light.peak = best->peak;
    light.area = static_cast<double>(best->cells) * grid.cell * grid.cell;
    light.x = best->weight > 0 ? best->weightX / best->weight : grid.centerX(best->left);
    light.y = best->weight > 0 ? best->weightY / best->weight : grid.centerY(best->top);
    double cx = 0, cy = 0;
    if (touchesFrame(grid, *best) && fitOutlineCircle(grid, *best, threshold, cx, cy)) {
        light.x = std::clamp(cx, 0.0, static_cast<double>(picture.width));
        light.y = std::clamp(cy, 0.0, static_cast<double>(picture.height));
    }
    return light;
}
