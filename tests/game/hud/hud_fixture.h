#pragma once
// A world holding one match screen panel over a small set of elements, the language tables
// of data/ in English, and the panel's questions about the local player answered by the test.

#include <string>

#include <gtest/gtest.h>

#include "game/hud/hud_links.h"
#include "game/hud/match_hud_panel.h"
#include "tests/support/test_world.h"

namespace game::test {

inline constexpr float kFrame = 0.02f;

class HudWorld {
public:
    HudWorld();

    MatchHudPanel& hud() { return w.Get<MatchHudPanel>("Hud"); }
    bool Shown(std::string_view path) { return w.Find(path).activeSelf(); }
    void Step(int frames = 1) { w.RunFrames(frames, kFrame); }
    void Seconds(float s) { w.RunSeconds(s, kFrame); }
    HudLinks& links() { return w->Service<HudLinks>(); }

    cf::test::TestWorld w;

private:
    cf::World::Scope scope_{w.world()};
};

}  // namespace game::test
