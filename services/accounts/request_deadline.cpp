/*
 * Keeps one deadline per open connection and shuts down the sockets that pass theirs. The server's
 * callbacks add, re-arm and remove entries, while a single watcher thread scans them at short
 * intervals; one mutex guards the table and the stop flag.
 */
#include "services/accounts/request_deadline.h"

#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <algorithm>

namespace cf::accounts {

// The watcher is declared last, so the members it uses exist before its thread starts.
RequestDeadlines::RequestDeadlines(std::chrono::milliseconds limit)
    : limit_(std::max(limit, std::chrono::milliseconds(1))), watcher_([this] { Watch(); }) {}

RequestDeadlines::~RequestDeadlines() {
    {
        // Set under the lock, so the watcher cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
}

void RequestDeadlines::Opened(const void* connection, int socket) {
    std::lock_guard lock(lock_);
    connections_[connection] = Watched{socket, Clock::now() + limit_};
}

void RequestDeadlines::Answered(const void* connection) {
    std::lock_guard lock(lock_);
    if (const auto it = connections_.find(connection); it != connections_.end()) {
        it->second.deadline = Clock::now() + limit_;
    }
}

void RequestDeadlines::Closed(const void* connection) {
    std::lock_guard lock(lock_);
    connections_.erase(connection);
}

void RequestDeadlines::Watch() {
    // A tenth of the limit: a connection outlives its deadline by at most that much.
    const auto period = std::clamp(limit_ / 10, std::chrono::milliseconds(5), std::chrono::milliseconds(250));
    std::unique_lock lock(lock_);
    while (!stopping_) {
        // The wait releases the lock, which lets the callbacks in between scans. The period is
        // clamped: a limit of 30 s gives 250 ms, one of 20 ms gives 5 ms.
        wake_.wait_for(lock, period, [this] { return stopping_; });
        const auto now = Clock::now();
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (it->second.deadline > now) {
                ++it;
                continue;
            }
            // Under the lock, so Closed (and the descriptor's close after it) waits for this.
            ::shutdown(it->second.socket, SHUT_RDWR);
            spdlog::debug("a connection missed its request deadline of {} ms", limit_.count());
            // Once erased, a connection is shut down no second time, and a late Answered finds
            // nothing to re-arm.
            it = connections_.erase(it);
        }
    }
}

}  // namespace cf::accounts
