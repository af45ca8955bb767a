#pragma once
// What a hit hands to an online bot: where it landed, the surface it struck, how much it
// takes and who dealt it. Blasts, rammings and the match's death penalty carry no team.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

namespace game {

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

}  // namespace game
