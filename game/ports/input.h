#pragma once
// The on-screen joystick kit as the game reads it: axes and buttons by name.
// A stand-in for the engine's input kit until it is merged; it keeps the same reading
// rules: a press or release is latched until the next physics step has seen it, and
// separately until the next frame step has seen it, so a tap between two frames reaches
// both the per-frame and the physics reading once.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace game {

class Joystick : public cf::WorldService {
public:
    explicit Joystick(cf::World& world) : world_(world) {}

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // Input sources (touch, scripts, tests) write here.
    void SetAxis(std::string_view name, float value);
    void SetButton(std::string_view name, bool held);
    void Press(std::string_view name) { SetButton(name, true); }
    void Release(std::string_view name) { SetButton(name, false); }
    void ReleaseAll();

    void OnPhysicsStep(float) override;
    void OnFrameUpdate() override;

private:
    struct Button {
        bool held = false;
        std::uint32_t presses = 0, releases = 0;
        std::uint32_t physicsPresses = 0, physicsReleases = 0;  // seen by the last physics step
        std::uint32_t framePresses = 0, frameReleases = 0;      // seen by the last frame step
    };
    const Button* Find(std::string_view name) const;

    cf::World& world_;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
};

inline Joystick& Input(cf::World& world) { return world.Service<Joystick>(); }

}  // namespace game
