/*
 * Runs the jobs one after another on the calling thread, in index order, keeping each exit code
 * and counting the nonzero ones; a failed job does not stop the rest.
 */
#include <cstdlib>

#include "cli/parallel_jobs.h"
#include "cli/progress_bar.h"

int coresPerParallelJob(int) { return 0; }

ParallelRun runParallelJobs(int count, const std::function<int(int)>& job) {
    ProgressBar bar(true, "file");
    ParallelRun run;
    run.codes.assign(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        bar.update(i, count);
        run.codes[static_cast<size_t>(i)] = job(i);
        if (run.codes[static_cast<size_t>(i)] != 0) ++run.failed;
    }
    bar.finish();
    return run;
}

void endAsSignalled(int) { std::_Exit(1); }
