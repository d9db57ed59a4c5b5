#include "parallel_jobs.h"
#include "progress_bar.h"

int coresPerParallelJob(int) { return 0; }

int runParallelJobs(int count, const std::function<int(int)>& job) {
    ProgressBar bar(true, "file");
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        bar.update(i, count);
        if (job(i) != 0) ++failed;
    }
    bar.finish();
    return failed;
}
