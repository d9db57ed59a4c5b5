// A progress bar on stderr for tiled runs, drawn only when stderr is a
// terminal (scripts and logs see nothing).
#pragma once

#include <cstdint>

class ProgressBar {
public:
    ProgressBar();
    ~ProgressBar();
    // Called before tile `done` of `total` is drawn.
    void update(int32_t done, int32_t total);
    void finish();

private:
    bool enabled_;
    bool drawn_ = false;
};
