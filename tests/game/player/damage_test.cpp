// Hits on the player: the shield, armour, helmet and health in that order, poison, the
// health message of the owner's copy, and death on every copy with its kill credit.
#include <cmath>

#include "engine/host/host.h"
#include "game/online/rpc_catalogue.h"
#include "game/player/player_calls.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// Worn-equipment models and the two shield models (weapon id 23), added to the body.
void Equip(PlayerCore& p) {
    cf::World& w = p.world();
    cf::World::Scope scope(w);
    auto& armour = w.CreateObject("Armour", &p.gameObject());
    auto& helmetParent = w.CreateObject("Head", &p.gameObject());
    // The helmet hangs under a head object, while the armour hangs directly on the body.
    auto& helmet = w.CreateObject("Helmet", &helmetParent);
    armour.SetActive(false);
    helmet.SetActive(false);
    p.Armour = &armour;
    p.Helmet = &helmet;
    // Index 23 needs at least 24 entries in both lists, the one for weapons in hand and the one
    // for those on the back.
    p.weapons.resize(24);
    p.BackWapons.resize(24);
    p.weapons[23] = &w.CreateObject("Shield", &p.gameObject());
    p.BackWapons[23] = &w.CreateObject("BackShield", &p.gameObject());
    // Both shields start switched off, so a hit is not covered unless a test turns one of them on.
    p.weapons[23]->SetActive(false);
    p.BackWapons[23]->SetActive(false);
}

// Needs Equip first, since it uses the two models. Current and maximum points start equal, and 0
// stands for a piece that is not worn, which also hides its model.
void Wear(PlayerCore& p, float armour, float helmet) {
    p.arHp = p.arMaxHp = armour;
    p.hlHp = p.hlMaxHp = helmet;
    p.Armour->SetActive(armour > 0);
    p.Helmet->SetActive(helmet > 0);
    p.hasArmour = armour > 0;
}

// Runs each row in both modes on a fresh player with 100 health. Points and models are checked
// apart, because a piece can be down to 0 points and still be worn.
TEST(Hits, ArmourTakesTheWholeHitThenTheHelmetThenHealth) {
    struct Case {
        const char* what;
        float armour, helmet, damage;
        bool poison;
        float hp, ar, hl;
        bool armourOn, helmetOn;
    };
    // A piece breaks only when the hit is greater than its points: 120 on 120 leaves armour at 0
    // but worn. A hit of 250 breaks it and the other 130 are lost, while a helmet of 100 hit by
    // 130 passes 30 on, so health ends at 70.
    const Case cases[] = {
        {"equal to the armour", 120, 0, 120, false, 100, 0, 0, true, false},
        {"armour breaks, the rest is lost", 120, 100, 250, false, 100, 0, 100, false, true},
        {"helmet holds", 0, 100, 60, false, 100, 0, 40, false, true},
        {"helmet breaks, excess reaches health", 0, 100, 130, false, 70, 0, 0, false, false},
        {"equal to the helmet", 0, 100, 100, false, 100, 0, 0, false, true},
        {"in poison all reaches health", 120, 100, 30, true, 70, 120, 100, true, true},
        {"no equipment", 0, 0, 30, false, 70, 0, 0, false, false},
    };
    for (const Mode mode : {Mode::Offline, Mode::Online}) {
        for (const Case& c : cases) {
            PlayerWorld pw(mode);
            PlayerCore& p = pw.Landed();
            cf::World::Scope scope(pw.world());
            Equip(p);
            Wear(p, c.armour, c.helmet);
            p.inPoison = c.poison;
            // Online the form with the hitter's name is tested. The online form without a name
            // follows other rules and has its own test below.
            if (mode == Mode::Online) static_cast<PlayerMoveControl&>(p).TakeDamage(c.damage, "Bob");
            else static_cast<PlayerMoveControlOffline&>(p).TakeDamage(c.damage);
            const float hp = mode == Mode::Online ? pw.online().Hp : pw.offline().Hp();
            const std::string at = std::string(c.what) + (mode == Mode::Online ? " (online)" : " (offline)");
            EXPECT_FLOAT_EQ(hp, c.hp) << at;
            EXPECT_FLOAT_EQ(p.arHp, c.ar) << at;
            EXPECT_FLOAT_EQ(p.hlHp, c.hl) << at;
            EXPECT_EQ(p.IsEquipArmour(), c.armourOn) << at;
            EXPECT_EQ(p.Helmet->activeSelf(), c.helmetOn) << at;
        }
    }
}

