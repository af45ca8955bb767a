#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/worker/worker_queue.h"

namespace cf::test {
namespace {

struct Job {
    int id = 0;
    std::thread::id ranOn;
};

std::vector<int> Ids(const std::vector<Job>& jobs) {
    std::vector<int> out;
    for (const auto& j : jobs) out.push_back(j.id);
    return out;
}

// Takes finished jobs until `count` have come, or a second has passed.
std::vector<Job> TakeAll(WorkerQueue<Job>& q, std::size_t count) {
    std::vector<Job> all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (all.size() < count && std::chrono::steady_clock::now() < until) {
        for (auto& j : q.TakeFinished()) all.push_back(std::move(j));
        std::this_thread::yield();
    }
    return all;
}

TEST(WorkerQueue, JobsRunOneAtATimeOnTheWorkerInTheOrderPostedAndARefusalKeepsItsPlace) {
    std::atomic<int> running{0}, overlap{0};
    WorkerQueue<Job> q([&](Job& j) {
        if (++running > 1) ++overlap;
        j.ranOn = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --running;
    });
    for (int i = 1; i <= 5; ++i) q.Post(Job{i, {}});
    const auto done = TakeAll(q, 5);
    q.PostFinished(Job{6, {}});
    EXPECT_EQ(q.pending(), 1u);
    auto refused = q.TakeFinished();
    EXPECT_EQ(Ids(done), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Ids(refused), std::vector<int>{6});
    EXPECT_EQ(overlap, 0);
    for (const auto& j : done) EXPECT_NE(j.ranOn, std::this_thread::get_id());
    EXPECT_EQ(q.pending(), 0u);
}

TEST(WorkerQueue, TakingBySelectionLeavesTheOthersInOrder) {
    WorkerQueue<Job> q([](Job&) {});
    for (int i = 1; i <= 4; ++i) q.PostFinished(Job{i, {}});
    EXPECT_EQ(Ids(q.TakeFinished([](const Job& j) { return j.id % 2 == 0; })), (std::vector<int>{2, 4}));
    EXPECT_EQ(Ids(q.TakeFinished()), (std::vector<int>{1, 3}));
}

TEST(WorkerQueue, StoppingAbandonsWaitingJobsAndCutsTheRunningOneUntilTheWorkerHasGone) {
    std::promise<void> started;
    std::atomic<bool> cut{false};
    std::atomic<int> ran{0};
    WorkerQueue<Job> q([&](Job& j) {
        ++ran;
        if (j.id != 1) return;
        started.set_value();
        while (!cut) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    q.Post(Job{1, {}});
    q.Post(Job{2, {}});
    started.get_future().wait();
    q.Stop([&] { cut = true; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(q.stopping());
    q.Post(Job{3, {}});  // refused once stopped
    EXPECT_EQ(Ids(q.TakeFinished()), std::vector<int>{1});
    EXPECT_EQ(q.pending(), 1u);  // job 2, never run
}

TEST(WorkerQueue, AJobWritingToAClosedPeerGetsAnErrorAndTheProcessLivesOn) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::atomic<int> error{0};
    WorkerQueue<Job> q([&](Job&) {
        const char byte = 1;
        if (::write(ends[1], &byte, 1) < 0) error = errno;
    });
    q.Post(Job{1, {}});
    EXPECT_EQ(Ids(TakeAll(q, 1)), std::vector<int>{1});
    EXPECT_EQ(error, EPIPE);
    ::close(ends[1]);
}

}  // namespace
}  // namespace cf::test
