// Many files flared with the same settings: the jobs of a batch, run side
// by side on the cores where the build can, under one progress bar.
#pragma once

#include <functional>

// Runs job(i) for every i from 0 to count - 1 and returns how many of them
// returned a nonzero exit code. Natively each job runs in a process of its
// own (the plug-in, like any filter module, expects one call at a time), as
// many at once as there are cores; the Windows build runs them in turn.
// Each job prints its own messages.
int runParallelJobs(int count, const std::function<int(int)>& job);

// The cores each of `count` jobs may use while they run side by side
// (0: all of them, as the jobs run in turn).
int coresPerParallelJob(int count);
