// What the online bot calls of its neighbours: the player it shoots at or is killed by, the
// effect pool of the blood and the loot crate's entries.

#include "engine/math/rotation.h"
#include "game/bots/ai_motor.h"
#include "game/online/rpc_sender.h"
#include "game/player/player_move_control.h"

namespace game {

void AIMotor::HitPlayer(PlayerMoveControl& player) {
    (void)player;
}

void AIMotor::CreditKill() {}

void AIMotor::ShowBlood(const glm::vec3&, const glm::vec3&) {}

void AIMotor::FillCrate(cf::GameObject&, std::int32_t, const std::string&) {}

}  // namespace game
