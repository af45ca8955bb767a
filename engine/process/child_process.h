#pragma once
// A child process for tests and the app: start an executable, read the lines it prints on stdout,
// wait for it to open a port, stop it. Every wait is bounded by the caller's time-out.
//
//   auto child = cf::ChildProcess::Start("/path/to/server", {"--port", "0"});
//   auto port = child.ReadReadyPort(std::chrono::seconds(5)); // from "listening on 127.0.0.1:41234"
//   cf::WaitForTcpPort(41234, std::chrono::seconds(5));
//   child.Terminate();                                        // SIGTERM
//   auto status = child.Wait(std::chrono::seconds(5));        // exit code or signal, or nothing
//
// stdin is /dev/null, stderr is inherited, stdout is a pipe read through ReadLine. Destroying a value
// whose process still runs kills it (SIGKILL) and reaps it, so no child outlives its owner.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cf {

struct ExitStatus {
    bool signaled = false;  // true: `value` is the signal that ended it; false: its exit code
    int value = 0;
    bool Succeeded() const { return !signaled && value == 0; }
};

class ChildProcess {
public:
    // Throws std::system_error when the process cannot be started.
    static ChildProcess Start(const std::filesystem::path& executable, const std::vector<std::string>& arguments);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // The next stdout line without its newline; nothing on time-out or once stdout closed.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // The port of the service's first line, its ready line (see ReadyLine); nothing when the
    // line is something else or does not come in time.
    std::optional<std::uint16_t> ReadReadyPort(std::chrono::milliseconds timeout);
    void Terminate();  // SIGTERM
    void Kill();       // SIGKILL
    // The exit status once the process ended within `timeout`; nothing if it still runs.
    std::optional<ExitStatus> Wait(std::chrono::milliseconds timeout);
    bool Running();

private:
    ChildProcess(pid_t pid, int stdout_fd) : pid_(pid), stdout_fd_(stdout_fd) {}
    void Release();

    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::string buffered_;
    std::optional<ExitStatus> exited_;
};

// True once a TCP connection to 127.0.0.1:port succeeds within `timeout`.
bool WaitForTcpPort(std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace cf