// Without a name, a hit that breaks the armour passes the rest on to health, and the helmet takes
// no part.
TEST(Hits, TheLocalFormBreaksArmourByItsWholePointsAndLeavesTheHelmet) {
    PlayerWorld pw(Mode::Online);
    auto& p = static_cast<PlayerMoveControl&>(pw.Landed());
    cf::World::Scope scope(pw.world());
    // Health is raised so that the player survives the hit and the amount that got through can be
    // read from it.
    p.maxHp = p.Hp = 1000;
    Equip(p);
    // The half point shows the rounding: 120 of the 120.5 points count, so 880 of the 1000 reach
    // health. Using the full 120.5 would leave 120.5 and not 120.
    Wear(p, 120.5f, 100);
    p.TakeDamage(1000.0f);
    EXPECT_FLOAT_EQ(p.Hp, 120);  // 1000 - (1000 - 120)
    EXPECT_FALSE(p.IsEquipArmour());
    EXPECT_FLOAT_EQ(p.hlHp, 100);
}

TEST(Hits, BadDamageIsDropped) {
    PlayerWorld pw(Mode::Online);
    auto& p = static_cast<PlayerMoveControl&>(pw.Landed());
    cf::World::Scope scope(pw.world());
    // A negative hit would add health, and a NaN would spread into the health and make later
    // comparisons with it false. Both forms of the call must refuse all three values.
    for (const float d : {-5.0f, NAN, INFINITY}) {
        p.TakeDamage(d, "Bob");
        p.TakeDamage(d);
    }
    p.SetHurtUI(glm::vec3(NAN, 0, 0));
    EXPECT_FLOAT_EQ(p.Hp, 100);
    // The zero vector stands for no known attacker position, so a bad position must leave it as it
    // was.
    EXPECT_EQ(p.hurtTarget, glm::vec3(0));
}

TEST(Shield, CoversItsQuarterOnlyAndNeverADiagonal) {
    struct Case {
        bool inHand;
        glm::vec3 attacker;  // relative to the player, which faces +z
        bool covered;
    };
    // The shield in hand covers the front and the one on the back covers the rear. The diagonal
    // attackers stand at exactly 45 degrees, on the edge of the quarter, and count as outside it.
    const Case cases[] = {
        {true, {0, 0, 10}, true},   {true, {10, 0, 10}, false}, {true, {0, 0, -10}, false},
        {false, {0, 0, -10}, true}, {false, {-10, 0, -10}, false}, {false, {0, 0, 10}, false},
    };
    for (const Mode mode : {Mode::Offline, Mode::Online}) {
        for (const Case& c : cases) {
            PlayerWorld pw(mode);
            PlayerCore& p = pw.Landed();
            cf::World::Scope scope(pw.world());
            Equip(p);
            // The identity rotation makes the player face +z, which the attacker offsets in the
            // table depend on.
            p.transform().SetRotation(glm::quat(1, 0, 0, 0));
            (c.inHand ? p.weapons : p.BackWapons)[23]->SetActive(true);
            const glm::vec3 from = p.transform().position() + c.attacker;
            if (mode == Mode::Online) {
                auto& on = pw.online();
                // The position has to come before the hit, because the shield test inside
                // TakeDamage uses the last position it was given.
                on.SetHurtUI(from);
                on.TakeDamage(10, "Bob");
                // No armour or helmet is worn, so 10 damage shows in the health at once: full
                // health means that the shield took the hit.
                EXPECT_EQ(on.Hp == 100, c.covered) << c.attacker.x << "," << c.attacker.z;
                // A hit that passes a shield forgets the position: the next is never covered.
                if (!c.covered) {
                    EXPECT_EQ(on.hurtTarget, glm::vec3(0));
                }
            } else {
                auto& off = pw.offline();
                off.hurtTarget = &pw.world().CreateObject("Bot");
                off.hurtTarget->transform().SetPosition(from);
                off.TakeDamage(10);
                EXPECT_EQ(off.Hp() == 100, c.covered) << c.attacker.x << "," << c.attacker.z;
            }
        }
    }
}

TEST(Poison, TicksOnlyWhenTheTimeIsStrictlyPastTheNextTick) {
    PlayerWorld pw(Mode::Offline);
    pw.Landed();
    auto& p = pw.offline();
    cf::World::Scope scope(pw.world());
    // The next tick is far ahead, so ten frames in poison must cost nothing. This shows that
    // entering poison does not itself hurt.
    p.nextPoison = static_cast<float>(pw.world().time().time) + 1000;
    p.InPoison(true);
    pw.Step(10);
    EXPECT_FLOAT_EQ(p.Hp(), 100);
    // A time in the past makes the very next frame tick. From that tick 49 frames stay short of a
    // second, so health holds at 99, and two more frames pass it and bring 98.
    p.nextPoison = 0;
    pw.Step(1);  // one tick, then one a second
    EXPECT_FLOAT_EQ(p.Hp(), 99);
    pw.Step(49);
    EXPECT_FLOAT_EQ(p.Hp(), 99);
    pw.Step(2);
    EXPECT_FLOAT_EQ(p.Hp(), 98);
}

