// 100 animators with three layers, stepped by the frame loop. Besides the time per frame,
// "budget_pct" is the share of a 30 Hz frame (33.3 ms) that one frame costs.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/anim/animator.h"
#include "engine/core/content.h"
#include "engine/presentation/presentation.h"

namespace {

// The share of a 30 Hz frame (33.3 ms), in percent, that one iteration (one frame) costs,
// from the wall time the loop measured itself.
void ReportBudget(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    // Call it after the loop has ended, when the iteration count matches the time spent.
    const double perFrame = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    // Multiplying by 30 divides by the frame length: 0.001 s per frame gives 3 percent.
    state.counters["budget_pct"] = perFrame * 30.0 * 100.0;
}

// The target of the two events in the Run clip, which name StepAudio; Describe registers the
// method under that name so that it can be found by text.
class Listener : public cf::Component {
public:
    int steps = 0;
    void StepAudio() { ++steps; }
    static void Describe(cf::TypeBuilder<Listener>& t) { CF_METHOD(t, StepAudio); }
};

// Three layers with different work: Base blends between movement states and can jump from any
// state, Upper returns from Shoot at the clip's end, and Draw rests in a state without a clip
// until WeaponType_int is not 0. The Speed conditions split at 0.1, and the loop below sets only 0
// or 1, clear of that edge.
constexpr const char* kGraph = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Crouch", "type": "bool"}, {"name": "Shoot_b", "type": "bool"},
                 {"name": "WeaponType_int", "type": "int"}, {"name": "Jump", "type": "trigger"}],
  "clips": {"Idle": {"length": 1.0, "loop": true}, "Run": {"length": 0.6, "loop": true,
              "events": [{"time": 0.1, "function": "StepAudio"}, {"time": 0.4, "function": "StepAudio"}]},
            "Crouch": {"length": 0.8, "loop": true}, "Jump": {"length": 0.7},
            "Shoot": {"length": 0.3}, "Aim": {"length": 1.0, "loop": true}, "Draw": {"length": 0.5}},
  "layers": [
    {"name": "Base", "ikPass": true, "states": [
      {"name": "Idle", "clip": "Idle", "transitions": [
        {"to": "Run", "conditions": [{"param": "Speed", "mode": "greater", "value": 0.1}], "duration": 0.1},
        {"to": "CrouchIdle", "conditions": [{"param": "Crouch", "mode": "if"}], "duration": 0.1}]},
      {"name": "Run", "clip": "Run", "transitions": [
        {"to": "Idle", "conditions": [{"param": "Speed", "mode": "less", "value": 0.1}], "duration": 0.1}]},
      {"name": "CrouchIdle", "clip": "Crouch", "transitions": [
        {"to": "Idle", "conditions": [{"param": "Crouch", "mode": "ifNot"}], "duration": 0.1}]},
      {"name": "JumpWithGun", "clip": "Jump", "transitions": [{"to": "Idle", "exitTime": 0.9, "duration": 0.1}]}],
     "anyState": [{"to": "JumpWithGun", "conditions": [{"param": "Jump", "mode": "if"}], "duration": 0.05}]},
    {"name": "Upper", "states": [
      {"name": "Idle", "clip": "Aim", "transitions": [
        {"to": "Shoot", "conditions": [{"param": "Shoot_b", "mode": "if"}], "duration": 0.05}]},
      {"name": "Shoot", "clip": "Shoot", "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.05}]}]},
    {"name": "Draw", "states": [
      {"name": "null", "transitions": [{"to": "Draw", "conditions": [{"param": "WeaponType_int", "mode": "notEqual", "value": 0}]}]},
      {"name": "Draw", "clip": "Draw", "transitions": [{"to": "null", "exitTime": 1}]}]}]
})";

void BM_Frame100AnimatorsThreeLayers(benchmark::State& state) {
    cf::World w;
    cf::RegisterPresentationTypes(w);
    w.content().RegisterType<Listener>();
    // The name given here is the one SetController asks for below.
    w.Service<cf::AnimationService>().AddGraph("player", kGraph);
    std::vector<cf::Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        auto& o = w.CreateObject("Bot" + std::to_string(i));
        o.AddComponent<Listener>();
        auto& a = o.AddComponent<cf::Animator>();
        a.SetController("player");
        // The loop drives the animators through these pointers, so it relies on components keeping
        // their address while more objects are added.
        animators.push_back(&a);
    }
    std::uint64_t frame = 0;
    // Read after the setup, so building the 100 objects is not counted. No frame runs beforehand,
    // so whatever the first frame does extra is part of the average.
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Each animator changes its mind now and then, so transitions and events keep happening.
        for (std::size_t i = 0; i < animators.size(); ++i) {
            // A cycle of 90 frames is 3 s of game time. The step of 7 shares no factor with 90, so
            // the first 90 animators all stand at different phases and the transitions spread over
            // the frames instead of coming at once.
            const auto phase = (frame + i * 7) % 90;
            // Half the cycle, 1.5 s, is spent running, long enough for the 0.6 s Run clip to loop
            // and fire its events repeatedly.
            animators[i]->SetFloat("Speed", phase < 45 ? 1.0f : 0.0f);
            // True for one frame in 15, so six times a cycle.
            animators[i]->SetBool("Shoot_b", phase % 15 == 0);
            // Not 0 for a single frame, which is enough to leave the resting state. Back at 0 by
            // the time the Draw clip ends, it lets the layer rest again instead of drawing once
            // more.
            animators[i]->SetInteger("WeaponType_int", phase == 30 ? 6 : 0);
            // Phase 60 lies in the half where Speed is 0, so the jump interrupts standing, not
            // running.
            if (phase == 60) animators[i]->SetTrigger("Jump");
        }
        w.Frame(1.0f / 30);
        ++frame;
    }
    // The time includes the parameter writes above as well as the frames.
    ReportBudget(state, std::chrono::steady_clock::now() - started);
}
BENCHMARK(BM_Frame100AnimatorsThreeLayers)->Unit(benchmark::kMicrosecond);

// The same frame without animators: the cost of the loop itself, for comparison.
void BM_FrameBaseline(benchmark::State& state) {
    // Bare objects, with no Listener and no presentation types registered. The difference between
    // the two rows thus holds the listeners and the parameter writes too, not the animators alone.
    cf::World w;
    for (int i = 0; i < 100; ++i) w.CreateObject("Bot" + std::to_string(i));
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) w.Frame(1.0f / 30);
    ReportBudget(state, std::chrono::steady_clock::now() - started);
}
BENCHMARK(BM_FrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
