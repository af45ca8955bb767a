#pragma once
// The crate a dead participant's things go into. Online every client keeps its entries in
// call order and the master releases them as ground items when a living player touches it;
// offline the crate holds the templates themselves and lets them out at a player's touch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"

namespace game {

class Box : public cf::Component {
public:
    std::vector<cf::Ref<cf::GameObject>> Pos;  // drop points, one per entry it can hold
    // Online contents: each item's resource path, with the bullets it carries and holds
    // loaded; -1 keeps the template's own bullets.
    std::vector<std::string> SaveItem;
    std::vector<float> weaponBulletCount, realUseBullet;
    std::vector<cf::TemplateRef> SaveItem_Offline;
    std::shared_ptr<cf::Shader> s_BeattackShader;  // the outline look, looked up once

    // Remote-call receiver; `index` is not read.
    void SetPlayerDropItemToBox(std::int32_t index, std::string name, float _weaponBulletCount, float _realUseBullet);
    // Offline: appends the item's template, named by its resource path; callable by name.
    void SetAIDropItemToBox(std::string item);
    void OnStart();
    void OnTriggerEnter(cf::Collider& other);
    static void Describe(cf::TypeBuilder<Box>& t);

private:
    void OpenOffline();
    bool opened_ = false;
};

}  // namespace game
