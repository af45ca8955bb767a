/*
 * Holds named axes and buttons that a source sets and the game reads. Buttons count their presses
 * and releases, and frames and physics steps each remember the counts they last saw. A difference
 * means a new press or release, so the two kinds of reader do not use up each other's events.
 */
#include "game/ports/input.h"

#include <algorithm>
#include <cmath>

namespace game {

float Joystick::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

const Joystick::Button* Joystick::Find(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool Joystick::GetButton(std::string_view name) const {
    const Button* b = Find(name);
    return b && b->held;
}

bool Joystick::GetButtonDown(std::string_view name) const {
    const Button* b = Find(name);
    if (!b) return false;
    // With 4 presses counted and 3 seen by frames, frame code gets true until OnFrameUpdate copies
    // the count. Several presses in between read as one.
    return b->presses != (world_.time().inPhysicsStep ? b->physicsPresses : b->framePresses);
}

bool Joystick::GetButtonUp(std::string_view name) const {
    const Button* b = Find(name);
    if (!b) return false;
    return b->releases != (world_.time().inPhysicsStep ? b->physicsReleases : b->frameReleases);
}

void Joystick::SetAxis(std::string_view name, float value) {
    // A stick never reports more than full deflection, and a broken source must not
    // push a NaN into the movement.
    if (!std::isfinite(value)) value = 0;
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), 0.0f).first;
    it->second = std::clamp(value, -1.0f, 1.0f);
}

void Joystick::SetButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    // Repeating the same state must not count, or holding a button would look like new presses.
    if (b.held == held) return;
    b.held = held;
    if (held) ++b.presses;
    else ++b.releases;
}

void Joystick::ReleaseAll() {
    for (auto& [name, b] : buttons_)
        if (b.held) {
            b.held = false;
            // Counted like a normal release, so GetButtonUp still reports it.
            ++b.releases;
        }
    for (auto& [name, v] : axes_) v = 0;
}

// Has to follow the step's readers, otherwise they would find the counts already equal.
void Joystick::OnPhysicsStep(float) {
    for (auto& [name, b] : buttons_) {
        b.physicsPresses = b.presses;
        b.physicsReleases = b.releases;
    }
}

void Joystick::OnFrameUpdate() {
    for (auto& [name, b] : buttons_) {
        b.framePresses = b.presses;
        b.frameReleases = b.releases;
    }
}

}  // namespace game
