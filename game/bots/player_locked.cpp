/*
 * Keeps a first-come list of the bots that hold the player as their target. Enemy::Move asks
 * through AddLockedEnemy and then tests IsLocked to choose between chasing and fleeing, and a bot
 * that loses sight gives its place back. Order matters to the bots: Enemy::Run checks whether it
 * stands last, and Enemy::AttackAI goes for the first.
 */
#include "game/bots/player_locked.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/bots/enemy.h"

namespace game {

namespace {

auto Holding(const cf::GameObject& o) {
    return [&o](const cf::Ref<cf::GameObject>& r) { return r.get() == &o; };
}

}  // namespace

void PlayerLocked::OnStart() {
    for (cf::GameObject* o : world().FindAllWithTag("Enemy")) Enemys.emplace_back(o);
}

bool PlayerLocked::IsLocked(const cf::GameObject& enemy) const {
    return std::any_of(LockedEnemys.begin(), LockedEnemys.end(), Holding(enemy));
}

void PlayerLocked::AddLockedEnemy(cf::GameObject& enemy) {
    auto* bot = enemy.GetComponent<Enemy>();
    // Full only at equality: bots ask from their patrol alone, and nothing else adds.
    if (static_cast<std::int32_t>(LockedEnemys.size()) == maxLockByEnemy) {
        // SetEscapePath itself sets the Escape state, so a bot already in flight keeps its flight
        // point.
        if (bot && bot->m_state != EnemyState::Escape) bot->SetEscapePath();
        return;
    }
    // A second entry would take two places, yet the erase drops both and lowers LockedByEnemy by
    // one.
    if (IsLocked(enemy)) return;
    LockedEnemys.emplace_back(&enemy);
    if (bot) bot->isSendMsg = true;
    ++LockedByEnemy;
}

void PlayerLocked::RemoveLockedEnemy(cf::GameObject& enmey) {
    if (LockedEnemys.empty() || !IsLocked(enmey)) return;
    std::erase_if(LockedEnemys, Holding(enmey));
    if (auto* bot = enmey.GetComponent<Enemy>()) bot->isSendMsg = false;
    --LockedByEnemy;
}

void PlayerLocked::Forget(const cf::GameObject& enemy) {
    // Without this test a bot that held no place would still lower the count when it goes.
    if (!IsLocked(enemy)) return;
    std::erase_if(LockedEnemys, Holding(enemy));
    --LockedByEnemy;
}

void PlayerLocked::RemoveEnemy(cf::GameObject& go) { std::erase_if(Enemys, Holding(go)); }

void PlayerLocked::SendMessageToEnemys() {
    const glm::vec3 here = transform().position();
    for (const auto& o : Enemys) {
        auto* bot = o ? o->GetComponent<Enemy>() : nullptr;
        // The distance is measured here, as the bot's own m_PlayerDistance is only as fresh as its
        // last sample.
        if (bot && glm::distance(o->transform().position(), here) < bot->FindPlayerDistance()) o->SendMessage("SetEscapePath");
    }
}

void PlayerLocked::Describe(cf::TypeBuilder<PlayerLocked>& t) {
    CF_FIELD(t, Enemys);
    CF_FIELD(t, LockedEnemys);
    CF_FIELD(t, LockedByEnemy);
    CF_FIELD(t, maxLockByEnemy);
    CF_METHOD(t, SendMessageToEnemys);
}

}  // namespace game
