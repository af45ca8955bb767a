#pragma once
// One worker thread that runs posted jobs one at a time, in the order they were posted,
// and keeps each finished job until its owner takes it on the owner's own thread (the
// frame loop's). The thread starts with the first job. Stopping abandons the jobs not yet
// started; the one running is waited for, and an owner whose job can be cut short passes
// the cut, which is repeated until the worker has gone. The worker blocks SIGPIPE: the
// network clients' jobs write to sockets a server may close at any time, and that write
// must fail with EPIPE in the job rather than end the process.
//
//     WorkerQueue<Download> queue([](Download& d) { d.bytes = Fetch(d.url); });
//     queue.Post(Download{url});
//     for (Download& d : queue.TakeFinished()) Show(d);   // on the main thread

#include <csignal>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace cf {

template <class Job>
class WorkerQueue {
public:
    explicit WorkerQueue(std::function<void(Job&)> run) : run_(std::move(run)) {}
    ~WorkerQueue() { Stop(); }
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void Post(Job job) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            queued_.push_back(std::move(job));
            if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        }
        wake_.notify_one();
    }

    // A job finished without running it (refused before any work), kept in order with the rest.
    void PostFinished(Job job) {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(job));
    }

    // The finished jobs that `ready` accepts, in the order they finished; the others stay.
    template <class Ready>
    std::vector<Job> TakeFinished(Ready&& ready) {
        std::vector<Job> out;
        std::lock_guard lock(mutex_);
        for (auto it = finished_.begin(); it != finished_.end();) {
            if (ready(std::as_const(*it))) {
                out.push_back(std::move(*it));
                it = finished_.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
    std::vector<Job> TakeFinished() {
        return TakeFinished([](const Job&) { return true; });
    }

    // Jobs queued, running, or finished and not yet taken.
    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return queued_.size() + finished_.size() + (running_ ? 1 : 0);
    }

    // True once Stop has been asked: a long job may read it to give up early.
    bool stopping() const { return stop_; }

    // Idempotent. `cut` is called, every few milliseconds, until the worker has returned.
    void Stop(const std::function<void()>& cut = {}) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (!worker_.joinable()) return;
        while (cut && !exited_) {
            cut();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        worker_.join();
    }

private:
    void Work() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !queued_.empty(); });
                if (stop_) break;
                job = std::move(queued_.front());
                queued_.pop_front();
                running_ = true;
            }
            run_(job);
            std::lock_guard lock(mutex_);
            running_ = false;
            finished_.push_back(std::move(job));
        }
        exited_ = true;
    }

    const std::function<void(Job&)> run_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queued_;
    std::deque<Job> finished_;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> exited_{false};
    std::thread worker_;
};

}  // namespace cf
