// The batch's worker processes: how many run, how a stop reaches them,
// and that none outlives the batch.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/parallel_jobs.h"

namespace {

// Runs `body` in a child process bound to one CPU and returns its exit
// code (or 100 + the signal that ended it).
template <typename Body>
int inChildOnOneCpu(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t set;
        sched_getaffinity(0, sizeof set, &set);
        int first = 0;
        while (!CPU_ISSET(first, &set)) ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        sched_setaffinity(0, sizeof set, &set);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(ParallelJobsTest, OnlyTheCpusTheProcessMayRunOnAreUsed) {
    EXPECT_EQ(inChildOnOneCpu([] { return coresPerParallelJob(1); }), 1);
}

TEST(ParallelJobsTest, AStopSignalEndsTheRunAndReachesTheRunningJob) {
    const int code = inChildOnOneCpu([] {
        // One job at a time: the first ends, the second asks the batch to
        // stop and would then run on for 10 s unless the stop reaches it;
        // the last two never start.
        const ParallelRun run = runParallelJobs(4, [](int i) {
            if (i == 1) {
                kill(getppid(), SIGTERM);
                sleep(10);
            }
            return 0;
        });
        const bool right = run.stoppedBy == SIGTERM && run.codes == std::vector<int>({0, -1, -1, -1}) &&
                           run.failed == 3;
        if (!right) {
            std::fprintf(stderr, "stopped by %d, %d failed, codes", run.stoppedBy, run.failed);
            for (int c : run.codes) std::fprintf(stderr, " %d", c);
            std::fprintf(stderr, "\n");
        }
        return right ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST(ParallelJobsTest, WorkersEndWhenTheBatchIsKilled) {
    // Orphaned workers come to this process, which can then see them end.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t batch = fork();
    if (batch == 0) {
        close(ends[0]);
        runParallelJobs(1, [&ends](int) {
            const pid_t self = getpid();
            (void)!write(ends[1], &self, sizeof self);
            sleep(30);
            return 0;
        });
        _exit(0);
    }
    close(ends[1]);
    pid_t worker = 0;
    ASSERT_EQ(read(ends[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
    close(ends[0]);
    kill(batch, SIGKILL);
    waitpid(batch, nullptr, 0);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(worker, nullptr, WNOHANG) == worker;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(ended) << "the worker outlived the batch by 5 s";
    if (!ended) kill(worker, SIGKILL);
}

}  // namespace
