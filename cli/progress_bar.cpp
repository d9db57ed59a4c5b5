/*
 * Draws a one-line progress display on stderr by returning to the start of the line and writing
 * over it. Both drawing methods mark the line as drawn, and finish, which the destructor also
 * runs, blanks it only then.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

ProgressBar::ProgressBar(bool wanted, const char* unit) : enabled_(wanted && isatty(fileno(stderr)) != 0), unit_(unit) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(int32_t done, int32_t total) {
    if (!enabled_ || total <= 0) return;
    constexpr int kWidth = 40;
    // The product is taken in 64 bits so a large count cannot overflow it: 3 of 8 gives 120 / 8,
    // 15 cells filled.
    const int filled = static_cast<int>(static_cast<int64_t>(done) * kWidth / total);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\rrendering [%s] %s %d of %d", bar.c_str(), unit_, std::min(done + 1, total), total);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::working(double seconds) {
    if (!enabled_ || static_cast<int>(seconds) == shownSecond_) return;
    shownSecond_ = static_cast<int>(seconds);
    std::fprintf(stderr, "\rrendering: %d s so far (Ctrl+C stops it)        ", shownSecond_);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r%60s\r", "");
    std::fflush(stderr);
    drawn_ = false;
}
