#include "plugin/host/band_balance.h"

namespace {

// Band b's time in the last render, as a count that is never negative.
double timeOf(const std::vector<std::chrono::steady_clock::duration>& costs, int b) {
    const auto count = costs[static_cast<size_t>(b)].count();
    return count > 0 ? static_cast<double>(count) : 0.0;
}

}  // namespace

void equalBands(int top, int rows, int bands, std::vector<int>& bounds) {
    if (bands < 1) bands = 1;
    bounds.resize(static_cast<size_t>(bands) + 1);
    int end = top;
    for (int b = 0; b < bands; ++b) equalBandRows(top, rows, bands, b, bounds[static_cast<size_t>(b)], end);
    bounds.back() = end;
}

void balanceBands(const std::vector<int>& previous, const std::vector<std::chrono::steady_clock::duration>& costs,
                  int minRows, std::vector<int>& next) {
    const int bands = static_cast<int>(previous.size()) - 1;
    if (bands < 1 || costs.size() != static_cast<size_t>(bands)) {
        next = previous;
        return;
    }
    const int top = previous.front(), end = previous.back();
    double total = 0.0;
    for (int b = 0; b < bands; ++b) total += timeOf(costs, b);
    std::vector<int> bounds;
    if (!(total > 0.0) || end - top < bands * minRows) {
        equalBands(top, end - top, bands, bounds);
        next.swap(bounds);
        return;
    }
    bounds.resize(static_cast<size_t>(bands) + 1);
    bounds.front() = top;
    bounds.back() = end;
    // Walk the old bands once, placing each new boundary where the time
    // before it reaches its share.
    int old = 0;
    double before = 0.0;  // time of the old bands before `old`
    for (int b = 1; b < bands; ++b) {
        const double wanted = total * b / bands;
        for (;;) {
            const double c = timeOf(costs, old);
            if (before + c >= wanted || old == bands - 1) break;
            before += c;
            ++old;
        }
        const double c = timeOf(costs, old);
        const int first = previous[static_cast<size_t>(old)], height = previous[static_cast<size_t>(old) + 1] - first;
        const double fraction = c > 0.0 ? (wanted - before) / c : 0.0;
        int row = first + static_cast<int>(fraction * height + 0.5);
        // Room for minRows in this band and in every band after it.
        const int lowest = bounds[static_cast<size_t>(b) - 1] + minRows;
        const int highest = end - (bands - b) * minRows;
        if (row < lowest) row = lowest;
        if (row > highest) row = highest;
        bounds[static_cast<size_t>(b)] = row;
    }
    next.swap(bounds);
}
