#include "game/match/loot.h"

#include "game/online/net.h"

namespace game {

namespace {
// A template's name is the last part of its path.
std::string TemplateName(const cf::TemplateRef& item) {
    const auto slash = item.path.rfind('/');
    return slash == std::string::npos ? item.path : item.path.substr(slash + 1);
}
}  // namespace

void ItemSpawner::OnStart() {
    const std::string& scene = world().activeScene();
    if (scene != "MainScene" && scene != "MainScene_Offline") return;
    const float delay = world().random().Range(kMinDelay, kMaxDelay);
    if (isRandomCreateItem)
        CallLater<&ItemSpawner::RandomSwawnItem>(delay);
    else
        CallLater<&ItemSpawner::SpawnItem>(delay);
}

void ItemSpawner::SpawnItem() { Create(itemObj); }

void ItemSpawner::RandomSwawnItem() {
    const auto i = world().random().Range(0, static_cast<std::int32_t>(itemObjs.size()));
    Create(i < static_cast<std::int32_t>(itemObjs.size()) ? itemObjs[static_cast<std::size_t>(i)] : cf::TemplateRef{});
}

void ItemSpawner::Create(const cf::TemplateRef& item) {
    const glm::vec3 at = transform().position();
    const glm::quat turn = transform().rotation();
    auto& net = Net(world());
    if (item.empty()) {
        world().Log("items").warn("spawn point {} has no item template", gameObject().name());
    } else if (!net.InRoom()) {
        world().Instantiate(item.path, at, turn);
    } else if (net.IsMasterClient()) {
        // The room's, with an id from the room's range: a match scene holds more spawn points
        // than a player has view ids, and the item outlives the master that made it.
        net.Instantiate(resourcesPath + TemplateName(item), at, turn, true);
    }
    world().Destroy(gameObject());
}

void ItemSpawner::Describe(cf::TypeBuilder<ItemSpawner>& t) {
    CF_FIELD(t, resourcesPath);
    CF_FIELD(t, itemObj);
    CF_FIELD(t, isRandomCreateItem);
    CF_FIELD(t, itemObjs);
    CF_METHOD(t, SpawnItem);
    CF_METHOD(t, RandomSwawnItem);
}

}  // namespace game
