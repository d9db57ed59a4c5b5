// Threads for short, shallow work (a worker's bands, a part of a copy),
// started with a small stack. None of it recurses, and the largest frame
// takes a few KiB: 1 MiB, what Windows threads commonly get. On Linux the
// default of 8 MiB is more than glibc keeps of freed stacks for a run's
// threads, so every run mapped and unmapped theirs, and each change of the
// mapping stops every core that runs a thread of the process.
#pragma once

#include <cstddef>

#include <pthread.h>

constexpr size_t kSmallThreadStackBytes = size_t(1) << 20;

// Starts body(argument) on a new thread; false when none can be had.
inline bool startSmallStackThread(pthread_t& thread, void* (*body)(void*), void* argument) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, kSmallThreadStackBytes);  // refused: the system's own size
    const bool started = pthread_create(&thread, &attributes, body, argument) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}
