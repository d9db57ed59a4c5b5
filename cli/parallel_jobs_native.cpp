#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cli/parallel_jobs.h"
#include "cli/progress_bar.h"

namespace {

struct Worker {
    pid_t pid = -1;
    int index = -1;
    int output = -1;  // read end of the job's stderr
    std::string pending;
};

// The CPU time a cgroup (v2) may use, in CPUs, along the path from the
// process's own group to the root; 0 when nothing limits it.
double cgroupCpuLimit() {
    std::ifstream membership("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(membership, line))
        if (line.rfind("0::", 0) == 0) group = line.substr(3);
    double limit = 0;
    for (std::string path = group;; path = path.substr(0, path.find_last_of('/'))) {
        std::ifstream file("/sys/fs/cgroup" + path + "/cpu.max");
        std::string quota;
        double period = 0;
        if (file >> quota >> period && quota != "max" && period > 0) {
            const double cpus = std::atof(quota.c_str()) / period;
            if (cpus > 0 && (limit == 0 || cpus < limit)) limit = cpus;
        }
        if (path.empty() || path == "/") break;
    }
    return limit;
}

// The CPUs this process may run on (taskset, a container's cpuset), capped
// by a container's CPU time limit.
int coreCount() {
    cpu_set_t set;
    long n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = sysconf(_SC_NPROCESSORS_ONLN);
    const double limit = cgroupCpuLimit();
    if (limit > 0) n = std::min(n, static_cast<long>(std::ceil(limit)));
    return n > 0 ? static_cast<int>(std::min(n, 64L)) : 1;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The run's stop request: the signal, and a pipe that wakes the poll.
volatile sig_atomic_t gStopSignal = 0;
int gStopPipe[2] = {-1, -1};

void onStopSignal(int signal) {
    if (!gStopSignal) gStopSignal = signal;
    const int saved = errno;
    const char byte = 0;
    (void)!write(gStopPipe[1], &byte, 1);
    errno = saved;
}

// Catches the stop signals for the run, keeping what was set before so
// the jobs and the end of the run get it back.
struct StopSignals {
    struct sigaction previous[3];
    bool installed = false;

    StopSignals() {
        if (pipe2(gStopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        gStopSignal = 0;
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i) {
            sigaction(kStopSignals[i], nullptr, &previous[i]);
            if (previous[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
        }
        installed = true;
    }
    void restore() {
        if (!installed) return;
        for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
        close(gStopPipe[0]);
        close(gStopPipe[1]);
        gStopPipe[0] = gStopPipe[1] = -1;
        installed = false;
    }
    ~StopSignals() { restore(); }
};

StopSignals* gStopSignals = nullptr;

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
        // The job ends with the batch, however the batch ends (SIGTERM lets
        // it remove its temporary file), and keeps the signal handling the
        // command had before the run.
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        if (gStopSignals) gStopSignals->restore();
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

ParallelRun runParallelJobs(int count, const std::function<int(int)>& job) {
    const int slots = std::min(count, coreCount());
    std::vector<Worker> workers(static_cast<size_t>(slots));
    ParallelRun run;
    run.codes.assign(static_cast<size_t>(count), -1);
    StopSignals stopSignals;
    gStopSignals = &stopSignals;
    ProgressBar bar(true, "file");
    int next = 0, done = 0, running = 0;
    bool stopping = false;
    bar.update(0, count);
    while (running > 0 || (!stopping && next < count)) {
        if (gStopSignal && !stopping) {
            stopping = true;
            for (Worker& w : workers)
                if (w.pid > 0) kill(w.pid, SIGTERM);
        }
        for (Worker& w : workers) {
            if (stopping || w.pid >= 0 || next >= count) continue;
            if (startWorker(next, job, w)) {
                ++running;
            } else {
                // No process to spare: this job runs here, in turn.
                run.codes[static_cast<size_t>(next)] = job(next);
                ++done;
            }
            ++next;
        }
        if (running == 0) continue;
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers) {
            if (w.pid < 0) continue;
            fds.push_back({w.output, POLLIN, 0});
            owners.push_back(&w);
        }
        if (stopSignals.installed) fds.push_back({gStopPipe[0], POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (stopSignals.installed && fds.back().revents) {
            char drained[64];
            while (read(gStopPipe[0], drained, sizeof drained) > 0) {
            }
        }
        for (size_t k = 0; k < owners.size(); ++k) {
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
            if (WIFEXITED(status)) run.codes[static_cast<size_t>(w.index)] = WEXITSTATUS(status);
            if (WIFSIGNALED(status) && !stopping) {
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
    gStopSignals = nullptr;
    run.stoppedBy = gStopSignal;
    stopSignals.restore();
    for (int code : run.codes)
        if (code != 0) ++run.failed;
    return run;
}

void endAsSignalled(int signal) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
    _exit(128 + signal);
}
