// A small pool of worker threads for one Start run: created after the
// flare dialog, stopped and joined by its destructor before Start returns,
// on every path out. The thread that runs jobs on it (the host's) only
// waits and polls; it never shares its call-backs with the workers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <pthread.h>

class WorkerPool {
public:
    // job(j, worker): one job of a run, on worker 0 .. size() - 1.
    using Job = std::function<void(int job, int worker)>;
    // Called on the waiting thread; true asks the run to stop.
    using Poll = std::function<bool()>;

    enum class Outcome { finished, stopped, failed };

    // Starts up to `threads` workers: fewer, or none, when the system
    // cannot give more.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()); }

    // Runs jobs 0 .. jobs - 1, each once, and returns when every worker is
    // done with them. Meanwhile the calling thread calls poll() after every
    // pollInterval, and soon after a job calls nudge(); once it returns
    // true, no further job begins and stopRequested() turns true for the
    // jobs under way. A job that throws stops the run as well
    // (Outcome::failed).
    Outcome run(int jobs, const Job& job, const Poll& poll, std::chrono::milliseconds pollInterval);

    // True once the current run has been asked to stop: jobs check it at
    // their own safe points.
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // From a job: has the waiting thread call poll() now rather than at
    // the end of its interval.
    void nudge();

private:
    struct Start {
        WorkerPool* pool;
        int worker;
    };
    static void* startWorker(void* start);
    void work(int worker);
    // Waits for a run after `seen`; false when the pool is closing.
    bool awaitRun(unsigned seen);

    std::unique_ptr<Start[]> starts_;  // what each worker is started with
    std::vector<pthread_t> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a new run, or the end
    std::condition_variable done_;  // the last busy worker finished
    const Job* job_ = nullptr;  // written before generation_ moves on
    int jobCount_ = 0;
    std::atomic<unsigned> generation_{0};
    std::atomic<int> busy_{0};  // workers not yet done with the current run
    std::atomic<bool> quit_{false};
    std::atomic<int> nextJob_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> nudged_{false};
};
