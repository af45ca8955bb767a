/*
 * Starts real shell commands and opens a real loopback socket to check line reading, exit reports,
 * time limits and the wait for a port. Calls that may wait take a bound, and running out of time
 * gives an empty result.
 */
#include "engine/process/child_process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cf {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, ReadsLinesAndReportsHowItEnded) {
    // The last line has no newline and must still be returned. After it the output has ended, so a
    // further read gives nothing.
    auto child = ChildProcess::Start("/bin/sh", {"-c", "echo first; printf 'second\\nlast'; exit 3"});
    EXPECT_EQ(child.ReadLine(5s), "first");
    EXPECT_EQ(child.ReadLine(5s), "second");
    EXPECT_EQ(child.ReadLine(5s), "last");
    EXPECT_EQ(child.ReadLine(1s), std::nullopt);
    const auto status = child.Wait(5s);
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->signaled);
    EXPECT_EQ(status->value, 3);
}

TEST(ChildProcess, StopsBySignalAndNeverBlocksPastItsBounds) {
    // With exec the shell becomes sleep, so the signal reaches sleep itself and is what the status
    // reports.
    auto child = ChildProcess::Start("/bin/sh", {"-c", "exec sleep 30"});
    EXPECT_EQ(child.ReadLine(50ms), std::nullopt);
    EXPECT_EQ(child.Wait(50ms), std::nullopt);
    EXPECT_TRUE(child.Running());
    child.Terminate();
    const auto status = child.Wait(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signaled);
    EXPECT_EQ(status->value, SIGTERM);
    EXPECT_FALSE(child.Running());

    EXPECT_THROW(ChildProcess::Start("/no/such/program", {}), std::system_error);
}

TEST(ChildProcess, WaitsForAPortToAnswer) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one, which getsockname then reads
    // back.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    const auto port = ntohs(address.sin_port);
    EXPECT_FALSE(WaitForTcpPort(port, 100ms)) << "bound but not listening";
    ::listen(fd, 4);
    EXPECT_TRUE(WaitForTcpPort(port, 5s));
    ::close(fd);
}

}  // namespace
}  // namespace cf
