// A progress bar on stderr for tiled runs, drawn only when stderr is a
// terminal (scripts and logs see nothing).
#pragma once

#include <cstdint>

class ProgressBar {
public:
    // `wanted` false keeps it quiet; `unit` names what is counted.
    explicit ProgressBar(bool wanted = true, const char* unit = "tile");
    ~ProgressBar();
    // Called before item `done` of `total` is worked on.
    void update(int32_t done, int32_t total);
    // For a piece that takes long and reports no fraction: the time spent
    // on it so far, redrawn at most once a second.
    void working(double seconds);
    void finish();

private:
    bool enabled_;
    const char* unit_;
    bool drawn_ = false;
    int shownSecond_ = -1;
};
