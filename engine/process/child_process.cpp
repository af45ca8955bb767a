/*
 * Starts a child process with its stdout on a pipe, reads that pipe line by line and follows the
 * child until it is reaped. Start returns an object that owns both the pid and the pipe's read
 * end. Reading and waiting are independent: buffered output can still be read after the exit
 * status is known. Once exited_ is set the pid has been reaped, and no method signals or waits on
 * it again. The methods share this state without a lock.
 */
#include "engine/process/child_process.h"

#include "engine/process/process_log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace cf {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// An exit with code 3 gives {false, 3}; death by SIGKILL gives {true, 9}.
ExitStatus Decode(int status) {
    if (WIFSIGNALED(status)) return ExitStatus{true, WTERMSIG(status)};
    return ExitStatus{false, WEXITSTATUS(status)};
}

}  // namespace

ChildProcess ChildProcess::Start(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both pipe ends are close-on-exec, but the copy made by dup2 is not, so the child keeps just
    // its stdout.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);

    // The child starts with default signal handling and nothing blocked, whatever this process uses.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv points into these strings, so argv_text must be complete before the pointers are taken
    // and must outlive the spawn.
    std::vector<std::string> argv_text{executable.string()};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    // The parent's write end is closed on success and failure alike; while it stayed open, reading
    // would never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    // posix_spawn returns its error code instead of setting errno.
    if (rc != 0) {
        ::close(pipe_fds[0]);
        throw std::system_error(rc, std::generic_category(), "cannot start " + executable.string());
    }
    return ChildProcess(pid, pipe_fds[0]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), stdout_fd_(other.stdout_fd_), buffered_(std::move(other.buffered_)), exited_(other.exited_) {
    // With pid and descriptor at -1, the source's destructor neither kills the child nor closes
    // the pipe.
    other.pid_ = -1;
    other.stdout_fd_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = other.pid_;
        stdout_fd_ = other.stdout_fd_;
        buffered_ = std::move(other.buffered_);
        exited_ = other.exited_;
        other.pid_ = -1;
        other.stdout_fd_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { Release(); }

// Skips the kill for a reaped child, whose pid the system may have given to another process. The
// wait has no time limit, but SIGKILL cannot be caught or ignored.
void ChildProcess::Release() {
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (stdout_fd_ >= 0) ::close(stdout_fd_);
    pid_ = -1;
    stdout_fd_ = -1;
}

std::optional<std::uint16_t> ChildProcess::ReadReadyPort(std::chrono::milliseconds timeout) {
    auto line = ReadLine(timeout);
    return line ? ReadyPort(*line) : std::nullopt;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Buffered lines come first: if one read brings "a\nb\n", the second call returns "b"
        // without polling.
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        if (stdout_fd_ < 0) return std::nullopt;
        pollfd fd{stdout_fd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // On time-out a partial line stays in buffered_ and the next call continues it.
        if (ready <= 0) return std::nullopt;
        char chunk[4096];
        const auto got = ::read(stdout_fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(stdout_fd_);
            stdout_fd_ = -1;
            if (buffered_.empty()) return std::nullopt;
            return std::exchange(buffered_, std::string());  // a last line without newline
        }
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

void ChildProcess::Terminate() {
    if (pid_ > 0 && !exited_) ::kill(pid_, SIGTERM);
}

void ChildProcess::Kill() {
    if (pid_ > 0 && !exited_) ::kill(pid_, SIGKILL);
}

std::optional<ExitStatus> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    // A child can be reaped just once, so later calls answer from the stored status.
    if (exited_ || pid_ <= 0) return exited_;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exited_ = Decode(status);
            return exited_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        // Checked after waitpid, so a zero time-out still looks once, which Running relies on.
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ChildProcess::Running() { return pid_ > 0 && !Wait(std::chrono::milliseconds(0)); }

bool WaitForTcpPort(std::uint16_t port, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (;;) {
        // Each attempt takes a new socket, since one whose connect failed cannot portably be
        // reused.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool open = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (open) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace cf
