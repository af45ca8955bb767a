// The crate of the dead: online made once by the master with the dead player's weapons and
// opened by a living player's touch only; offline filled with templates by the bots.
#include "engine/physics/collider.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "game/items/items.h"
#include "game/online/rpc_sender.h"
#include "game/player/death_crate.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// A player has the same view id on each client, so the id of the original finds its copy in
// another world. The wait covers the network delay, and the function throws on failure because it
// returns a reference and has no null to give back.
PlayerMoveControl& CopyOn(Room& room, PlayerWorld& on, PlayerMoveControl& original) {
    const auto id = original.roomView->ViewId();
    if (!room.StepUntil([&] { return on.net().FindView(id) != nullptr; })) throw std::runtime_error("no copy");
    room.Step();
    return *on.net().FindView(id)->GetComponent<PlayerMoveControl>();
}

// FindFirst serves as a walk over the whole world here: the callback returns false each time, so
// the search does not stop at the first crate.
std::vector<Box*> Crates(PlayerWorld& pw) {
    std::vector<Box*> out;
    pw.world().FindFirst([&](cf::GameObject& o) {
        if (auto* b = o.GetComponent<Box>()) out.push_back(b);
        return false;
    });
    return out;
}

TEST(DeathCrate, TheMasterMakesOneCrateWithTheSlotsThatHoldWeaponsAndALivingTouchOpensIt) {
    Room room;
    room.Join(room.b);
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& bob = static_cast<PlayerMoveControl&>(room.b.Landed());
    auto& bobOnA = CopyOn(room, room.a, bob);
    for (PlayerWorld* pw : {&room.a, &room.b}) {
        // Both clients get the same table, indexed by weapon id, with the crate's own template in
        // the last entry, 28. The ids between stay empty.
        auto& drops = pw->match().dropItem;
        drops.assign(29, {});
        drops[7] = {"GameProps/Weapons/Weapon07"};
        drops[20] = {"GameProps/Weapons/Weapon20"};
        drops[28] = {"GameProps/Props/DeathBox"};
    }
    // The ammunition is set on the master's copy of the dead player, because the request is
    // handled there. The crate is expected to carry this 60 and 25.
    bobOnA.weaponBulletCount = {60, 0, 0};
    bobOnA.realUseBullet = {25, 0, 0};
    room.In(room.b, [&] {
        // Too long, an id past the templates, then the real slots: only the last makes a crate.
        for (const auto& ids : {std::vector<std::int32_t>{7, 0, 20, 1, 1}, std::vector<std::int32_t>{999, 0, 0},
                                std::vector<std::int32_t>{7, 0, 20}})
            RPCSender::CallRPC<&PlayerMoveControl::PlayerDropItem>(bob.View(), bob, RpcTargets::MasterClient, ids,
                                                                   glm::vec3(0));
        // A second crate request from the same player is refused.
        RPCSender::CallRPC<&PlayerMoveControl::PlayerDropItem>(bob.View(), bob, RpcTargets::MasterClient,
                                                               std::vector<std::int32_t>{7, 0, 0}, glm::vec3(0));
    });
    // Looks at the other client's world, where the crate and its contents arrive over the network.
    // Waiting for the contents too avoids reading a crate that is still empty.
    ASSERT_TRUE(room.StepUntil([&] {
        auto on = Crates(room.b);
        return on.size() == 1 && on[0]->SaveItem.size() == 2;
    }));
    // Gives a second crate, had one been made, time to show up before the count.
    room.Step(10);
    for (PlayerWorld* pw : {&room.a, &room.b}) {
        auto crates = Crates(*pw);
        ASSERT_EQ(crates.size(), 1u);
        EXPECT_EQ(crates[0]->SaveItem, (std::vector<std::string>{"GameProps/Weapons/Weapon07", "GameProps/Weapons/Weapon20"}));
        EXPECT_EQ(crates[0]->weaponBulletCount[0], 60);
        EXPECT_EQ(crates[0]->realUseBullet[0], 25);
    }
    Box& crate = *Crates(room.a)[0];
    // The dead owner's body does not open it; a living player does, on the master.
    room.In(room.a, [&] {
        // The trigger is a child of the player's body, which is how the touch is traced to a
        // player. OnTriggerEnter is called by hand, so neither object needs to overlap the crate.
        auto& trigger = room.a.world().CreateObject("PlayerTrigger", &bobOnA.gameObject());
        trigger.SetTag("PlayerTrigger");
        // The flag is set on the master's copy, since it is the master that decides whether the
        // touch counts.
        bobOnA.isDeath = true;
        crate.OnTriggerEnter(trigger.AddComponent<cf::SphereCollider>());
        EXPECT_TRUE(Crates(room.a).size() == 1);
        auto& mine = room.a.world().CreateObject("PlayerTrigger", &alice.gameObject());
        mine.SetTag("PlayerTrigger");
        crate.OnTriggerEnter(mine.AddComponent<cf::SphereCollider>());
    });
    // Weapon 7 comes out tagged Weapon and weapon 20 tagged MeleeWeapon, so one object of each is
    // expected from the two stored names.
    ASSERT_TRUE(room.StepUntil([&] { return Crates(room.b).empty() && room.b.world().FindAllWithTag("Weapon").size() == 1; }));
    const auto guns = room.b.world().FindAllWithTag("Weapon");
    const auto* gun = guns[0]->GetComponent<WeaponData>();
    // The ammunition may reach this client later than the gun itself, hence another wait and not a
    // plain check.
    EXPECT_TRUE(room.StepUntil([&] { return gun->bulletCount == 60 && gun->realUseBullet == 25; }));
    EXPECT_EQ(room.b.world().FindAllWithTag("MeleeWeapon").size(), 1u);
}

