// Two programs in one room of the room service, each its own process: the way two players
// meet online, from the waiting room's countdown to the plane and the jump. Paced in real
// time, since each program's clock is its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "app/app.h"
#include "engine/process/child_process.h"
#include "tests/services/rooms/fixture/server_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

using namespace std::chrono_literals;

ChildProcess StartClient(std::uint16_t port, const TempDir& dir, const std::string& who, const std::string& script) {
    const std::string data = DataDir();
    const std::string command = "exec '" CF_CIRCLEFALL_PATH "' --data '" + data +
                                "' --mode online --no-services --rooms-port " + std::to_string(port) +
                                " --room Duo --scene WaitScene --paced --seconds 140 --settings '" +
                                (dir / (who + ".settings")).string() + "' --input '" + data + "/scripts/" + script +
                                "' 2>&1";
    return ChildProcess::Start("/bin/sh", {"-c", command});
}

// Every line until the program ends, reading the others' pipes in turn so that none blocks.
void Drain(std::vector<ChildProcess*> programs, std::vector<std::vector<std::string>*> logs) {
    const auto until = std::chrono::steady_clock::now() + 420s;
    std::vector<bool> open(programs.size(), true);
    while (std::count(open.begin(), open.end(), true) && std::chrono::steady_clock::now() < until) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            if (!open[i]) continue;
            if (auto line = programs[i]->ReadLine(20ms)) logs[i]->push_back(*line);
            else if (!programs[i]->Running()) open[i] = false;
        }
    }
}

std::string Join(const std::vector<std::string>& log) {
    std::string out;
    for (const auto& l : log) out += l + '\n';
    return out;
}

std::size_t Count(const std::vector<std::string>& log, const std::string& text) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Where the log says another participant's copy was in the match scene, in order.
std::vector<glm::vec3> CopyPositions(const std::vector<std::string>& log) {
    static const std::regex line(R"(RemotePlayer\d+ (?:seen at|moved to) \((-?[\d.]+), (-?[\d.]+), (-?[\d.]+)\))");
    std::vector<glm::vec3> out;
    bool inMatch = false;
    for (const auto& l : log) {
        inMatch = inMatch || l.find("scene MainScene loaded") != std::string::npos;
        if (!inMatch) continue;
        std::smatch m;
        if (std::regex_search(l, m, line)) out.emplace_back(std::stof(m[1]), std::stof(m[2]), std::stof(m[3]));
    }
    return out;
}

// Both scripts press the jump button through the whole flight, whenever the plane comes over
// the land on that program's clock (its match scene starts when its load is done); Ann's also
// steers her mount during the dive.
TEST(AppOnlineRoom, TwoProgramsSeeEachOthersPlayersAndOnlyTheOwnerSteersOne) {
    ServerProcess server(CF_ROOMS_SERVER_PATH, {"--calls", ShippedCallsFile(), "--log-level", "warn"});
    TempDir dir;
    std::vector<std::string> ann, bob;
    ChildProcess annProgram = StartClient(server.port(), dir, "ann", "online_walk.json");
    // Ann is in first, so she is the master client.
    while (auto l = annProgram.ReadLine(30s)) {
        ann.push_back(*l);
        if (l->find("in room") != std::string::npos) break;
    }
    ASSERT_EQ(Count(ann, "in room \"Duo\" as player 1, the master client"), 1u) << Join(ann);
    ChildProcess bobProgram = StartClient(server.port(), dir, "bob", "online_jump.json");
    Drain({&annProgram, &bobProgram}, {&ann, &bob});
    ASSERT_TRUE(annProgram.Wait(10s).value_or(ExitStatus{true, 9}).Succeeded()) << Join(ann);
    ASSERT_TRUE(bobProgram.Wait(10s).value_or(ExitStatus{true, 9}).Succeeded()) << Join(bob);

    EXPECT_EQ(Count(bob, "in room \"Duo\" as player 2"), 1u);
    for (const auto* log : {&ann, &bob}) {
        // One player in the waiting room, one from the jump; the same for the other's.
        EXPECT_EQ(Count(*log, "ready (controlling copy)"), 2u);
        EXPECT_EQ(Count(*log, "ready (remote copy)"), 2u);
        // The countdown came from the master: the plane flies the master's route on both.
        EXPECT_EQ(Count(*log, "scene MainScene loaded"), 1u);
        EXPECT_EQ(Count(*log, "the plane takes off at"), 1u);
        // Both jumped from the flying plane and each sees the other's copy.
        EXPECT_EQ(Count(*log, "jumped from the plane at"), 1u);
    }
    EXPECT_EQ(Count(ann, "entering the match scene first, as the master"), 1u);
    EXPECT_EQ(Count(bob, "following the master into the match scene"), 1u);
    EXPECT_GE(CopyPositions(ann).size(), 1u);
    EXPECT_GE(CopyPositions(bob).size(), 1u);
    if (HasFailure()) ADD_FAILURE() << "Ann's log:\n" << Join(ann) << "\nBob's log:\n" << Join(bob);
}

