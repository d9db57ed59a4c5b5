#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "parallel_jobs.h"
#include "progress_bar.h"

namespace {

struct Worker {
    pid_t pid = -1;
    int index = -1;
    int output = -1;  // read end of the job's stderr
    std::string pending;
};

int coreCount() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(std::min(n, 64L)) : 1;
}

// Starts job i in a child whose stderr is a pipe to us; the child's
// messages are printed here a whole line at a time, so lines of jobs that
// run at the same time never mix.
bool startWorker(int i, const std::function<int(int)>& job, Worker& worker) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[1]);
        int code = 1;
        try {
            code = job(i);
        } catch (...) {
            std::fprintf(stderr, "beamforge: an unexpected error stopped job %d\n", i + 1);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code & 0xFF);
    }
    close(pipeEnds[1]);
    worker.pid = pid;
    worker.index = i;
    worker.output = pipeEnds[0];
    worker.pending.clear();
    return true;
}

void printLines(Worker& worker, ProgressBar& bar, bool all) {
    size_t end;
    while ((end = worker.pending.find('\n')) != std::string::npos || (all && !worker.pending.empty())) {
        const size_t take = end == std::string::npos ? worker.pending.size() : end + 1;
        bar.finish();
        std::fwrite(worker.pending.data(), 1, take, stderr);
        if (end == std::string::npos) std::fputc('\n', stderr);
        worker.pending.erase(0, take);
    }
}

}  // namespace

int coresPerParallelJob(int count) {
    const int cores = coreCount();
    return std::max(1, cores / std::max(1, std::min(count, cores)));
}

int runParallelJobs(int count, const std::function<int(int)>& job) {
    const int slots = std::min(count, coreCount());
    std::vector<Worker> workers(static_cast<size_t>(slots));
    ProgressBar bar(true, "file");
    int next = 0, done = 0, failed = 0, running = 0;
    bar.update(0, count);
    while (done < count) {
        for (Worker& w : workers) {
            if (w.pid < 0 && next < count) {
                if (startWorker(next, job, w)) {
                    ++running;
                } else {
                    // No process to spare: this job runs here, in turn.
                    if (job(next) != 0) ++failed;
                    ++done;
                }
                ++next;
            }
        }
        if (running == 0) continue;
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers) {
            if (w.pid < 0) continue;
            fds.push_back({w.output, POLLIN, 0});
            owners.push_back(&w);
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0) continue;
            Worker& w = *owners[k];
            char buffer[4096];
            const ssize_t got = read(w.output, buffer, sizeof buffer);
            if (got > 0) {
                w.pending.append(buffer, static_cast<size_t>(got));
                printLines(w, bar, false);
                continue;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // The job closed its stderr: it has ended.
            printLines(w, bar, true);
            close(w.output);
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
            if (WIFSIGNALED(status)) {
                bar.finish();
                std::fprintf(stderr, "beamforge: file %d of the batch was stopped by signal %d\n", w.index + 1,
                             WTERMSIG(status));
            }
            w.pid = -1;
            --running;
            ++done;
            bar.update(done, count);
        }
    }
    bar.finish();
    return failed;
}
