#pragma once
// The supply-drop crate and its map marker. The crate falls from where the controller
// created it to its landing point, swaps its parachute for its landing effect, and the
// first player whose trigger touches it after landing releases two weapons and a pair of
// props around it; the crate then goes. Online the master's copy alone decides the opening.

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

// The marker on the map over the latest crate, at a fixed height.
class ParadropCanvas : public cf::Component, public cf::SingleInstance<ParadropCanvas> {
public:
    static constexpr float kHeight = 240;

    cf::Ref<cf::GameObject> target;  // the crate it follows

    void OnCreate();
    void OnFrame();
    static void Describe(cf::TypeBuilder<ParadropCanvas>& t);
};

// What both crates share.
class SupplyCrate : public cf::Component {
public:
    float dropSpeed = 10;                         // world units per second
    std::vector<cf::TemplateRef> weapons;         // one drawn per weapon slot
    std::vector<cf::TemplateRef> props;           // entries 1 to 4 come out in pairs
    std::vector<cf::Ref<cf::GameObject>> weaponsPos;  // 0, 1 the weapons; 3 to 6 the props
    cf::Ref<cf::GameObject> moveTo;               // the landing point; unset counts as landed

    void OnStart();
    static void Describe(cf::TypeBuilder<SupplyCrate>& t);

protected:
    SupplyCrate() = default;
    // Moves the crate on while it falls; false once it stands at its point (or has none).
    bool Fall();
    bool Falling() const;
    void ShowLanded();
    // The contents, in order: weapon slots 0 and 1, then one pair of props.
    struct Drop {
        const cf::TemplateRef* item;
        std::size_t spot;
        bool weapon;
    };
    std::vector<Drop> DrawContents();
    glm::vec3 SpotPosition(std::size_t spot) const;
    // The first contact after landing opens it; a second contact in the same step finds it
    // opened and does nothing.
    bool opened_ = false;
};

class Paradrop : public SupplyCrate {
public:
    bool particleActive = false;  // the landing switch has been made

    void OnFrame();
    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<Paradrop>& t);
};

class ParadropOffline : public SupplyCrate {
public:
    void OnFrame();
    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<ParadropOffline>& t) { t.Base<SupplyCrate>(); }
};

}  // namespace game
