/*
 * Maps anonymous memory that processes forked later share with the caller, and unmaps it at the
 * end.
 */
#include <sys/mman.h>

#include "cli/shared_slots.h"

// mmap refuses a length of 0, so one byte is mapped instead.
SharedSlots::SharedSlots(size_t bytes) : bytes_(bytes == 0 ? 1 : bytes) {
    void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    data_ = mapped == MAP_FAILED ? nullptr : mapped;  // anonymous mappings start zero-filled
}

SharedSlots::~SharedSlots() {
    if (data_) munmap(data_, bytes_);
}