// Without --room, the waiting room is reached through the loading screen's own matchmaking:
// the first program creates a room of the lobby, the second finds it open and joins it.
TEST(AppOnlineRoom, TwoProgramsStartedInTheWaitingRoomMeetInTheLobbysFirstOpenRoom) {
    ServerProcess server(CF_ROOMS_SERVER_PATH, {"--calls", ShippedCallsFile(), "--log-level", "warn"});
    TempDir dir;
    auto start = [&](const std::string& who, const std::string& end) {
        const std::string command = "exec '" CF_CIRCLEFALL_PATH "' --data '" + DataDir() +
                                    "' --mode online --no-services --rooms-port " + std::to_string(server.port()) +
                                    " --scene WaitScene " + end + " --settings '" +
                                    (dir / (who + ".settings")).string() + "' 2>&1";
        return ChildProcess::Start("/bin/sh", {"-c", command});
    };
    static const std::regex joined(R"re(joined room "(GameRoom[A-Z0-9]{10})" as player (\d))re");
    auto roomOf = [](const std::vector<std::string>& log, std::string& actor) {
        for (const auto& l : log) {
            std::smatch m;
            if (std::regex_search(l, m, joined)) {
                actor = m[2];
                return std::string(m[1]);
            }
        }
        return std::string();
    };
    std::vector<std::string> ann, bob;
    // Ann stays in her room long enough for Bob to find it.
    ChildProcess annProgram = start("ann", "--paced --seconds 25");
    while (auto l = annProgram.ReadLine(30s)) {
        ann.push_back(*l);
        if (l->find("led to") != std::string::npos) break;
    }
    ChildProcess bobProgram = start("bob", "--until-scene WaitScene");
    Drain({&annProgram, &bobProgram}, {&ann, &bob});
    ASSERT_TRUE(annProgram.Wait(10s).value_or(ExitStatus{true, 9}).Succeeded()) << Join(ann);
    ASSERT_TRUE(bobProgram.Wait(10s).value_or(ExitStatus{true, 9}).Succeeded()) << Join(bob);

    std::string annActor, bobActor;
    const std::string room = roomOf(ann, annActor);
    EXPECT_FALSE(room.empty()) << Join(ann);
    EXPECT_EQ(roomOf(bob, bobActor), room) << Join(bob);
    EXPECT_EQ(annActor, "1");
    EXPECT_EQ(bobActor, "2");
    for (const auto* log : {&ann, &bob}) {
        EXPECT_EQ(Count(*log, "OnJoinedLobby!!!"), 1u) << Join(*log);
        EXPECT_EQ(Count(*log, "the loading screen found a room and led to WaitScene"), 1u) << Join(*log);
    }
}

TEST(AppOnlineRoom, WithNobodyOnTheRoomPortTheProgramStopsSayingSo) {
    TempDir dir;
    app::Options o;
    o.dataDir = DataDir();
    o.mode = "online";
    o.room = "Duo";
    o.startScene = "MainScene";
    o.startServices = false;
    o.roomsPort = 9;  // discard: nothing answers there
    o.settingsFile = dir / "profile.settings";
    std::vector<std::string> log;
    EXPECT_EQ(app::Run(o, &log), 1);
    EXPECT_EQ(Count(log, "the room service on port 9"), 1u) << ::testing::PrintToString(log);
    EXPECT_EQ(Count(log, "scene MainScene loaded"), 0u);
}

}  // namespace
}  // namespace cf::test
