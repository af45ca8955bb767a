// Physics figures on the generated match map: 100 character controllers walking, 10,000
// ray casts among 100 characters, 1,000 spheres of 70 m looked about with, 1,000 trigger
// volumes crossed by 200 driven bodies, and two scene-wide trigger volumes (a circle and a
// convex prism) over 100 walking bots.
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

// Walks its object by transform writes, as a navigation agent moves a bot, turning every 2 s.
class Pacer : public Component {
public:
    glm::vec3 heading{1, 0, 0};
    float turnIn = 0;
    std::uint32_t seed = 1;
    void OnPhysicsStep() {
        turnIn -= kStep;
        if (turnIn <= 0) {
            std::mt19937 rng(seed++);
            const float a = std::uniform_real_distribution<float>(0, 6.2831853f)(rng);
            heading = {std::sin(a), 0, std::cos(a)};
            turnIn = 2;
        }
        transform().SetPosition(transform().position() + heading * (3.5f * kStep));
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
    w->content().RegisterType<Pacer>();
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

// A person looking about for others, as the match autopilot does every frame: spheres of
// 70 m about points of open ground, over the terrain, the houses and 100 characters.
void BM_OverlapSpheres(benchmark::State& state) {
    auto w = NewWorld();
    const MapInfo map = BuildMap(*w);
    AddCharacters(*w, map, 100);
    w->RunFrames(10, kStep);
    PhysicsWorld& physics = Physics(*w);
    const int count = static_cast<int>(state.range(0));
    double seconds = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at = map.openGround[static_cast<std::size_t>(i) % map.openGround.size()];
            found += physics.OverlapSphere(at + glm::vec3(0, 1, 0), 70, kAllLayers, QueryTriggers::Ignore).size();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perBatchMs = 1e3 * seconds / static_cast<double>(state.iterations());
    Report(state, perBatchMs, "batch");
    state.counters["query_us"] = 1e3 * perBatchMs / count;
    state.counters["found_each"] = static_cast<double>(found) / (static_cast<double>(state.iterations()) * count);
}
BENCHMARK(BM_OverlapSpheres)->Arg(1000)->Unit(benchmark::kMillisecond);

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

// 100 bots (a kinematic body with a body capsule and a head sphere) walking under the
// poison circle (a capsule 2,800 m across) and the landing area (a convex prism of 16
// sides over the island). Beside it, the same without the two volumes, and both with every
// collider kept awake, which gives each held pair its full narrow phase: the volumes' cost
// is the difference of each pair of rows.
void BM_SceneWideVolumes(benchmark::State& state) {
    const bool volumes = state.range(0) != 0;
    const bool full = state.range(1) != 0;
    auto w = NewWorld();
    const MapInfo map = BuildMap(*w);
    if (volumes) {
        GameObject& circle = w->CreateObject("DuQuan");
        auto& cap = circle.AddComponent<CapsuleCollider>();
        cap.SetRadius(400);
        cap.SetHeight(10000);
        cap.SetTrigger(true);
        circle.transform().SetLocalScale(glm::vec3(7));
        GameObject& land = w->CreateObject("LandTrigger");
        std::vector<glm::vec3> v;
        constexpr int kSides = 16;
        for (float y : {-50.0f, 400.0f})
            for (int i = 0; i < kSides; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / kSides;
                v.emplace_back(2000 * std::cos(a), y, 2000 * std::sin(a));
            }
        std::vector<int> t;
        for (int i = 1; i + 1 < kSides; ++i) t.insert(t.end(), {0, i, i + 1, kSides, kSides + i + 1, kSides + i});
        for (int i = 0; i < kSides; ++i) {
            const int j = (i + 1) % kSides;
            t.insert(t.end(), {i, kSides + j, j, i, kSides + i, kSides + j});
        }
        auto& mesh = land.AddComponent<MeshCollider>();
        mesh.SetMesh(std::move(v), std::move(t));
        mesh.SetConvex(true);
        mesh.SetTrigger(true);
    }
    for (int i = 0; i < 100; ++i) {
        GameObject& bot = w->CreateObject("Bot");
        bot.transform().SetPosition(map.openGround[static_cast<std::size_t>(i * 7) % map.openGround.size()]);
        bot.AddComponent<Rigidbody>().SetKinematic(true);
        bot.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        GameObject& head = w->CreateObject("Head");
        head.SetParent(&bot);
        head.transform().SetLocalPosition({0, 1.8f, 0});
        head.AddComponent<SphereCollider>().SetRadius(0.25f);
        bot.AddComponent<Pacer>().seed = static_cast<std::uint32_t>(i + 1);
    }
    Physics(*w).SetAlwaysAwake(full);
    w->RunFrames(10, kStep);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w->Frame(kStep);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, 1e3 * seconds / static_cast<double>(state.iterations()), "step");
}
BENCHMARK(BM_SceneWideVolumes)
    ->ArgNames({"volumes", "all_awake"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cf::bench

BENCHMARK_MAIN();
