#pragma once
// A ground-item spawn point of the match scenes: shortly after the scene starts it puts one
// item on the ground (online, the master creates it for the room) and removes itself.

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace game {

class ItemSpawner : public cf::Component {
public:
    static constexpr float kMinDelay = 4, kMaxDelay = 5;  // seconds after the scene's start

    std::string resourcesPath;  // prefix of the room's resource path; the template's name follows
    cf::TemplateRef itemObj;
    bool isRandomCreateItem = false;
    std::vector<cf::TemplateRef> itemObjs;

    void OnStart();
    void SpawnItem();
    void RandomSwawnItem();
    static void Describe(cf::TypeBuilder<ItemSpawner>& t);

private:
    void Create(const cf::TemplateRef& item);
};

}  // namespace game
