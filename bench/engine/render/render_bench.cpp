// Visibility of 2,000 renderers against two cameras (the player's camera with per-layer cull
// distances and the overhead map camera), computed by the frame loop. "budget_pct" is the share
// of a 30 Hz frame (33.3 ms) that one frame costs.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/presentation/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace {

// The share of a 30 Hz frame (33.3 ms), in percent, that one iteration (one frame) costs,
// from the wall time the loop measured itself.
void ReportBudget(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double perFrame = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["budget_pct"] = perFrame * 30.0 * 100.0;
}

class Watcher : public cf::Component {
public:
    int changes = 0;
    void OnBecameVisible() { ++changes; }
    void OnBecameInvisible() { ++changes; }
};

void BM_Visibility2000RenderersTwoCameras(benchmark::State& state) {
    cf::World w;
    cf::RegisterPresentationTypes(w);
    cf::Random rnd(7);
    for (int i = 0; i < 2000; ++i) {
        auto& o = w.CreateObject("R" + std::to_string(i));
        o.SetLayer(i % 3 == 0 ? 9 : 0);
        o.transform().SetPosition(cf::Vec3(rnd.Range(-500.0f, 500.0f), rnd.Range(0.0f, 20.0f), rnd.Range(-500.0f, 500.0f)));
        auto& r = o.AddComponent<cf::MeshRenderer>();
        r.SetBoundsSize(cf::Vec3(rnd.Range(0.5f, 8.0f)));
        if (i % 10 == 0) o.AddComponent<Watcher>();
    }
    auto& eye = w.CreateObject("Main");
    eye.SetTag("MainCamera");
    auto& cam = eye.AddComponent<cf::Camera>();
    cam.farClipPlane = 320;
    std::array<float, 32> d{};
    d[9] = 50;
    cam.SetLayerCullDistances(d);
    auto& map = w.CreateObject("Map");
    map.transform().SetPosition(cf::Vec3(0, 250, 0));
    map.transform().SetRotation(cf::Euler(90, 0, 0));
    auto& mc = map.AddComponent<cf::Camera>();
    mc.orthographic = true;
    mc.orthographicSize = 300;
    mc.SetTargetTexture(std::make_shared<cf::RenderTexture>(256, 256));
    float yaw = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The player turns, so renderers keep entering and leaving the view.
        yaw += 3;
        eye.transform().SetRotation(cf::Euler(0, yaw, 0));
        w.Frame(1.0f / 30);
    }
    ReportBudget(state, std::chrono::steady_clock::now() - started);
}
BENCHMARK(BM_Visibility2000RenderersTwoCameras)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
