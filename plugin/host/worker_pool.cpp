#include "worker_pool.h"

#include <system_error>

WorkerPool::WorkerPool(int threads) {
    try {
        threads_.reserve(threads > 0 ? static_cast<size_t>(threads) : 0);
        for (int i = 0; i < threads; ++i) threads_.emplace_back(&WorkerPool::work, this, i);
    } catch (const std::exception&) {
        // No more threads (or no room to keep them): run with those started.
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::work(int worker) {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        const Job& job = *job_;
        const int jobs = jobCount_;
        lock.unlock();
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
        lock.lock();
        if (--busy_ == 0) done_.notify_all();
    }
}

WorkerPool::Outcome WorkerPool::run(int jobs, const Job& job, const Poll& poll,
                                    std::chrono::milliseconds pollInterval) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    jobCount_ = jobs;
    nextJob_.store(0);
    stop_.store(false);
    failed_.store(false);
    busy_ = size();
    ++generation_;
    wake_.notify_all();
    bool stopped = false;
    while (busy_ > 0) {
        if (done_.wait_for(lock, pollInterval, [&] { return busy_ == 0; })) break;
        if (stopped || !poll) continue;
        lock.unlock();
        bool stop = false;
        try {
            stop = poll();  // a host call-back: on this thread only
        } catch (...) {
            // The workers use the caller's job: let them finish first.
            stop_.store(true);
            lock.lock();
            done_.wait(lock, [&] { return busy_ == 0; });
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
