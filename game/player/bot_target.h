#pragma once
// What a player's shot, blow or rocket and an airstrike need of the bot they strike, and
// what a paratrooper needs of the bot it becomes. The bots implement these on their
// components and link the player; the player reaches a bot only through them, so the two
// libraries link one way.
//
// A bot component found on the struck object answers `GetComponent<BotTarget>()` (online)
// or `GetComponent<BotTargetOffline>()` (offline).

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

namespace cf {
class GameObject;
}

namespace game {

// What a hit hands to an online bot: where it landed, the surface it struck, how much it
// takes and who dealt it. Blasts, rammings and the match's death penalty carry no team.
struct DamagePackage {
    glm::vec3 Position{0};
    glm::vec3 Direction{0};  // carried along; the bot does not read it
    glm::vec3 Normal{0};     // the blood faces along it; every copy gets it as the hit direction
    std::int32_t Damage = 0;
    std::string ID;          // the attacker's name: a player's `playerName` or a bot's `AIID`
    std::string Team;        // "Player", "AI", or empty for none
};

inline constexpr const char* kTeamPlayer = "Player";
inline constexpr const char* kTeamAI = "AI";

// The online bot: its health, its display name, the entry of every hit and its arming.
class BotTarget {
public:
    virtual ~BotTarget() = default;
    virtual std::int32_t Health() const = 0;
    // The name the bot goes by in the match, or its object's name while it has none.
    virtual const std::string& ShownName() const = 0;
    virtual void OnHit(DamagePackage dp) = 0;
    // Arms a bot just made: `IsDownCreate` for one that comes down by parachute.
    virtual void SetWeaponOnActive(bool IsDownCreate) = 0;
};

// The offline bot: its health and helmet, the last thing that hurt it, and its hits.
class BotTargetOffline {
public:
    virtual ~BotTargetOffline() = default;
    virtual float Health() const = 0;
    virtual const std::string& ShownName() const = 0;
    // Whatever damages the bot writes itself here first.
    virtual void HurtBy(cf::GameObject& attacker) = 0;
    virtual void TakeDamage(float damage) = 0;
    virtual bool IsEquipHelmet() const = 0;
    virtual float HlHp() const = 0;
    virtual void HlHp(float v) = 0;
    virtual void UnEquipHelmet() = 0;
};

}  // namespace game
