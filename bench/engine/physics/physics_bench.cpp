// Physics figures on the generated match map: 100 character controllers walking, 10,000
// ray casts among 100 characters, 1,000 trigger volumes crossed by 200 driven bodies.
// Each reports the time of one physics step (or of the whole batch of rays) and its share
// of a 30 Hz frame budget of 33 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "bench/engine/physics/generated_map.h"
#include "engine/core/content.h"
#include "engine/physics/physics.h"

namespace cf::bench {
namespace {

constexpr double kFrameBudgetMs = 1000.0 / 30.0;
constexpr float kStep = 0.02f;

// Walks its controller straight on and turns away when it meets a wall or every 3 s.
class Stroller : public Component {
public:
    glm::vec3 heading{1, 0, 0};
    float speed = 5;
    float turnIn = 3;
    std::uint32_t seed = 1;
    void OnPhysicsStep() {
        auto* cc = GetComponent<CharacterController>();
        turnIn -= kStep;
        if (turnIn <= 0 || (cc->collisionFlags() & CollisionFlags::Sides)) {
            std::mt19937 rng(seed++);
            const float a = std::uniform_real_distribution<float>(0, 6.2831853f)(rng);
            heading = {std::sin(a), 0, std::cos(a)};
            turnIn = 3;
        }
        cc->SimpleMove(heading * speed);
    }
};

// Drives its body across the ground, replacing its velocity every step as a driven car does.
class Driver : public Component {
public:
    glm::vec3 heading{1, 0, 0};
    float turnIn = 5;
    std::uint32_t seed = 1;
    void OnPhysicsStep() {
        auto* rb = GetComponent<Rigidbody>();
        turnIn -= kStep;
        if (turnIn <= 0) {
            std::mt19937 rng(seed++);
            const float a = std::uniform_real_distribution<float>(0, 6.2831853f)(rng);
            heading = {std::sin(a), 0, std::cos(a)};
            turnIn = 5;
        }
        rb->SetVelocity(heading * 8.0f + glm::vec3(0, rb->velocity().y, 0));
    }
};

struct Scene {
    std::unique_ptr<World> world;
    MapInfo map;
};

std::unique_ptr<World> NewWorld() {
    World::Options o;
    o.dataDir = CF_SOURCE_DATA_DIR;
    auto w = std::make_unique<World>(o);
    w->SetDefaultLogLevel(spdlog::level::warn);
    w->content().RegisterType<Stroller>();
    w->content().RegisterType<Driver>();
    return w;
}

void AddCharacters(World& w, const MapInfo& map, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject& o = w.CreateObject("Player");
        o.SetLayer(13);
        o.transform().SetPosition(map.openGround[static_cast<std::size_t>(i) % map.openGround.size()] + glm::vec3(0, 0.1f, 0));
        auto& cc = o.AddComponent<CharacterController>();
        cc.SetCenter({0, 1, 0});
        cc.SetStepOffset(0.8f);
        cc.SetSlopeLimit(65);
        auto& s = o.AddComponent<Stroller>();
        s.seed = static_cast<std::uint32_t>(i + 1);
        s.turnIn = 0;
    }
}

void Report(benchmark::State& state, double msPerUnit, const char* unit) {
    state.counters[std::string(unit) + "_ms"] = msPerUnit;
    state.counters["frame_budget_%"] = 100.0 * msPerUnit / kFrameBudgetMs;
}

void BM_CharacterControllers(benchmark::State& state) {
    auto w = NewWorld();
    const MapInfo map = BuildMap(*w);
    AddCharacters(*w, map, static_cast<int>(state.range(0)));
    w->RunFrames(10, kStep);  // settle onto the ground
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w->Frame(kStep);  // one physics step: every controller moves once
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, 1e3 * seconds / static_cast<double>(state.iterations()), "step");
    state.counters["map_generated"] = map.generated ? 1 : 0;
}
BENCHMARK(BM_CharacterControllers)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Raycasts(benchmark::State& state) {
    auto w = NewWorld();
    const MapInfo map = BuildMap(*w);
    AddCharacters(*w, map, 100);
    w->RunFrames(10, kStep);
    PhysicsWorld& physics = Physics(*w);
    // Shots at eye height across 300 m and ground tests 2 m down, from open ground.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    struct Ray {
        glm::vec3 origin, direction;
        float length;
    };
    std::vector<Ray> rays;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at = map.openGround[static_cast<std::size_t>(i) % map.openGround.size()];
        if (i % 2 == 0) {
            const float a = angle(rng);
            rays.push_back({at + glm::vec3(0, 1.6f, 0), {std::sin(a), -0.02f, std::cos(a)}, 300});
        } else {
            rays.push_back({at + glm::vec3(0, 1.0f, 0), {0, -1, 0}, 2});
        }
    }
    double seconds = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const Ray& r : rays) {
            RaycastHit hit;
            hits += physics.Raycast(r.origin, r.direction, &hit, r.length);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perBatchMs = 1e3 * seconds / static_cast<double>(state.iterations());
    Report(state, perBatchMs, "batch");
    state.counters["ray_us"] = 1e3 * perBatchMs / count;
    state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * count);
}
BENCHMARK(BM_Raycasts)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TriggersAndBodies(benchmark::State& state) {
    auto w = NewWorld();
    const MapInfo map = BuildMap(*w, 1200);
    const int volumes = static_cast<int>(state.range(0));
    const int bodies = static_cast<int>(state.range(1));
    for (int i = 0; i < volumes; ++i) {
        GameObject& v = w->CreateObject("Volume");
        v.transform().SetPosition(map.openGround[static_cast<std::size_t>(i) % map.openGround.size()] + glm::vec3(3, 1, 3));
        auto& box = v.AddComponent<BoxCollider>();
        box.SetSize({6, 4, 6});
        box.SetTrigger(true);
    }
    for (int i = 0; i < bodies; ++i) {
        GameObject& b = w->CreateObject("Body");
        b.transform().SetPosition(map.openGround[static_cast<std::size_t>(i * 5) % map.openGround.size()] + glm::vec3(0, 1, 0));
        b.AddComponent<BoxCollider>().SetSize({1.5f, 1, 3});
        auto& rb = b.AddComponent<Rigidbody>();
        rb.SetMass(800);
        rb.SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        auto& d = b.AddComponent<Driver>();
        d.seed = static_cast<std::uint32_t>(i + 1);
        d.turnIn = 0;
    }
    w->RunFrames(10, kStep);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w->Frame(kStep);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, 1e3 * seconds / static_cast<double>(state.iterations()), "step");
}
BENCHMARK(BM_TriggersAndBodies)->Args({1000, 200})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
