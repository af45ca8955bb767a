// Two programs in one room of the room service, each its own process: the way two players
// meet online. Paced in real time, since each program's clock is its own.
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
                                " --room Duo --scene MainScene --paced --seconds 27 --settings '" +
                                (dir / (who + ".settings")).string() + "' --input '" + data + "/scripts/" + script +
                                "' 2>&1";
    return ChildProcess::Start("/bin/sh", {"-c", command});
}

// Every line until the program ends, reading the others' pipes in turn so that none blocks.
void Drain(std::vector<ChildProcess*> programs, std::vector<std::vector<std::string>*> logs) {
    const auto until = std::chrono::steady_clock::now() + 120s;
    std::vector<bool> open(programs.size(), true);
    while (std::count(open.begin(), open.end(), true) && std::chrono::steady_clock::now() < until) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            if (!open[i]) continue;
            if (auto line = programs[i]->ReadLine(20ms)) logs[i]->push_back(*line);
            else if (!programs[i]->Running()) open[i] = false;
        }
    }
}

std::size_t Count(const std::vector<std::string>& log, const std::string& text) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Where the log says another participant's copy was, in order.
std::vector<glm::vec3> CopyPositions(const std::vector<std::string>& log) {
    static const std::regex line(R"(RemotePlayer\d+ (?:seen at|moved to) \((-?[\d.]+), (-?[\d.]+), (-?[\d.]+)\))");
    std::vector<glm::vec3> out;
    for (const auto& l : log) {
        std::smatch m;
        if (std::regex_search(l, m, line)) out.emplace_back(std::stof(m[1]), std::stof(m[2]), std::stof(m[3]));
    }
    return out;
}

float HorizontalReach(const std::vector<glm::vec3>& path) {
    float reach = 0;
    for (const auto& p : path) reach = std::max(reach, glm::distance(glm::vec2(p.x, p.z), glm::vec2(path[0].x, path[0].z)));
    return reach;
}

// Ann's script jumps, steers her mount during the dive and walks; Bob's only jumps.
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
    ASSERT_EQ(Count(ann, "in room \"Duo\" as player 1, the master client"), 1u) << ::testing::PrintToString(ann);
    ChildProcess bobProgram = StartClient(server.port(), dir, "bob", "online_jump.json");
    Drain({&annProgram, &bobProgram}, {&ann, &bob});
    ASSERT_TRUE(annProgram.Wait(10s).value_or(ExitStatus{true, 9}).Succeeded());
    ASSERT_TRUE(bobProgram.Wait(10s).value_or(ExitStatus{true, 9}).Succeeded());
    SCOPED_TRACE("Ann:\n" + ::testing::PrintToString(ann) + "\nBob:\n" + ::testing::PrintToString(bob));

    EXPECT_EQ(Count(bob, "in room \"Duo\" as player 2"), 1u);
    for (const auto* log : {&ann, &bob}) {
        EXPECT_EQ(Count(*log, "ready (controlling copy)"), 1u);
        EXPECT_EQ(Count(*log, "ready (remote copy)"), 1u);
        // Both landings told both rooms' copies of the controller.
        EXPECT_EQ(Count(*log, "told that the match has begun"), 2u);
    }
    EXPECT_EQ(Count(ann, "LocalPlayer1001 walks"), 1u);
    EXPECT_EQ(Count(ann, "LocalPlayer1001 crawls"), 1u);
    // Input moves only the copy that reads it: nobody walks in Bob's program.
    EXPECT_EQ(Count(bob, " walks"), 0u);

    // Bob sees Ann's copy steer off and walk; Ann sees Bob's fall straight down.
    const auto annSeenByBob = CopyPositions(bob);
    const auto bobSeenByAnn = CopyPositions(ann);
    ASSERT_GE(annSeenByBob.size(), 5u);
    ASSERT_GE(bobSeenByAnn.size(), 5u);
    EXPECT_GT(HorizontalReach(annSeenByBob), 100.0f);
    // Both mounts leave the plane at one point, so the first to fall pushes the other aside by
    // some metres, how many depending on the two programs' timing; far less than a steered dive.
    EXPECT_LT(HorizontalReach(bobSeenByAnn), 30.0f);
    EXPECT_GT(bobSeenByAnn.front().y - bobSeenByAnn.back().y, 300.0f);
    EXPECT_LT(bobSeenByAnn.back().y, 60.0f);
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
