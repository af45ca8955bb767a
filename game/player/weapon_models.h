#pragma once
// The weapon models and what plays on them: the holder of the guns slung on the back and
// its arrangement of two of them, the draw and holster states of the body's animator, and
// the effects one shot shows on the model in hand (muzzle flash, smoke, sparks, tracers and
// the arrow that flies off and comes back).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace cf {
// A table from child name to local position: a JSON object of [x, y, z] values.
template <>
struct FieldCodec<std::map<std::string, glm::vec3>> {
    static std::string Read(const nlohmann::json& j, std::map<std::string, glm::vec3>& out, LoadContext& ctx);
    static nlohmann::json Write(const std::map<std::string, glm::vec3>& v);
};
}  // namespace cf

namespace game {

// On the object that holds the back models (the parent of `BackWapons`[0]).
class SetWeaponPos : public cf::Component {
public:
    // The offset of the second of two slung guns from its recorded place, in local units.
    static constexpr glm::vec3 kSecondGunOffset{0.4f, 0.14f, -0.3f};

    std::vector<cf::Ref<cf::GameObject>> activeObj;  // slung models in their arranged order
    std::map<std::string, glm::vec3> WeaponPos;      // each child's recorded local position
    // The model that stands for no weapon (the player's `BackWapons`[0]): never counted.
    cf::Ref<cf::GameObject> noWeapon;

    // Arranges the slung guns: two of them side by side, any other count left where it is.
    void UpdateBackGun();

    void OnStart();
    static void Describe(cf::TypeBuilder<SetWeaponPos>& t);

private:
    bool recorded_ = false;
    void Record();
};

// The draw and holster states of layer 3, played by name as the weapon type changes.
class changegun : public cf::StateBehaviour {
public:
    std::int32_t a = 0;  // the "WeaponType_int" value last acted upon

    void OnStateEnter(cf::Animator& animator, const cf::AnimatorStateInfo&, int) override;
    void OnStateUpdate(cf::Animator& animator, const cf::AnimatorStateInfo&, int) override;
};
// Makes the behaviour known to the world's animators by its name.
void RegisterWeaponBehaviours(cf::World& world);

// The effects of one shot on a weapon model.
class ComPonentControl : public cf::Component {
public:
    // The model's effect settings, in the order the content gives them.
    struct components {
        bool useMuzzleflash = false;
        cf::Ref<cf::GameObject> sideMuzzle, topMuzzle, frontMuzzle;  // each with a sprite renderer
        std::vector<cf::AssetRef<cf::SpriteAsset>> muzzleflashSideSprites;
        bool useLightFlash = false;
        cf::Ref<cf::Light> lightFlash;
        bool playSmoke = false;
        cf::Ref<cf::ParticleSystem> smokeParticles;
        bool playSparks = false;
        cf::Ref<cf::ParticleSystem> sparkParticles;
        bool playTracers = false;
        cf::Ref<cf::ParticleSystem> bulletTracerParticles;
        cf::Ref<cf::GameObject> weaponTrail;
        bool useArrowMesh = false;
        bool shootArrow = false;
        cf::Ref<cf::GameObject> Arrow;
        glm::vec3 InitPos{0};
        float ArrowSpeed = 2;
    };

    bool haveAimPoint = false;
    cf::Ref<cf::GameObject> AimPointTr;  // where a fitted scope sits
    cf::Ref<cf::GameObject> curAimPoint;
    components Components;

    // Starts one shot's effects; a hidden model shows none.
    void SetIE();
    cf::Step MuzzleFlash();

    void OnCreate();
    void OnFrame();
    static void Describe(cf::TypeBuilder<ComPonentControl>& t);

private:
    void SpritesOn(bool on);
};

}  // namespace game

namespace cf {
template <>
struct FieldCodec<game::ComPonentControl::components> {
    static std::string Read(const nlohmann::json& j, game::ComPonentControl::components& out, LoadContext& ctx);
    static nlohmann::json Write(const game::ComPonentControl::components& v);
};
}  // namespace cf