// A hit sent from the client that holds `copy`, as a shot sends it.
void Hit(PlayerMoveControl& copy, float damage, const char* killer) {
    // TakeDamage has two forms, and the call needs one exact function as its template argument.
    // The cast picks the form with the hitter's name.
    constexpr auto kHit = static_cast<rpc::MemberOf<PlayerMoveControl, void(float, std::string)>>(
        &PlayerMoveControl::TakeDamage);
    // Sent to all, so each client, the sender included, applies the hit to its own copy of the
    // player.
    RPCSender::CallRPC<kHit>(copy.View(), copy, RpcTargets::All, damage, std::string(killer));
}

// b's copy of a player created on a (found by its view id once it has arrived).
PlayerMoveControl& CopyOn(Room& room, PlayerWorld& on, PlayerMoveControl& original) {
    const auto id = original.roomView->ViewId();
    if (!room.StepUntil([&] { return on.net().FindView(id) != nullptr; })) throw std::runtime_error("no copy");
    room.Step();
    return *on.net().FindView(id)->GetComponent<PlayerMoveControl>();
}

TEST(OnlineHits, EveryCopyEndsOnTheOwnersValues) {
    Room room;
    room.Join(room.b);
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& bob = static_cast<PlayerMoveControl&>(room.b.Landed());
    auto& bobOnA = CopyOn(room, room.a, bob);
    CopyOn(room, room.b, alice);
    // Equip and Wear act on local objects only, so both worlds must be set up alike, or the copies
    // would start from different values.
    room.In(room.b, [&] { Equip(bob); Wear(bob, 0, 100); });
    room.In(room.a, [&] { Equip(bobOnA); Wear(bobOnA, 0, 100); });
    room.In(room.a, [&] {
        Hit(bobOnA, 130.0f, "Alice");
    });
    // The helmet's 100 points take most of the 130 and the remaining 30 bring health to 70. Both
    // copies must reach the same number.
    ASSERT_TRUE(room.StepUntil([&] { return bob.Hp == 70 && bobOnA.Hp == 70; }));
    EXPECT_FLOAT_EQ(bobOnA.hlHp, 0);
    EXPECT_FALSE(bob.Helmet->activeSelf());
    // The model on the other client may go off a little after the points have arrived, so this
    // check waits.
    EXPECT_TRUE(room.StepUntil([&] { return !bobOnA.Helmet->activeSelf(); }));
}

TEST(OnlineHits, ArmourBrokenOnlyOnAnotherCopyStaysWornOnTheOwner) {
    Room room;
    room.Join(room.b);
    room.a.Landed();
    auto& bob = static_cast<PlayerMoveControl&>(room.b.Landed());
    auto& bobOnA = CopyOn(room, room.a, bob);
    room.In(room.b, [&] { Equip(bob); Wear(bob, 120, 0); });
    // The copy is given 10 points on purpose, against 120 on the owner. The hit of 50 would break
    // the copy's armour, while the owner keeps 120 - 50 = 70, and the owner's result has to win.
    room.In(room.a, [&] { Equip(bobOnA); Wear(bobOnA, 10, 0); });
    room.In(room.a, [&] {
        Hit(bobOnA, 50.0f, "Alice");
    });
    ASSERT_TRUE(room.StepUntil([&] { return bob.arHp == 70 && bobOnA.arHp == 70; }));
    // Further frames let late messages arrive before the worn state is read, so that a delayed
    // removal would be caught.
    room.Step(10);
    EXPECT_TRUE(bob.IsEquipArmour());
    EXPECT_TRUE(bobOnA.IsEquipArmour());
}

