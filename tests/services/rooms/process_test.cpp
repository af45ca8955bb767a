// The server as its own process: started the way an operator or the app starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/services/rooms/fixture/rooms_fixture.h"

extern char** environ;

namespace cf::test {
namespace {

class ServerProcess {
public:
    ServerProcess() {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string path = CF_ROOMS_SERVER_PATH;
        std::vector<std::string> args = {path, "--address", "127.0.0.1", "--port", "0", "--log-level", "warn"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start " + path);
        }
        // The first stdout line names the bound port: "listening on 127.0.0.1:PORT".
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
        close(out[0]);
        auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) throw std::runtime_error("no port line: " + line);
        port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    uint16_t port() const { return port_; }
    // Sends `signal` and waits (bounded) for the exit; the exit status, or -1 on a time-out.
    int StopWith(int signal) {
        kill(pid_, signal);
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = 0;
    uint16_t port_ = 0;
};

bool PumpUntil(std::initializer_list<Probe*> probes, const std::function<bool()>& done, int max_ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (std::chrono::steady_clock::now() < until) {
        for (Probe* p : probes) p->client.Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(RoomServerProcess, ServesARoomAndStopsCleanlyOnASignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        ServerProcess server;
        Probe ann("Ann");
        Probe bob("Bob");
        // The shipped table: the game's, with its player templates.
        const rooms::CallPolicy policy = rooms::DefaultCallPolicy();
        for (Probe* p : {&ann, &bob}) {
            p->client.SetCallPolicy(&policy);
            NetSettings s;
            s.port = server.port();
            s.app_version = "process-test";
            s.player_name = p->name;
            ASSERT_TRUE(p->client.Connect(s));
        }
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.client.InLobby() && bob.client.InLobby(); }));
        ASSERT_TRUE(ann.client.CreateRoom("GameRoom0123456789", {}));
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.client.InRoom() && bob.client.RoomList().size() == 1; }));
        ASSERT_TRUE(bob.client.JoinRoom(bob.client.RoomList().front().name));
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.client.InRoom(); }));

        auto player = ann.client.CreateObject("PlayerPrefab/Role00", {}, {}, {}, false);
        ASSERT_TRUE(player);
        ann.client.SendCall(player->view_ids.front(), "Init", TargetGroup::AllBuffered, {std::string("Ann")});
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.SawCall("Init"); }));
        EXPECT_EQ(bob.Events("created"), std::vector<std::string>{"created 1001 PlayerPrefab/Role00"});

        EXPECT_EQ(server.StopWith(signal), 0);
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.disconnect_reason && bob.disconnect_reason; }));
        EXPECT_EQ(*ann.disconnect_reason, Reason::ServerShutdown);
    }
}

TEST(RoomServerProcess, HelpDescribesTheFlags) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string path = CF_ROOMS_SERVER_PATH;
    std::string help = "--help";
    char* argv[] = {path.data(), help.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* flag : {"--address", "--port", "--max-rooms", "--max-clients", "--log-level"}) {
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace cf::test
