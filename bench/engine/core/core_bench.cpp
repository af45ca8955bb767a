// Costs of the engine core. Each pair reports its own baseline in the same run.

#include <benchmark/benchmark.h>

#include "engine/core/content.h"
#include "engine/core/world.h"

namespace {

// Has no per-frame method, so it adds to the component count without adding a step.
class Idle : public cf::Component {
public:
    int n = 0;
};
// The step is a single increment, so the figures show mostly the cost of reaching it. Add is
// registered by name for the SendMessage benchmark.
class Ticker : public cf::Component {
public:
    int n = 0;
    void OnFrame() { ++n; }
    void Add(std::int32_t v) { n += v; }
    static void Describe(cf::TypeBuilder<Ticker>& t) { CF_METHOD(t, Add); }
};
class Waiter : public cf::Component {
public:
    int n = 0;
    // Never finishes: each resume counts once and waits again, so the number of waiting coroutines
    // stays the same for the whole run.
    cf::Step Loop() {
        for (;;) {
            ++n;
            co_await cf::NextFrame();
        }
    }
};

// One frame with 10,000 components of which 1,000 have a per-frame step.
void BM_FrameWith10kComponents(benchmark::State& state) {
    cf::World w;
    for (int i = 0; i < 10000; ++i) {
        auto& o = w.CreateObject("o");
        // Every tenth object gets a Ticker: 1,000 of them among 9,000 Idle.
        if (i % 10 == 0) o.AddComponent<Ticker>();
        else o.AddComponent<Idle>();
    }
    // One frame ahead of the timing, so first-frame work stays out of the figures.
    w.Frame(0.033f);
    for (auto _ : state) w.Frame(0.033f);
}
BENCHMARK(BM_FrameWith10kComponents);

void BM_FrameWith1kComponentsBaseline(benchmark::State& state) {
    cf::World w;
    // The same 1,000 Tickers without the Idle ones; the gap to the benchmark above is what the
    // 9,000 idle components cost.
    for (int i = 0; i < 1000; ++i) w.CreateObject("o").AddComponent<Ticker>();
    w.Frame(0.033f);
    for (auto _ : state) w.Frame(0.033f);
}
BENCHMARK(BM_FrameWith1kComponentsBaseline);

void BM_CreateDestroy10kFromTemplate(benchmark::State& state) {
    cf::World w;
    w.content().RegisterType<Ticker>();
    // The template has a child, so 10,000 instances make 20,000 objects.
    w.content().AddTemplate("T", R"({"name": "T", "components": [{"type": "Ticker"}], "children": [{"name": "C"}]})");
    for (auto _ : state) {
        std::vector<cf::GameObject*> made;
        made.reserve(10000);
        for (int i = 0; i < 10000; ++i) made.push_back(&w.Instantiate("T"));
        for (auto* o : made) w.Destroy(*o);
        // Kept inside the loop so that any clearing up left to the frame is counted, and the world
        // does not grow from one iteration to the next.
        w.Frame(0.033f);
    }
}
BENCHMARK(BM_CreateDestroy10kFromTemplate)->Unit(benchmark::kMillisecond);

void BM_Resume100kWaits(benchmark::State& state) {
    cf::World w;
    auto& o = w.CreateObject("o");
    auto& c = o.AddComponent<Waiter>();
    // All the coroutines belong to one component, which keeps the cost of walking many objects out
    // of the figure.
    for (int i = 0; i < 100000; ++i) c.StartStep(c.Loop());
    for (auto _ : state) w.Frame(0.033f);
}
BENCHMARK(BM_Resume100kWaits)->Unit(benchmark::kMillisecond);

void BM_RegistryCall(benchmark::State& state) {
    cf::World w;
    auto& o = w.CreateObject("o");
    o.AddComponent<Ticker>();
    // Built once, so the loop measures the lookup and call, not the making of the arguments.
    std::vector<cf::Value> args{cf::Value(std::int32_t{1})};
    for (auto _ : state) benchmark::DoNotOptimize(o.SendMessage("Add", args));
}
BENCHMARK(BM_RegistryCall);

void BM_DirectCallBaseline(benchmark::State& state) {
    cf::World w;
    auto& t = w.CreateObject("o").AddComponent<Ticker>();
    for (auto _ : state) {
        t.Add(1);
        // Makes the result count as used; otherwise the compiler could merge or drop the
        // additions.
        benchmark::DoNotOptimize(t.n);
    }
}
BENCHMARK(BM_DirectCallBaseline);

void BM_LoadScene5kObjects(benchmark::State& state) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 5000; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "o", "position": [1, 2, 3], "components": [{"type": "Ticker"}]})");
    text += "]}";
    for (auto _ : state) {
        // A new world each time, so its construction and destruction are counted along with
        // registering and loading the scene. Only the text is built beforehand.
        cf::World w;
        w.content().RegisterType<Ticker>();
        w.content().AddScene("S", text);
        w.LoadSceneNow("S");
        benchmark::DoNotOptimize(w.objectCount());
    }
}
BENCHMARK(BM_LoadScene5kObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
