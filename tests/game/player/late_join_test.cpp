// What a client that joins the room after another player has started finds: the items that
// player took from the scene's ground are gone, and the player's copy is alive.
#include "engine/network/network.h"
#include "game/items/items.h"
#include "game/online/rpc_catalogue.h"
#include "game/online/rpc_sender.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

using rpc::kFirstSceneItemViewId;

// A ground item as a scene's content lays it: the same object with the same fixed view id in
// every client's scene.
cf::GameObject& LayItem(PlayerWorld& pw, std::int32_t viewId) {
    cf::World::Scope scope(pw.world());
    auto& item = pw.world().Instantiate("GameProps/Weapons/Weapon04", glm::vec3(3, 0.2f, 3), glm::quat(1, 0, 0, 0));
    auto* view = item.GetComponent<NetworkView>();
    view->viewId = viewId;
    view->OnCreate();  // registers it under its id, as a scene's load does
    return item;
}

TEST(LateJoin, AClientJoiningAfterAPickupFindsTheItemGoneAndTheEarlierPlayerAlive) {
    Room room;
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    ASSERT_EQ(alice.Hp, 100);
    cf::GameObject& taken = LayItem(room.a, kFirstSceneItemViewId);
    LayItem(room.a, kFirstSceneItemViewId + 1);
    cf::Ref<cf::GameObject> takenOnB(&LayItem(room.b, kFirstSceneItemViewId));
    cf::Ref<cf::GameObject> keptOnB(&LayItem(room.b, kFirstSceneItemViewId + 1));
    room.In(room.a, [&] {
        auto* data = taken.GetComponent<NetItemData>();
        RPCSender::CallRPC<&NetItemData::DestroyThisThing>(taken.GetComponent<NetworkView>(), *data, RpcTargets::All);
    });
    room.Step(5);

    room.Join(room.b);
    const auto id = alice.roomView->ViewId();
    ASSERT_TRUE(room.StepUntil([&] { return room.b.net().FindView(id) != nullptr && !takenOnB; }))
        << "the master's removal of a scene item reaches a client that joins afterwards";
    room.Step(5);
    EXPECT_TRUE(keptOnB) << "only the taken item goes";
    const auto* copy = room.b.net().FindView(id)->GetComponent<PlayerMoveControl>();
    EXPECT_EQ(copy->Hp, 100) << "the owner's maximum health reached only the clients present";
    EXPECT_FALSE(copy->isDeath);
}

}  // namespace
}  // namespace game::test
