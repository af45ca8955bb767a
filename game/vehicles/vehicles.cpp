/*
 * Tracks car and tank health and turns its loss into a destroyed vehicle. A damage call lowers the
 * local value first, then Hit sends the remaining health to the copies, whose UpdateHP checks it,
 * stores it and calls Destroyed at zero or below. The remaining health is sent, not the damage, so
 * a repeated message does not subtract twice.
 */
#include "game/vehicles/vehicles.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"

namespace game {

// ---------------------------------------------------------------- what both share

void VehicleHealth::LookUp() {
    // References that are already set are kept; just the empty ones are looked up on this object.
    if (!view) view = GetComponent<NetworkView>();
    if (!rb) rb = GetComponent<cf::Rigidbody>();
}

template <auto UpdateHP, class V>
void VehicleHealth::Hit(V& self, float left, float damage) {
    world().Log("vehicles").info("{} hit for {}: {} health left", gameObject().name(), damage, left);
    RPCSender::CallRPC<UpdateHP>(view.get(), self, RpcTargets::All, left);
    // Exactly 50 already counts as danger, since just values above it return here.
    if (left > kDangerHealth) return;
    if (DrivenHere())
        if (auto* hud = MatchHudPanel::Instance()) hud->SetDangerOn();
    if (left == 0 && rb) rb->SetVelocity(glm::vec3(0));
}

bool VehicleHealth::AcceptHealth(float current, float HP) const {
    // Hits only ever lower the health; a copy that is told more keeps what it has.
    return std::isfinite(HP) && HP <= current;
}

void VehicleHealth::Destroyed(float carSpeed) {
    world().Log("vehicles").info("{} is destroyed", gameObject().name());
    cf::Network& net = Net(world());
    // In a room the copy that is in charge removes the object through the network; without a room
    // it is removed directly.
    if (view && view->IsMine() && net.InRoom()) net.Destroy(gameObject());
    else if (!net.InRoom()) world().Destroy(gameObject());
    if (BombObj.empty() || !world().HasTemplate(BombObj.path)) return;
    // Created through the world and not the network, so it is local to the copy running this. In
    // glm the first quaternion argument is w, so this is no rotation.
    cf::GameObject& bomb = world().Instantiate(BombObj.path, transform().position(), glm::quat(1, 0, 0, 0));
    // The fast car's blast reaches a little further.
    if (carSpeed == 25)
        if (auto* sphere = bomb.GetComponent<cf::SphereCollider>()) sphere->SetRadius(4);
}

void VehicleHealth::Describe(cf::TypeBuilder<VehicleHealth>& t) {
    CF_FIELD(t, playerPos);
    CF_FIELD(t, BombObj);
    CF_FIELD(t, rb);
}

// ---------------------------------------------------------------- the car

void CarControll::OnStart() {
    LookUp();
    carHP = carMaxHP;
}

void CarControll::CarHP(float value) { carHP = value; }

void CarControll::takeCarDamage(float damage) {
    // With 100 health and 30 damage this stores 70 and sends 70: a copy at 100 follows, one
    // already at 60 ignores it.
    CarHP(carHP - damage);
    Hit<&CarControll::UpdateHP>(*this, carHP, damage);
}

void CarControll::UpdateHP(float HP) {
    if (!AcceptHealth(carHP, HP)) return;
    CarHP(HP);
    if (carHP <= 0) Destroyed(carSpeed);
}

void CarControll::Describe(cf::TypeBuilder<CarControll>& t) {
    t.Base<VehicleHealth>();
    CF_FIELD(t, carMaxHP);
    CF_FIELD(t, carSpeed);
    CF_PROPERTY(t, CarHP, float);
    CF_FIELD(t, drived);
    CF_METHOD(t, takeCarDamage);
    GAME_RPC_RECEIVER(t, CarControll, UpdateHP);
}

// ---------------------------------------------------------------- the tank

void TankControl::OnStart() {
    LookUp();
    tankHp = tankMaxHp;
}

void TankControl::TankHp(float value) { tankHp = value; }

void TankControl::takeTankDamage(float damage) {
    TankHp(tankHp - damage);
    Hit<&TankControl::UpdateHP>(*this, tankHp, damage);
}

void TankControl::UpdateHP(float HP) {
    if (!AcceptHealth(tankHp, HP)) return;
    TankHp(HP);
    // The tank passes 0 as speed, so its explosion keeps the template's own radius.
    if (tankHp <= 0) Destroyed(0);
}

void TankControl::Describe(cf::TypeBuilder<TankControl>& t) {
    t.Base<VehicleHealth>();
    CF_FIELD(t, tankMaxHp);
    CF_PROPERTY(t, TankHp, float);
    CF_FIELD(t, drived);
    CF_METHOD(t, takeTankDamage);
    GAME_RPC_RECEIVER(t, TankControl, UpdateHP);
}

}  // namespace game
