#include "game/bots/enemy.h"

#include <cmath>

#include "game/core/name_library_system.h"

namespace game {

void EnemyBase::Describe(cf::TypeBuilder<EnemyBase>& t) {
    CF_FIELD(t, hp);
    CF_PROPERTY(t, MoveSpeed, float);
    CF_PROPERTY(t, RunSpeed, float);
    CF_PROPERTY(t, Bullets, float);
    CF_PROPERTY(t, PatrolDistance, float);
    CF_PROPERTY(t, AttackDistance, float);
    CF_PROPERTY(t, FindPlayerDistance, float);
    CF_PROPERTY(t, AttackMoveDiatance, float);
}

void Enemy::OnStart() {
    if (world().activeScene() == "MainScene_Offline") {
        isWait = false;
        if (auto* names = NameLibrarySystem::Instance()) enemyName = names->GetNameBySystemLanguage();
        m_state = EnemyState::Move;
    }
    MoveSpeed(3.5f);
    RunSpeed(8);
    hp = 100;
    Bullets(6);
    PatrolDistance(5);
    AttackDistance(30);
    FindPlayerDistance(60);
    AttackMoveDiatance(15);
}

void Enemy::EquipArmour() {
    if (!Armour) return;
    Armour->SetActive(true);
    if (cf::GameObject* first = Armour->child(0)) first->SetActive(true);
    DropAR = true;
    arHp = kArmourPoints;
}

void Enemy::UnEquipArmour() {
    if (Armour) Armour->SetActive(false);
}

void Enemy::EquipHelmet() {
    if (!Helmet) return;
    Helmet->SetActive(true);
    if (cf::GameObject* first = Helmet->child(0)) first->SetActive(true);
    DropHl = true;
    hlHp = kHelmetPoints;
}

void Enemy::UnEquipHelmet() {
    if (Helmet) Helmet->SetActive(false);
}

void Enemy::TakeDamage(float damage) {
    if (!std::isfinite(damage) || damage < 0) return;
    if (!IsEquipArmour()) {
        hp -= damage;
    } else if (damage <= arHp) {
        arHp -= damage;
    } else {
        // What the armour cannot hold is lost with it.
        arHp = 0;
        UnEquipArmour();
    }
    if (hp <= 0) m_state = EnemyState::Death;
}

void Enemy::Describe(cf::TypeBuilder<Enemy>& t) {
    t.Base<EnemyBase>();
    CF_FIELD(t, enemyID);
    CF_FIELD(t, ownWeapon);
    CF_FIELD(t, Armour);
    CF_FIELD(t, Helmet);
    CF_FIELD(t, hurtTarget);
    CF_FIELD(t, enemyName);
    CF_FIELD(t, enemyWeapons);
    CF_FIELD(t, randomWeapon);
    CF_PROPERTY(t, ArHp, float);
    CF_PROPERTY(t, HlHp, float);
    CF_FIELD(t, DropAR);
    CF_FIELD(t, DropHl);
    CF_FIELD(t, isDeath);
    CF_FIELD(t, isWait);
    CF_FIELD(t, m_state);
    CF_METHOD(t, TakeDamage);
}

}  // namespace game
