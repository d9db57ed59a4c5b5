// Many files flared with the same settings: the jobs of a batch, run side
// by side on the cores where the build can, under one progress bar.
#pragma once

#include <functional>
#include <vector>

struct ParallelRun {
    int failed = 0;          // jobs that returned a nonzero exit code (or were stopped)
    int stoppedBy = 0;       // the signal that interrupted the run; 0: every job ran
    std::vector<int> codes;  // each job's exit code; -1 for a job that never ran to its end
};

// Runs job(i) for every i from 0 to count - 1. Natively each job runs in a
// process of its own (the plug-in, like any filter module, expects one call
// at a time), as many at once as the process has cores to run on; the
// Windows build runs them in turn. Each job prints its own messages.
// SIGINT, SIGTERM or SIGHUP to this process stop the run: no more jobs
// start, the running ones get SIGTERM, and the run returns once they have
// ended. The jobs also end when this process dies in any other way.
ParallelRun runParallelJobs(int count, const std::function<int(int)>& job);

// The cores each of `count` jobs may use while they run side by side
// (0: all of them, as the jobs run in turn).
int coresPerParallelJob(int count);

// Ends the process as `signal` would have ended it (after a stopped run
// has said what it did).
[[noreturn]] void endAsSignalled(int signal);
