// A writer process is killed with SIGKILL at arbitrary moments while it writes frame after
// frame; every frame it reported as committed must be there, whole, when the file is opened
// again, and no frame may be there in part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/stored_settings.h"
#include "tests/support/temp_dir.h"

namespace cf {
namespace {

constexpr int kStringsPerFrame = 8;
constexpr int kSharedSlots = 16;

std::string StringKey(int frame, int k) { return "s" + std::to_string(frame) + "_" + std::to_string(k); }

// Long enough that a frame spans several database pages, so kills land inside writes.
std::string StringValue(int frame, int k) {
    std::string value(3000 + (frame * 7 + k) % 500, '\0');
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>((frame * 31 + k * 7 + int(i)) % 256);
    return value;
}

// Runs in the child: writes frames from `first` on, reporting each committed frame number.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int first, int reportFd) {
    std::string error;
    auto settings = StoredSettings::OpenFile(file, nullptr, error);
    if (!settings) _exit(2);
    for (int frame = first; frame < first + 1000000; ++frame) {
        for (int k = 0; k < kStringsPerFrame; ++k) settings->SetString(StringKey(frame, k), StringValue(frame, k));
        settings->SetFloat("f" + std::to_string(frame), float(frame) * 0.5f);
        settings->SetInt("slot" + std::to_string(frame % kSharedSlots), frame);  // overwritten every few frames
        settings->SetInt("frame", frame);
        if (!settings->EndFrame()) _exit(3);
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
    _exit(0);
}

// Reads whole frame numbers from the pipe; stops at `wanted` reports or at end of file.
void ReadReports(int fd, std::vector<int>& reports, std::size_t wanted) {
    while (reports.size() < wanted) {
        int frame = 0;
        ssize_t got = read(fd, &frame, sizeof frame);
        if (got == 0) return;
        if (got < 0 && errno == EINTR) continue;
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof frame));
        reports.push_back(frame);
    }
}

TEST(StoredSettingsDurability, KilledWriterLosesNoCommittedFrame) {
    test::TempDir dir;
    const auto file = dir / "killed.settings";
    int next = 0;
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, next, fds[1]);
        }
        close(fds[1]);
        std::vector<int> reports;
        ReadReports(fds[0], reports, 3 + static_cast<std::size_t>(round) * 4);
        // Let the writer get into a later frame, by a different amount each round.
        std::this_thread::sleep_for(std::chrono::microseconds(150 * round + 37));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;
        ReadReports(fds[0], reports, static_cast<std::size_t>(-1));  // reports sent before the kill
        close(fds[0]);
        ASSERT_FALSE(reports.empty());

        std::string error;
        auto settings = StoredSettings::OpenFile(file, nullptr, error);
        ASSERT_NE(settings, nullptr) << "round " << round << ": " << error;
        int last = settings->GetInt("frame", -1);
        ASSERT_GE(last, reports.back()) << "round " << round << ": a reported frame was lost";
        for (int frame = 0; frame <= last; ++frame) {
            for (int k = 0; k < kStringsPerFrame; ++k) {
                ASSERT_EQ(settings->GetString(StringKey(frame, k)), StringValue(frame, k)) << "frame " << frame;
            }
            ASSERT_EQ(settings->GetFloat("f" + std::to_string(frame), -1.0f), float(frame) * 0.5f);
        }
        for (int slot = 0; slot < kSharedSlots && slot <= last; ++slot) {
            int latest = last - (last - slot) % kSharedSlots;
            ASSERT_EQ(settings->GetInt("slot" + std::to_string(slot), -1), latest) << "slot " << slot;
        }
        // The frame being written when the kill came is there not at all.
        EXPECT_FALSE(settings->HasKey("f" + std::to_string(last + 1)));
        for (int k = 0; k < kStringsPerFrame; ++k) EXPECT_FALSE(settings->HasKey(StringKey(last + 1, k)));
        next = last + 1;
    }
}

}  // namespace
}  // namespace cf
