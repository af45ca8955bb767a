#pragma once
// The drivable car and tank of an online match, as far as shots reach them: their health,
// lowered by hits on the hitting client and mirrored to every copy, the danger notice of a
// local driver at low health, and the explosion when the health is gone.

#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/online/net.h"

namespace game {

class PlayerMoveControl;

// What the car and the tank share; not a scene component by itself.
class VehicleHealth : public cf::Component {
public:
    static constexpr float kDangerHealth = 50;

    cf::Ref<cf::GameObject> playerPos;  // where the driver is put when the vehicle is gone
    cf::TemplateRef BombObj;            // the explosion where the vehicle is destroyed
    cf::Ref<cf::Rigidbody> rb;
    cf::Ref<NetworkView> view;

    // The local player drives this vehicle (or stands at it); set by the driving side.
    virtual bool DrivenHere() const { return false; }

    static void Describe(cf::TypeBuilder<VehicleHealth>& t);

protected:
    // After one hit has lowered the health to `left` on this client: sent to every copy,
    // the notice for a local driver.
    template <auto UpdateHP, class V>
    void Hit(V& self, float left, float damage);
    // A copy's health from the wire; a value above what this copy holds is dropped.
    bool AcceptHealth(float current, float HP) const;
    void Destroyed(float carSpeed);
    void LookUp();
};

class CarControll : public VehicleHealth {
public:
    float carMaxHP = 100;
    float carSpeed = 0;
    float carHP = 0;
    bool drived = false;

    float CarHP() const { return carHP; }
    void CarHP(float value);
    void takeCarDamage(float damage);
    // Remote-call receiver.
    void UpdateHP(float HP);

    void OnStart();
    static void Describe(cf::TypeBuilder<CarControll>& t);
};

class TankControl : public VehicleHealth {
public:
    float tankMaxHp = 100;
    float tankHp = 0;
    bool drived = false;

    float TankHp() const { return tankHp; }
    void TankHp(float value);
    void takeTankDamage(float damage);
    void UpdateHP(float HP);

    void OnStart();
    static void Describe(cf::TypeBuilder<TankControl>& t);
};

}  // namespace game