// A dead master's client leaves the room 2 s after the death when nobody is left to watch,
// so it never sees its crate opened; the crate stays in the room, and the player who becomes
// the master opens it for the room.
TEST(DeathCrate, TheCrateOfAMasterWhoLeftIsOpenedByTheNextMaster) {
    Room room;
    room.Join(room.b);
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& bob = static_cast<PlayerMoveControl&>(room.b.Landed());
    // The copy is not used, but the wait is needed: the other client should know the player before
    // that player's crate is asked for.
    CopyOn(room, room.b, alice);
    for (PlayerWorld* pw : {&room.a, &room.b}) {
        auto& drops = pw->match().dropItem;
        drops.assign(29, {});
        drops[7] = {"GameProps/Weapons/Weapon07"};
        drops[28] = {"GameProps/Props/DeathBox"};
    }
    room.In(room.a, [&] {
        // The sender is the master itself, so the request is handled on its own client. One real
        // id and two empty slots make a crate with one entry.
        RPCSender::CallRPC<&PlayerMoveControl::PlayerDropItem>(alice.View(), alice, RpcTargets::MasterClient,
                                                               std::vector<std::int32_t>{7, 0, 0}, glm::vec3(0));
    });
    // The crate must be complete on the remaining client before the master goes, as its contents
    // could not be sent afterwards.
    ASSERT_TRUE(room.StepUntil([&] {
        auto on = Crates(room.b);
        return on.size() == 1 && on[0]->SaveItem.size() == 1;
    }));
    room.a.net().client().Disconnect();
    // The touch has to wait for the change of master, because a touch on a client that is not the
    // master would not open the crate.
    ASSERT_TRUE(room.StepUntil([&] { return room.b.net().IsMasterClient(); }));
    room.In(room.b, [&] {
        auto& mine = room.b.world().CreateObject("PlayerTrigger", &bob.gameObject());
        mine.SetTag("PlayerTrigger");
        Crates(room.b)[0]->OnTriggerEnter(mine.AddComponent<cf::SphereCollider>());
    });
    room.Step(5);
    EXPECT_TRUE(Crates(room.b).empty());
    EXPECT_EQ(room.b.world().FindAllWithTag("Weapon").size(), 1u);
}

// Offline there is no request and no master: the crate is placed directly, filled by message, and
// opened by a bare tagged trigger that belongs to no player.
TEST(DeathCrate, OfflineTheCrateLetsItsTemplatesOutAtItsSpotsOnceAndHoldsNoMoreThanItsSpots) {
    PlayerWorld pw(Mode::Offline);
    cf::World& w = pw.world();
    cf::World::Scope scope(w);
    cf::GameObject& obj = w.Instantiate("GameProps/Props/DeathBoxOffline", glm::vec3(8, 30, 0), glm::quat(1, 0, 0, 0));
    Box& crate = *obj.GetComponent<Box>();
    ASSERT_EQ(crate.Pos.size(), 6u);
    // The bots fill it by name.
    for (int i = 0; i < 8; ++i) {
        const cf::Value item{std::string(i % 2 ? "GameProps/Props/Armour" : "GameProps/Weapons/Weapon07")};
        obj.SendMessage("SetAIDropItemToBox", std::span<const cf::Value>(&item, 1));
    }
    EXPECT_EQ(crate.SaveItem_Offline.size(), 6u) << "entries past the spots are dropped";
    // The look is checked after a frame and not straight after creation, so that the crate has had
    // its first update.
    pw.Step();
    // Its look takes the outline, keeping its texture.
    auto* model = obj.FindDescendant("Model")->GetComponent<cf::MeshRenderer>();
    EXPECT_EQ(model->material()->shader(), w.Service<cf::RenderService>().FindShader(kOutlineShader));
    EXPECT_EQ(crate.s_BeattackShader, model->material()->shader());

    auto& trigger = w.CreateObject("PlayerTrigger");
    trigger.SetTag("PlayerTrigger");
    auto& collider = trigger.AddComponent<cf::SphereCollider>();
    // Counted beforehand, so that weapons or armour already lying in the scene do not upset the
    // result.
    const std::size_t guns = w.FindAllWithTag("Weapon").size(), vests = w.FindAllWithTag("Armour").size();
    crate.OnTriggerEnter(collider);
    // The crate still exists at the second touch, so it must remember that it was opened. Without
    // that, six weapons would be found and not three.
    crate.OnTriggerEnter(collider);
    EXPECT_EQ(w.FindAllWithTag("Weapon").size(), guns + 3);
    EXPECT_EQ(w.FindAllWithTag("Armour").size(), vests + 3);
    bool atFirstSpot = false;
    // The order of the tag search is not relied on: it is enough that one of the guns lies within
    // a centimetre of spot 0.
    for (cf::GameObject* gun : w.FindAllWithTag("Weapon"))
        atFirstSpot = atFirstSpot || glm::distance(gun->transform().position(), crate.Pos[0]->transform().position()) < 0.01f;
    EXPECT_TRUE(atFirstSpot) << "entry 0 comes out at spot 0";
    pw.Step();
    EXPECT_EQ(w.Find("DeathBoxOffline"), nullptr);
}

}  // namespace
}  // namespace game::test