TEST(OnlineDeath, AKillShowsOnEveryClientCreditsTheHitterAndEndsOnTheResultPanel) {
    Room room;
    room.Join(room.b);
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& bob = static_cast<PlayerMoveControl&>(room.b.Landed());
    auto& bobOnA = CopyOn(room, room.a, bob);
    CopyOn(room, room.b, alice);
    alice.playerName = "Alice";
    bob.playerName = bobOnA.playerName = "Bob";
    // Two living players on each client make the dead one second. The count must be the same on
    // both, since each keeps its own.
    for (PlayerWorld* pw : {&room.a, &room.b}) room.In(*pw, [&] { pw->match().AliveCount(2); });
    cf::Text& diamond = *room.In(room.b, [&] {
        auto* t = &room.b.world().CreateObject("Diamond").AddComponent<cf::Text>();
        room.b.hud().Diamond = t;
        return t;
    });
    room.In(room.a, [&] {
        // The hitter is also noted on the copy that was shot, as the credit for the kill depends
        // on more than the name in the message.
        bobOnA.lastHitEnemy = &alice;
        Hit(bobOnA, 500.0f, "Alice");
    });
    ASSERT_TRUE(room.StepUntil([&] { return bob.isDeath && bobOnA.isDeath; }));
    EXPECT_FLOAT_EQ(bob.Hp, 0);
    EXPECT_EQ(bob.rank, 2);
    EXPECT_EQ(alice.killCount, 1);
    EXPECT_FALSE(bob.enabled());
    ASSERT_TRUE(room.StepUntil([&] { return !room.a.hud().killReport->text.empty(); }));
    EXPECT_NE(room.a.hud().killReport->text.find("Alice"), std::string::npos);
    // The reward appears some time after the death, so this wait is given a longer limit.
    EXPECT_TRUE(room.StepUntil([&] { return diamond.text == "+ 50"; }, 200));
    // Instance() is not told which world is meant, so it is called inside b's. Second place with
    // no kills gives 0 * 5 + 98.
    EXPECT_EQ(room.In(room.b, [] { return OnlineControlSyem::Instance()->getMoney; }), 98);
    // A further hit on the body runs no death step again and leaves the health at 0 on
    // every copy.
    room.In(room.a, [&] {
        // The body still receives hits. Running the death step again would show as a second kill
        // for the hitter or as a living count of 0.
        Hit(bobOnA, 110.0f, "Alice");
    });
    room.Step(20);
    EXPECT_EQ(alice.killCount, 1);
    EXPECT_FLOAT_EQ(room.a.match().AliveCount(), 1);
    EXPECT_FLOAT_EQ(bob.Hp, 0);
    EXPECT_FLOAT_EQ(bobOnA.Hp, 0);
}

TEST(ResultPanel, TheWinnerTakesFirstPlaceAndTheHostHearsOfTheMatchOnce) {
    PlayerWorld pw(Mode::Online);
    auto& p = static_cast<PlayerMoveControl&>(pw.Landed());
    cf::World::Scope scope(pw.world());
    cf::DeviceOptions o;
    o.platform = cf::Platform::Android;
    pw.world().Service<cf::Device>().Configure(o);
    auto host = std::make_unique<cf::RecordingHost>();
    // The reference is taken before the host is handed over. Moving the unique_ptr leaves the host
    // where it is in memory, so the list stays readable for as long as the bridge keeps the host.
    auto& calls = host->calls;
    pw.world().Service<cf::HostBridge>().SetHost(std::move(host));
    auto& diamond = pw.world().CreateObject("Diamond").AddComponent<cf::Text>();
    pw.hud().Diamond = &diamond;
    p.KillCount(3);
    p.EndPanel();
    // The second call repeats the end of the match on purpose. The money must stay at 3 * 5 + 99 =
    // 114, and the host must have one report and not two.
    p.EndPanel();
    auto& control = pw.w.Get<OnlineControlSyem>("Match");
    EXPECT_EQ(p.rank, 1);
    EXPECT_TRUE(control.isFirst);
    EXPECT_FLOAT_EQ(control.getMoney, 3 * 5 + 99);
    EXPECT_EQ(diamond.text, "+ 100");
    int reports = 0;
    for (const auto& c : calls) reports += c.method == "SendToHostWithStatisticInfo";
    EXPECT_EQ(reports, 1);
}

TEST(OfflineDeath, BelowSeaLevelHealthStopsAtZeroAndThePanelShowsThePlace) {
    PlayerWorld pw(Mode::Offline);
    pw.Landed();
    auto& p = pw.offline();
    cf::World::Scope scope(pw.world());
    auto& place = pw.world().CreateObject("Place").AddComponent<cf::Text>();
    auto& total = pw.world().CreateObject("Total").AddComponent<cf::Text>();
    pw.hud().dapaiming = &place;
    pw.hud().zongdefen = &total;
    // The place is the number alive at the time of death, the dead player included: 37 here, after
    // which 36 are left.
    pw.match().AliveCount(37);
    p.KillCount(2);
    // Puts the player below the sea, where health runs out within the next five frames without any
    // hit.
    pw.Place(glm::vec3(0, 20, 0));
    pw.Step(5);
    EXPECT_TRUE(p.isDeath);
    EXPECT_FLOAT_EQ(p.Hp(), 0);
    // Leaves the panel time to open and fill its texts before they are read.
    pw.Step(120);
    // A hit after death must not take the health below 0 or lower the living count a second time.
    p.TakeDamage(100);
    EXPECT_FLOAT_EQ(p.Hp(), 0);
    EXPECT_EQ(place.text, "37");
    // Two kills give 10 points and place 37 gives 100 - 37 = 63, so the panel shows 73.
    EXPECT_EQ(total.text, std::to_string(2 * 5 + 63));
    EXPECT_FLOAT_EQ(pw.match().AliveCount(), 36);
}

}  // namespace
}  // namespace game::test
