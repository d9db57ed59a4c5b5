// Where the bands of a piece drawn again should lie. A preview renders
// the same area over and over (every step of a slider drag), and light
// gathers where the element's centre is: the bands of equal height that
// hold it keep the others waiting. From each band's time in the last
// render the next render's bands are drawn so that each holds about the
// same share of the time. Any band boundaries give the same bytes.
#pragma once

#include <chrono>
#include <vector>

// Band `band` of `rows` rows from `top` in `bands` equal bands, the first
// ones a row taller where rows do not divide: rows first .. end - 1.
inline void equalBandRows(int top, int rows, int bands, int band, int& first, int& end) {
    const int base = rows / bands, extra = rows % bands;
    first = top + band * base + (band < extra ? band : extra);
    end = first + base + (band < extra ? 1 : 0);
}

// The boundaries of all those bands: bounds[b] is band b's first row,
// bounds[bands] the end.
void equalBands(int top, int rows, int bands, std::vector<int>& bounds);

// New boundaries for the same rows and band count, from the boundaries of
// the last render and each band's time in it: the time of an old band is
// taken as spread evenly over its rows, and each new band gets an equal
// share of the whole, with no band thinner than minRows. Equal bands when
// the times say nothing (all zero) or the rows cannot give every band
// minRows.
void balanceBands(const std::vector<int>& previous, const std::vector<std::chrono::steady_clock::duration>& costs,
                  int minRows, std::vector<int>& next);
