#include "plugin/host/worker_pool.h"

#include <algorithm>
#include <new>
#include <thread>

#include "plugin/host/small_stack_thread.h"

namespace {

// Tiles follow each other within a millisecond or so: a worker that has
// finished waits this long, yielding, for the next run before it sleeps,
// since waking sleeping threads costs more than the run of a small tile.
constexpr std::chrono::microseconds kSpinBeforeSleep{2000};

}  // namespace

WorkerPool::WorkerPool(int threads) {
    if (threads <= 0) return;
    try {
        starts_.reset(new Start[static_cast<size_t>(threads)]);
        threads_.reserve(static_cast<size_t>(threads));
    } catch (const std::bad_alloc&) {
        return;  // no room to keep them: no workers
    }
    for (int i = 0; i < threads; ++i) {
        starts_[static_cast<size_t>(i)] = Start{this, i};
        pthread_t thread;
        // No more threads: run with those started.
        if (!startSmallStackThread(thread, &WorkerPool::startWorker, &starts_[static_cast<size_t>(i)])) break;
        threads_.push_back(thread);
    }
}

void* WorkerPool::startWorker(void* start) {
    const Start& s = *static_cast<const Start*>(start);
    s.pool->work(s.worker);
    return nullptr;
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_.store(true);
    }
    wake_.notify_all();
    for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

bool WorkerPool::awaitRun(unsigned seen) {
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    for (int i = 0;; ++i) {
        if (quit_.load() || generation_.load() != seen) return !quit_.load();
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) break;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return quit_.load() || generation_.load() != seen; });
    return !quit_.load();
}

void WorkerPool::work(int worker) {
    unsigned seen = 0;
    while (awaitRun(seen)) {
        seen = generation_.load();
        const Job& job = *job_;
        const int jobs = jobCount_;
        for (;;) {
            if (stop_.load(std::memory_order_relaxed)) break;
            const int j = nextJob_.fetch_add(1, std::memory_order_relaxed);
            if (j >= jobs) break;
            try {
                job(j, worker);
            } catch (...) {
                failed_.store(true);
                stop_.store(true);
            }
        }
        if (busy_.fetch_sub(1) == 1) {
            // Under the lock, so the waiting thread cannot miss it.
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void WorkerPool::nudge() {
    {
        // Under the lock, so the waiting thread cannot miss it.
        std::lock_guard<std::mutex> lock(mutex_);
        nudged_.store(true);
    }
    done_.notify_all();
}

WorkerPool::Outcome WorkerPool::run(int jobs, const Job& job, const Poll& poll,
                                    std::chrono::milliseconds pollInterval) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        jobCount_ = jobs;
        nextJob_.store(0);
        stop_.store(false);
        failed_.store(false);
        nudged_.store(false);
        busy_.store(size());
        generation_.fetch_add(1);  // publishes the run to the workers
    }
    wake_.notify_all();
    const auto finished = [&] { return busy_.load() == 0; };
    // Most pieces are done within the spin: waking from a sleep would add
    // its latency to every one of them.
    const auto spinUntil = std::chrono::steady_clock::now() + std::min<std::chrono::steady_clock::duration>(
                                                                  kSpinBeforeSleep, pollInterval);
    for (int i = 0; !finished() && !nudged_.load(); ++i) {
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= spinUntil) break;
        std::this_thread::yield();
    }
    const auto finishedOrNudged = [&] { return finished() || nudged_.load(); };
    std::unique_lock<std::mutex> lock(mutex_);
    bool stopped = false;
    while (!finished()) {
        done_.wait_for(lock, pollInterval, finishedOrNudged);
        if (finished()) break;
        nudged_.store(false);
        if (stopped || !poll) continue;
        lock.unlock();
        bool stop = false;
        try {
            stop = poll();  // a host call-back: on this thread only
        } catch (...) {
            // The workers use the caller's job: let them finish first.
            stop_.store(true);
            lock.lock();
            done_.wait(lock, finished);
            job_ = nullptr;
            throw;
        }
        lock.lock();
        if (stop) {
            stopped = true;
            stop_.store(true);
        }
    }
    job_ = nullptr;
    if (failed_.load()) return Outcome::failed;
    return stopped ? Outcome::stopped : Outcome::finished;
}
