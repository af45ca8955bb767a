#pragma once
// Closes connections whose request was not sent and answered in time. A deadline is armed when a
// connection opens and again after each answer, so it bounds a whole request however slowly its bytes
// arrive (a time-out per read would restart with each byte). A connection past its deadline is shut
// down, which the server then handles as the client hanging up.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace cf::accounts {

class RequestDeadlines {
public:
    explicit RequestDeadlines(std::chrono::milliseconds limit);
    ~RequestDeadlines();
    RequestDeadlines(const RequestDeadlines&) = delete;
    RequestDeadlines& operator=(const RequestDeadlines&) = delete;

    // `connection` identifies the connection; `socket` is its descriptor, which stays open until Closed.
    void Opened(const void* connection, int socket);
    // The answer went out: the next request on the connection gets a full limit of its own.
    void Answered(const void* connection);
    // Must come before the descriptor is closed, or a late shutdown could reach a reused one.
    void Closed(const void* connection);

private:
    using Clock = std::chrono::steady_clock;
    struct Watched {
        int socket;
        Clock::time_point deadline;
    };
    void Watch();

    const std::chrono::milliseconds limit_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::unordered_map<const void*, Watched> connections_;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace cf::accounts
