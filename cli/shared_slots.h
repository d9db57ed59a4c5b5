// Memory the jobs of runParallelJobs write and their caller reads once
// they are done. Natively each job is a process of its own, so the memory
// is mapped shared before they start; the Windows build runs them in turn
// in this process, where plain memory does.
#pragma once

#include <cstddef>

class SharedSlots {
public:
    explicit SharedSlots(size_t bytes);  // zero-filled; data() is null when it cannot be had
    ~SharedSlots();
    SharedSlots(const SharedSlots&) = delete;
    SharedSlots& operator=(const SharedSlots&) = delete;
    void* data() const { return data_; }

private:
    void* data_ = nullptr;
    size_t bytes_ = 0;
};
