// The master of the online match scene with 99 live bots, alone in a room of the real room
// service: what it sends, second by second of game time, stays inside the service's per-client
// caps. A run in a room keeps real time, so game time stands for the wall time the service
// counts; the server of this test lifts its own caps, since the test steps faster than that.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/all/engine.h"
#include "engine/core/content.h"
#include "engine/network/network.h"
#include "game/bots/ai_motor.h"
#include "game/bots/ai_path.h"
#include "game/bots/bot_links.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/match/match_controller.h"
#include "game/online/rpc_catalogue.h"
#include "game/types/game_types.h"
#include "tests/support/rooms/loopback_room.h"

namespace cf::test {
namespace {

constexpr int kBots = 99;
constexpr float kFrame = 1.0f / 30.0f;
constexpr int kSeconds = 90;

// The service's token bucket, filled by game time.
struct Bucket {
    double rate;
    double burst;
    double tokens;
    double lowest;
    void Pass(double dt, double n) {
        tokens = std::min(burst, tokens + rate * dt) - n;
        lowest = std::min(lowest, tokens);
    }
};

std::string Tally(const NetClient::SentTally& sent, int seconds) {
    std::ostringstream out;
    out << sent.messages << " messages, " << sent.bytes << " bytes in " << seconds << " s;";
    for (const auto& [name, k] : sent.kinds) out << " " << name << " " << k.messages;
    out << "; calls:";
    for (const auto& [name, k] : sent.calls) out << " " << name << " " << k.messages;
    return out.str();
}

TEST(MasterTraffic, NinetyNineLiveBotsStayInsideTheRoomServicesCaps) {
    const rooms::ServerConfig caps;
    LoopbackRoom room(game::BuildCallPolicy(), kFrame, std::nullopt, [](rooms::ServerConfig& c) {
        c.message_rate = c.message_burst = c.byte_rate = c.byte_burst = 1e12;
    });
    World::Options options;
    options.dataDir = CF_SOURCE_DATA_DIR;
    options.seed = 5;
    World w(options);
    World::Scope scope(w);
    w.SetDefaultLogLevel(spdlog::level::err);
    RegisterEngineTypes(w);
    game::RegisterGameTypes(w.content());
    room.Add(w);
    room.Connect(w, "Master");
    room.Create(w, "GameRoomTEST000001");
    w.LoadSceneNow("MainScene");
    room.Step(2);

    auto* registry = game::AIPath::_Instance();
    auto* marker = game::EnemyCreatTrigger::_instance();
    auto* control = game::OnlineControlSyem::Instance();
    ASSERT_TRUE(registry && marker && control);
    auto& links = w.Service<game::BotMatchLinks>();
    ASSERT_TRUE(links.setAIActive);
    auto spot = [&] { return registry->GetRandomPathInCurZone(marker->triggerID)->transform().position(); };
    std::vector<game::AIMotor*> bots;
    for (int i = 0; i < kBots; ++i) {
        const std::string n = (i % 12 < 10 ? "0" : "") + std::to_string(i % 12);
        GameObject* bot = w.Service<Network>().Instantiate("EnemyPrefabs/Bot" + n, spot(), glm::quat(1, 0, 0, 0), true);
        ASSERT_TRUE(bot) << i;
        auto* motor = bot->GetComponent<game::AIMotor>();
        ASSERT_TRUE(motor);
        // Armed on landing, as a paratrooper's bot is.
        motor->SetWeaponOnActive(true);
        bots.push_back(motor);
    }

    const NetClient& client = w.Service<Network>().client();
    Bucket messages{caps.message_rate, caps.message_burst, caps.message_burst, caps.message_burst};
    Bucket bytes{caps.byte_rate, caps.byte_burst, caps.byte_burst, caps.byte_burst};
    const auto start = client.Sent();
    auto last = start;
    std::uint64_t busiestSecond = 0;
    std::uint64_t secondStart = start.messages;
    int woken = 0;
    for (int f = 1; f <= kSeconds * 30; ++f) {
        room.Step();
        ASSERT_TRUE(client.InRoom()) << "frame " << f;
        // A dead bot goes back into the match at a way point, as the zones' spawner does, so
        // all 99 stay live.
        for (const auto& dead : std::vector<Ref<GameObject>>(control->deathAIObjList)) {
            if (!dead) continue;
            auto* view = dead->GetComponent<NetworkView>();
            if (!view) continue;
            links.setAIActive(w, view->ViewId(), spot());
            ++woken;
        }
        const auto& now = client.Sent();
        messages.Pass(kFrame, static_cast<double>(now.messages - last.messages));
        bytes.Pass(kFrame, static_cast<double>(now.bytes - last.bytes));
        last = now;
        if (f % 30 == 0) {
            busiestSecond = std::max(busiestSecond, now.messages - secondStart);
            secondStart = now.messages;
        }
    }
    const int live = static_cast<int>(std::count_if(bots.begin(), bots.end(), [](const game::AIMotor* b) {
        return b->gameObject().activeInHierarchy();
    }));
    const std::string tally = Tally(client.Sent(), kSeconds) + "; busiest second " + std::to_string(busiestSecond) +
                              " messages; " + std::to_string(woken) + " bots woken";
    EXPECT_GE(live, kBots - 5) << tally;
    EXPECT_GE(messages.lowest, 0) << tally;
    EXPECT_GE(bytes.lowest, 0) << tally;
    std::printf("%s\n", tally.c_str());
}

}  // namespace
}  // namespace cf::test
