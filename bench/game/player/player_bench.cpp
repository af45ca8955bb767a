// A match scene with 100 players stepped headless: the local controlling player walking,
// and 99 remote copies of another client's players whose state is fed from a recording.
// Reports the time per frame and its share of a 30 Hz frame budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/content.h"
#include "game/match/match_controller.h"
#include "game/online/net.h"
#include "game/online/rpc_catalogue.h"
#include "game/player/player_move_control.h"
#include "engine/input/input.h"
#include "game/types/game_types.h"
#include "services/rooms/server.h"
#include "tests/game/player/player_scene.h"

namespace {

using game::test::kStandHeight;
using game::test::kOnlinePlayer;

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kRemoteCopies = 99;
constexpr int kRecordedFrames = 300;

std::unique_ptr<cf::World> MakeWorld(std::uint64_t seed, const char* name) {
    cf::World::Options o;
    o.dataDir = CF_SOURCE_DATA_DIR;
    o.seed = seed;
    o.name = name;
    auto w = std::make_unique<cf::World>(o);
    w->SetDefaultLogLevel(spdlog::level::warn);
    game::test::AddPlayerContent(*w);
    w->content().AddScene("MainScene", game::test::MatchScene(game::test::Mode::Online));
    w->LoadSceneNow("MainScene");
    return w;
}

class Match {
public:
    Match() : policy_(game::BuildCallPolicy()) {
        cf::rooms::ServerConfig cfg;
        cfg.port = 0;
        cfg.policy = game::BuildCallPolicy();
        // Headless frames run many times faster than real ones, so the per-second flood caps
        // would throw the measured client out of the room part way through.
        cfg.message_rate = cfg.message_burst = 1e9;
        cfg.byte_rate = cfg.byte_burst = 1e12;
        server_ = std::make_unique<cf::rooms::Server>(cfg);
        std::string error;
        if (!server_->Start(&error)) throw std::runtime_error(error);
        a_ = MakeWorld(1, "a");
        b_ = MakeWorld(2, "b");
        for (auto* w : {a_.get(), b_.get()}) game::Net(*w).SetCallPolicy(&policy_);
        Join(*a_, "A", true);
        Join(*b_, "B", false);
        // The other client's 99 players, spread over the ground.
        for (int i = 0; i < kRemoteCopies; ++i) {
            const glm::vec3 at(float(i % 10) * 8 - 40, kStandHeight, float(i / 10) * 8 - 40);
            game::Net(*b_).Instantiate(kOnlinePlayer, at, glm::quat(1, 0, 0, 0));
        }
        // The local player, landed and walking.
        {
            cf::World::Scope scope(*a_);
            a_->FindComponentOfType<game::OnlineControlSyem>()->JumpFromPlane();
        }
        StepBoth(2);
        local_ = a_->FindComponentOfType<game::OnlineControlSyem>()->playingCharacter.get();
        local_->transform().SetPosition(glm::vec3(0, kStandHeight + 0.3f, 0));
        if (!Until([&] { return a_->FindComponentsOfType<game::PlayerMoveControl>().size() == kRemoteCopies + 1; }))
            throw std::runtime_error("the remote copies did not arrive");
        a_->Service<cf::InputService>().direct().SetAxis("Vertical", 1);
        a_->Service<cf::InputService>().direct().SetAxis("Horizontal", 0.3f);
        // From here on the remote copies take their pose from the recording below.
        for (auto* p : a_->FindComponentsOfType<game::PlayerMoveControl>()) {
            if (p == local_) continue;
            p->roomView->observePosition = p->roomView->observeRotation = false;
            remote_.push_back(p);
        }
        recording_.resize(remote_.size() * kRecordedFrames);
        for (std::size_t i = 0; i < remote_.size(); ++i) {
            const glm::vec3 base = remote_[i]->transform().position();
            for (int f = 0; f < kRecordedFrames; ++f) {
                const float t = float(f) * kFrame + float(i);
                recording_[i * kRecordedFrames + f] = base + glm::vec3(std::cos(t) * 3, 0, std::sin(t) * 3);
            }
        }
    }

    // One frame of the local client: the recorded state applied, then the frame.
    void Frame() {
        const int f = frame_++ % kRecordedFrames;
        for (std::size_t i = 0; i < remote_.size(); ++i)
            remote_[i]->transform().SetPosition(recording_[i * kRecordedFrames + f]);
        a_->Frame(kFrame);
    }
    bool InRoom() { return game::Net(*a_).InRoom(); }
    // The room and the other client kept alive, outside the measured time.
    void KeepAlive() {
        server_->Service(0);
        b_->Frame(kFrame);
        server_->Service(0);
    }

private:
    void StepBoth(int frames) {
        for (int i = 0; i < frames; ++i) {
            server_->Service(1);
            a_->Frame(kFrame);
            server_->Service(1);
            b_->Frame(kFrame);
        }
    }
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) StepBoth(1);
        return done();
    }
    void Join(cf::World& w, const char* name, bool create) {
        cf::NetSettings s;
        s.port = server_->Port();
        s.app_version = "bench";
        s.player_name = name;
        auto& net = game::Net(w);
        if (!net.client().Connect(s) || !Until([&] { return net.client().InLobby(); }))
            throw std::runtime_error("no connection");
        const bool asked = create ? net.client().CreateRoom("GameRoomBENCH00001", {})
                                  : net.client().JoinRoom("GameRoomBENCH00001");
        if (!asked || !Until([&] { return net.InRoom(); })) throw std::runtime_error("no room");
    }

    cf::rooms::CallPolicy policy_;
    std::unique_ptr<cf::rooms::Server> server_;
    std::unique_ptr<cf::World> a_, b_;
    game::PlayerMoveControl* local_ = nullptr;
    std::vector<game::PlayerMoveControl*> remote_;
    std::vector<glm::vec3> recording_;
    int frame_ = 0;
};

void BM_MatchFrameWithHundredPlayers(benchmark::State& state) {
    Match match;
    double total = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        match.Frame();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        total += s;
        if (++frames % 30 == 0) match.KeepAlive();
    }
    if (!match.InRoom()) state.SkipWithError("the measured client left the room");
    state.counters["ms_per_frame"] = frames ? total / double(frames) * 1e3 : 0;
    state.counters["share_of_30Hz_budget"] = frames ? (total / double(frames)) / (1.0 / 30.0) : 0;
}
BENCHMARK(BM_MatchFrameWithHundredPlayers)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
