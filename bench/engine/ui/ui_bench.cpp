// A canvas of 500 elements (panels of buttons with labels and icons) with ten touches per
// frame, each a press and a release. "budget_pct" is the share of a 30 Hz frame (33.3 ms) that
// one frame costs.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/math/random.h"
#include "engine/presentation/presentation.h"
#include "engine/render/display.h"
#include "engine/ui/ui_service.h"

namespace {

// The share of a 30 Hz frame (33.3 ms), in percent, that one iteration (one frame) costs,
// from the wall time the loop measured itself.
void ReportBudget(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double perFrame = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["budget_pct"] = perFrame * 30.0 * 100.0;
}

void BM_Canvas500ElementsTenTouches(benchmark::State& state) {
    cf::World w;
    cf::RegisterPresentationTypes(w);
    w.Service<cf::Display>().SetResolution(1024, 576, true);
    std::string children;
    // 25 panels of 6 buttons, each button with a label and an icon: 25 + 25 * 6 * 3 = 475, plus 25 frames.
    for (int p = 0; p < 25; ++p) {
        const int px = (p % 5) * 200 - 400, py = (p / 5) * 110 - 220;
        if (p) children += ",";
        children += R"({"name": "Panel)" + std::to_string(p) + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
                    std::to_string(px) + ", " + std::to_string(py) +
                    R"(], "sizeDelta": [190, 100]}, {"type": "Image"}], "children": [{"name": "Frame", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}]})";
        for (int b = 0; b < 6; ++b) {
            children += R"(, {"name": "B)" + std::to_string(b) + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
                        std::to_string((b % 3) * 60 - 60) + ", " + std::to_string((b / 3) * 45 - 22) +
                        R"(], "sizeDelta": [55, 40]}, {"type": "Image"}, {"type": "Button"}], "children": [
                        {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                          "sizeDelta": [0, 0]}, {"type": "Text", "text": "<color=#FFEC8B>Go</color>"}]},
                        {"name": "Icon", "components": [{"type": "RectTransform", "anchoredPosition": [-18, 0], "sizeDelta": [16, 16]},
                          {"type": "Image"}]}]})";
        }
        children += "]}";
    }
    w.AddSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}");
    auto& ui = w.Service<cf::UiService>();
    int clicks = 0;
    std::vector<cf::Button*> buttons;
    for (auto* r : w.roots()) r->Walk([&](cf::GameObject& o) {
        if (auto* b = o.GetComponent<cf::Button>()) buttons.push_back(b);
    });
    for (auto* b : buttons) b->onClick.AddListener([&] { ++clicks; });
    cf::Random rnd(3);
    w.Frame(1.0f / 30);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int t = 0; t < 10; ++t) ui.ClickAt(cf::Vec2(rnd.Range(0.0f, 1024.0f), rnd.Range(0.0f, 576.0f)), t);
        w.Frame(1.0f / 30);
    }
    state.counters["elements"] = static_cast<double>(w.objectCount());
    state.counters["hit_targets"] = static_cast<double>(ui.hitTargets());
    ReportBudget(state, std::chrono::steady_clock::now() - started);
    benchmark::DoNotOptimize(clicks);
}
BENCHMARK(BM_Canvas500ElementsTenTouches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
