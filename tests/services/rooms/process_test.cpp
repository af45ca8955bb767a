// The server as its own process: started the way an operator or the app starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/services/rooms/fixture/rooms_fixture.h"
#include "tests/services/rooms/fixture/server_process.h"
#include "tests/support/temp_dir.h"

// POSIX leaves the declaration of environ to the program. The help test hands it to posix_spawn,
// so the child runs with this process's environment.
extern char** environ;

namespace cf::test {
namespace {

// Drives the clients from the calling thread: each round pumps the probes in turn, asks done() and
// sleeps 1 ms. max_ms is measured on the steady clock, so a change of the system time cannot
// shorten or stretch the wait.
bool PumpUntil(std::initializer_list<Probe*> probes, const std::function<bool()>& done, int max_ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (std::chrono::steady_clock::now() < until) {
        for (Probe* p : probes) p->client.Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With a zero budget the loop body may never run, and this is then the one check made.
    return done();
}

// Ann and Bob connect with the shipped table; Ann creates a room and Bob joins it.
void MeetInOneRoom(const ServerProcess& server, Probe& ann, Probe& bob) {
    for (Probe* p : {&ann, &bob}) {
        p->client.SetCallPolicy(&ShippedCallPolicy());
        NetSettings s;
        s.port = server.port();
        s.app_version = "process-test";
        s.player_name = p->name;
        ASSERT_TRUE(p->client.Connect(s));
    }
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.client.InLobby() && bob.client.InLobby(); }));
    ASSERT_TRUE(ann.client.CreateRoom("GameRoom0123456789", {}));
    // Bob's list must hold the room before the next step, because the join reads
    // RoomList().front(), which is undefined on an empty list.
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.client.InRoom() && bob.client.RoomList().size() == 1; }));
    ASSERT_TRUE(bob.client.JoinRoom(bob.client.RoomList().front().name));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.client.InRoom(); }));
}

TEST(RoomServerProcess, ServesARoomAndStopsCleanlyOnASignal) {
    // A fresh server and fresh probes per signal, so ids start over and the expected "created
    // 1001" holds in both rounds.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        ServerProcess server(CF_ROOMS_SERVER_PATH, {"--calls", ShippedCallsFile(), "--log-level", "warn"});
        Probe ann("Ann");
        Probe bob("Bob");
        // The shipped table: the game's, with its player templates.
        MeetInOneRoom(server, ann, bob);
        // A failed ASSERT inside MeetInOneRoom returns from that helper alone. Without this check
        // the test would go on with clients that share no room.
        if (HasFatalFailure()) return;

        auto player = ann.client.CreateObject("PlayerPrefab/Role00", {}, {}, {}, false);
        ASSERT_TRUE(player);
        ann.client.SendCall(player->view_ids.front(), "Init", TargetGroup::AllBuffered, {std::string("Ann")});
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.SawCall("Init"); }));
        // Bob already has the Init call on this object, so its creation must have reached him
        // earlier and needs no wait of its own.
        EXPECT_EQ(bob.Events("created"), std::vector<std::string>{"created 1001 PlayerPrefab/Role00"});

        EXPECT_EQ(server.StopWith(signal), 0);
        // Nothing pumps the probes during StopWith, so the wait here lets them take in the
        // disconnect before the reason is read.
        ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.disconnect_reason && bob.disconnect_reason; }));
        EXPECT_EQ(*ann.disconnect_reason, Reason::ServerShutdown);
    }
}

TEST(RoomServerProcess, WithoutAReceiverTableItRefusesEveryCallAndSaysSoOnce) {
    TempDir dir;
    const std::string log_file = (dir.path() / "rooms.log").string();
    // No --calls flag here, while MeetInOneRoom still gives both clients the shipped table. The
    // two sides therefore differ, and what Bob receives shows the server's own decision.
    ServerProcess server(CF_ROOMS_SERVER_PATH, {"--log-level", "info"}, log_file);
    Probe ann("Ann");
    Probe bob("Bob");
    MeetInOneRoom(server, ann, bob);
    if (HasFatalFailure()) return;

    // View 3 is the match controller of the game's table, which the master may call.
    ann.client.SendCall(3, "SetWaitTime", TargetGroup::All, {3.0f});
    ann.client.CreateObject("PlayerPrefab/Role00", {}, {}, {}, false);
    // The condition is never true, so this spends the full 300 ms. That a call did not arrive can
    // only be shown by giving it time to, and the false result is ignored.
    PumpUntil({&ann, &bob}, [] { return false; }, 300);
    EXPECT_FALSE(bob.SawCall("SetWaitTime"));
    EXPECT_TRUE(bob.Events("created").empty());
    // The server is stopped before its log is read, so lines written up to its exit count too.
    EXPECT_EQ(server.StopWith(SIGTERM), 0);

    std::ifstream in(log_file);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t lines = 0;
    // Counts occurrences: a hit at offset 40 makes the next search start at 41, and npos ends the
    // loop.
    for (std::size_t at = 0; (at = log.find("every remote call", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << log;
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
    // The parent must drop its own write end. While it stays open, read() never reports end of
    // file and the loop below would hang after the child exits.
    close(out[1]);
    std::string text;
    char buf[512];
    // Drains the pipe before waitpid: a child blocked on a full pipe would never exit. read()
    // returns 0 once the last write end is closed.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit, hence the WIFEXITED test in front of
    // it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* flag : {"--address", "--port", "--calls", "--max-rooms", "--max-clients", "--log-level"}) {
        EXPECT_NE(text.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace cf::test
