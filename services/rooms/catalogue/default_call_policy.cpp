// A few sample receivers so the server runs and its tests and benchmarks have something
// to call. The game's full receiver table is meant to replace this file.
#include "protocol/rooms/call_policy.h"

namespace cf::rooms {

CallPolicy DefaultCallPolicy() {
    using namespace arg;
    CallPolicy p;
    p.Template("PlayerPrefab/Soldier", {"player", "helmet"})
        .Template("EnemyPrefabs/Raider", {"bot"})
        .Template("GameProps/Weapons/Pistol", {"ground_item"})
        .Template("GameProps/Props/Medkit", {"ground_item"})
        .SceneView(1, "match_controller");

    p.Receiver("player", "Init", SenderRule::Owner, {String(64)})
        .Receiver("player", "TakeDamage", SenderRule::Any, {Float().NonNegative(), String(64)})
        .Receiver("player", "UpdateHP", SenderRule::Owner, {Float(), Float(), Bool(), String(64)})
        .Receiver("player", "ChangeGunModel", SenderRule::Owner,
                  {IntArray().Length(3).Between(-1, 23), Int(0, 23), Int(0, 2)})
        .Receiver("player", "CreatSceneObject", SenderRule::Owner,
                  {TemplatePath({"ground_item"}), Vector(), Rotation()})
        .Receiver("player", "CreatSceneObject", SenderRule::Owner,
                  {TemplatePath({"ground_item"}), Vector(), Rotation(), Float().NonNegative(), Float().NonNegative()})
        .Receiver("helmet", "selectHelmet", SenderRule::Owner, {Int(-1, 5)})
        .Receiver("bot", "UpdateHP", SenderRule::Any, {Int()})
        .Receiver("ground_item", "DestroyThisThing", SenderRule::Any, {})
        .Receiver("match_controller", "SetAliveCount", SenderRule::Master, {Float()});
    return p;
}

}  // namespace cf::rooms
