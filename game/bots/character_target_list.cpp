/*
 * Keeps a character's targets in two lists without duplicates, plus one current enemy. Entries of
 * the attack list stay until they are removed or everything is cleared, while a recent attacker is
 * taken out by a timed step. The current enemy is forgotten through a countdown that
 * SetEnemyTarget starts and OnFrame runs down.
 */
#include "game/bots/character_target_list.h"

#include <algorithm>

namespace game {

namespace {
bool Holds(const std::vector<cf::Ref<cf::GameObject>>& list, const cf::GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const cf::Ref<cf::GameObject>& e) { return e.get() == o; });
}
void Remove(std::vector<cf::Ref<cf::GameObject>>& list, const cf::GameObject* o) {
    auto it = std::find_if(list.begin(), list.end(), [o](const cf::Ref<cf::GameObject>& e) { return e.get() == o; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

bool CharacterTargetList::HasAttackTarget(const cf::GameObject* target) const {
    return target && Holds(attackTargetList, target);
}

void CharacterTargetList::AddAttackTargetList(cf::GameObject* target) {
    if (!target || Holds(attackTargetList, target)) return;
    attackTargetList.emplace_back(target);
}

void CharacterTargetList::RemoveAttackTargerList(cf::GameObject* target) { Remove(attackTargetList, target); }

void CharacterTargetList::AddEnemyTargetList(cf::GameObject* target) {
    // An attacker already listed returns here, so a repeated hit neither adds an entry nor
    // restarts its removal time.
    if (!target || Holds(enemyTargetList, target)) return;
    enemyTargetList.emplace_back(target);
    if (gameObject().activeInHierarchy()) StartStep(RemoveEnemyTargerList(target));
}

cf::Step CharacterTargetList::RemoveEnemyTargerList(cf::Ref<cf::GameObject> target) {
    co_await cf::Wait(kRecentAttackerSeconds);
    // An attacker destroyed meanwhile has already become a dead entry; drop those too.
    std::erase_if(enemyTargetList,
                  [&target](const cf::Ref<cf::GameObject>& e) { return !e || e.get() == target.get(); });
}

void CharacterTargetList::SetEnemyTarget(cf::GameObject* EnemyTarget) {
    removeETargerTimer = kForgetAttackerSeconds;
    enemyTarget = EnemyTarget;
}

// The countdown can keep its old value, because OnFrame ignores it without an enemy and
// SetEnemyTarget sets it anew.
void CharacterTargetList::Clear() {
    attackTargetList.clear();
    enemyTargetList.clear();
    attackTarget = nullptr;
    enemyTarget = nullptr;
}

// The timer is tested before it is reduced. With 0.01 s left and a frame of 0.02 s, this frame
// takes it to -0.01 and the next one drops the enemy.
void CharacterTargetList::OnFrame() {
    if (!enemyTarget) return;
    if (removeETargerTimer <= 0) enemyTarget = nullptr;
    else removeETargerTimer -= world().time().deltaTime;
}

void CharacterTargetList::Describe(cf::TypeBuilder<CharacterTargetList>& t) {
    CF_FIELD(t, attackTargetList);
    CF_FIELD(t, enemyTargetList);
    CF_FIELD(t, enemyTarget);
    CF_FIELD(t, attackTarget);
    CF_FIELD(t, removeETargerTimer);
}

}  // namespace game
