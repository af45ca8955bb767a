#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/bots/ai_motor.h"
#include "game/bots/enemy.h"
#include "game/vehicles/vehicles.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

constexpr float kReach = 3;
const glm::vec3 kBotAt(0, kGroundHeight, 5);  // feet on the ground, 5 ahead of the player

// The controlling player standing at the origin with the fists drawn (or nothing drawn),
// the slot's values as given.
PlayerCore& Fighter(PlayerWorld& pw, bool fistsDrawn, float body, float head) {
    AddBotContent(pw.world());
    auto& p = pw.Landed();
    p.meleeAttackDis = kReach;
    p.weapon01IsUse = p.weapon02IsUse = false;
    p.weapon03IsUse = fistsDrawn;
    p.useWeaponID = 2;
    p.damage[2] = body;
    p.HeadShotDamage[2] = head;
    return p;
}

// The camera put behind where the blow's ray starts (its near plane is 1 ahead), looking
// along +z at `height`, then the blow.
void Strike(PlayerWorld& pw, PlayerCore& p, float height, float fromZ = kBotAt.z - 2) {
    cf::World::Scope scope(pw.world());
    auto& cam = pw.camera().transform();
    cam.SetPosition(glm::vec3(0, height, fromZ));
    cam.LookAt(glm::vec3(0, height, fromZ + 10));
    p.MeleeAttackAni();
}

TEST(Melee, AnOnlineBotTakesTheSlotsWholeDamageOrTenAndTwentyBareHanded) {
    struct Case {
        const char* name;
        bool drawn;
        float body, head;  // the slot's values
        bool onHead;
        int taken;
    };
    const Case cases[] = {
        {"fists, body", true, 10, 15, false, 10},         {"fists, head", true, 10, 15, true, 15},
        {"melee weapon cut to whole", true, 35.7f, 52.9f, false, 35}, {"nothing drawn, body", false, 99, 99, false, 10},
        {"nothing drawn, head", false, 99, 99, true, 20},
    };
    for (const auto& c : cases) {
        PlayerWorld pw(Mode::Online);
        auto& p = Fighter(pw, c.drawn, c.body, c.head);
        auto& bot = *pw.world().Instantiate(kOnlineBot, kBotAt, glm::quat(1, 0, 0, 0)).GetComponent<AIMotor>();
        pw.Step();
        const int before = bot.HP;
        Strike(pw, p, c.onHead ? kGroundHeight + 1.85f : kGroundHeight + 1.0f);
        EXPECT_EQ(before - bot.HP, c.taken) << c.name;
        EXPECT_TRUE(pw.w.LogContains("strikes")) << c.name;
    }
}

TEST(Melee, TheOfflineBotTakesTheFloatDamageAndItsHelmetTakesTheBodyDamageUntilItFalls) {
    PlayerWorld pw(Mode::Offline);
    auto& p = Fighter(pw, true, 10, 20);
    auto& bot = *pw.world().Instantiate(kOfflineBot, kBotAt, glm::quat(1, 0, 0, 0)).GetComponent<Enemy>();
    pw.Step();
    bot.hp = 100;
    Strike(pw, p, kGroundHeight + 1.0f);
    EXPECT_FLOAT_EQ(bot.hp, 90);
    EXPECT_EQ(bot.hurtTarget.get(), &p.gameObject());
    Strike(pw, p, kGroundHeight + 1.85f);
    EXPECT_FLOAT_EQ(bot.hp, 70);
    // A helmet with 5 points left takes the body damage and goes below nothing; the next
    // head blow only knocks it off.
    bot.Helmet->SetActive(true);
    bot.HlHp(5);
    Strike(pw, p, kGroundHeight + 1.85f);
    EXPECT_FLOAT_EQ(bot.HlHp(), -5);
    EXPECT_FLOAT_EQ(bot.hp, 70);
    Strike(pw, p, kGroundHeight + 1.85f);
    EXPECT_FALSE(bot.IsEquipHelmet());
    EXPECT_FLOAT_EQ(bot.hp, 70);
    // Bare-handed: 10 to the body and 20 to the head whatever the slot holds.
    p.weapon03IsUse = false;
    p.damage[2] = 99;
    Strike(pw, p, kGroundHeight + 1.85f);
    EXPECT_FLOAT_EQ(bot.hp, 50);
    Strike(pw, p, kGroundHeight + 1.0f);
    EXPECT_FLOAT_EQ(bot.hp, 40);
}

TEST(Melee, ABlowThatMissesOrStrikesTheOwnBodyDoesNothing) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        PlayerWorld pw(mode);
        auto& p = Fighter(pw, true, 10, 15);
        pw.Step();
        Strike(pw, p, kGroundHeight + 1.0f, -2);  // the own body is in the ray's way
        Strike(pw, p, kGroundHeight + 1.0f, 10);  // nothing within reach
        EXPECT_FALSE(pw.w.LogContains("strikes")) << ModeName(mode);
    }
}

TEST(Melee, AnotherPlayerIsToldWhereTheBlowCameFromThenHowHardAndItsShieldTurnsAFrontalHeadBlow) {
    PlayerWorld pw(Mode::Online);
    auto& a = static_cast<PlayerMoveControl&>(Fighter(pw, true, 10, 15));
    // Without a room every copy is its own: the victim takes the calls at once.
    auto& b = *pw.world().Instantiate(kOnlinePlayer, glm::vec3(0, kStandHeight, 5), cf::Euler(0, 180, 0))
                   .GetComponent<PlayerMoveControl>();
    pw.Step();
    b.transform().SetRotation(cf::Euler(0, 180, 0));  // facing a; the strikes come between frames
    b.Hp = 100;
    Strike(pw, a, kStandHeight, 3);
    EXPECT_FLOAT_EQ(b.Hp, 90);
    EXPECT_EQ(b.lastHitEnemy.get(), &a);
    EXPECT_EQ(b.hurtTarget, a.transform().position());

    // A shield in b's hand faces a: the head blow's own position turns it away, since it
    // is told before the damage (the position of the body blow is forgotten first).
    b.weapons.resize(24);
    b.weapons[23] = &pw.world().CreateObject("Shield", &b.gameObject());
    auto& head = pw.world().CreateObject("PlayerHead", &b.gameObject());
    head.transform().SetLocalPosition(glm::vec3(0, 1.3f, 0));  // over the body's capsule
    head.AddComponent<cf::SphereCollider>().SetRadius(0.3f);
    pw.Step();
    b.hurtTarget = glm::vec3(0);
    b.transform().SetRotation(cf::Euler(0, 180, 0));
    Strike(pw, a, kStandHeight + 1.3f, 3);
    EXPECT_FLOAT_EQ(b.Hp, 90);
    EXPECT_TRUE(pw.w.LogContains("on the head for 15"));
    // A dead player is not struck at all.
    b.Hp = 0;
    b.weapons[23]->SetActive(false);
    Strike(pw, a, kStandHeight, 3);
    EXPECT_FLOAT_EQ(b.Hp, 0);
}

TEST(Melee, OnlineACarOrTankTakesTenOfflineVehiclesAreNotStruck) {
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        for (const char* tag : {"Car", "Tank"}) {
            PlayerWorld pw(mode);
            auto& p = Fighter(pw, true, 40, 40);
            auto& vehicle = pw.world().CreateObject(tag);
            vehicle.SetTag(tag);
            vehicle.transform().SetPosition(kBotAt + glm::vec3(0, 1, 0));
            vehicle.AddComponent<cf::BoxCollider>().SetSize(glm::vec3(1, 2, 1));
            auto health = [&]() -> float {
                if (auto* car = vehicle.GetComponent<CarControll>()) return car->carHP;
                return vehicle.GetComponent<TankControl>()->tankHp;
            };
            if (std::string_view(tag) == "Car") vehicle.AddComponent<CarControll>();
            else vehicle.AddComponent<TankControl>();
            pw.Step();
            const float before = health();
            Strike(pw, p, kGroundHeight + 1.0f);
            EXPECT_FLOAT_EQ(before - health(), mode == Mode::Online ? 10 : 0) << ModeName(mode) << " " << tag;
        }
    }
}

// A right hand with its two targets and the holder of the hand models, at a rest pose.
struct Hands {
    cf::GameObject* hand;
    cf::GameObject* holder;
};
Hands GiveHands(PlayerCore& p) {
    cf::World& w = p.world();
    auto& hand = w.CreateObject("RigPistolRight", &p.gameObject());
    hand.transform().SetLocalPosition(glm::vec3(0.3f, 1.2f, 0.2f));
    auto& left = w.CreateObject("LeftHand", &hand);
    left.transform().SetLocalPosition(glm::vec3(-0.05f, 0.02f, 0.25f));
    auto& right = w.CreateObject("RightHand", &hand);
    auto& holder = w.CreateObject("WeaponHolder", &hand);
    auto& models = w.CreateObject("WeaponModels", &holder);
    p.weapons = {&w.CreateObject("Weapon00", &models)};
    p.LeftHand = &left;
    p.RightHand = &right;
    p.RigPistolRight = &hand;
    p.LeftHandPos = left.transform().localPosition();
    p.RightHandPos = right.transform().localPosition();
    p.WeaponsPos = holder.transform().localPosition();
    return {&hand, &holder};
}

TEST(HandPose, WithAGunInACalmPoseTheHandsArePinnedToTheBodyOtherwiseTheyFollowTheHand) {
    struct Case {
        const char* name;
        void (*set)(PlayerCore&);
        bool calm;  // CanUseIK
        bool pinned;
    };
    const Case cases[] = {
        {"gun drawn, standing", [](PlayerCore&) {}, true, true},
        {"fists drawn", [](PlayerCore& p) { p.weapon01IsUse = false; }, true, false},
        {"crouched", [](PlayerCore& p) { p.isCrouch = true; }, false, false},
        {"crawling", [](PlayerCore& p) { p.isCrawl = true; }, false, false},
        {"running by itself", [](PlayerCore& p) { p.isAutoMove = true; }, false, false},
        {"a mount out", [](PlayerCore& p) { p.curSummon = &p.world().CreateObject("Mount"); }, false, false},
    };
    for (Mode mode : {Mode::Online, Mode::Offline}) {
        for (const auto& c : cases) {
            PlayerWorld pw(mode);
            auto& p = pw.Landed();
            const Hands hands = GiveHands(p);
            p.weapon01IsUse = true;
            p.weapon03IsUse = false;
            c.set(p);
            pw.Step();
            const auto& ik = p.playerAni->ik();
            const std::string what = std::string(ModeName(mode)) + ", " + c.name;
            EXPECT_FLOAT_EQ(ik.lookAtWeight, 0.7f) << what;
            EXPECT_FLOAT_EQ(ik.headWeight, 1) << what;
            EXPECT_EQ(p.CanUseIK(), c.calm) << what;
            const auto& leftGoal = ik.goals[static_cast<std::size_t>(cf::AvatarIKGoal::LeftHand)];
            EXPECT_FLOAT_EQ(leftGoal.positionWeight, c.pinned ? 1 : 0) << what;
            EXPECT_EQ(p.LeftHand->parent(), c.pinned ? &p.gameObject() : hands.hand) << what;
            EXPECT_EQ(hands.holder->parent(), c.pinned ? &p.gameObject() : hands.hand) << what;
            if (c.pinned) {
                EXPECT_EQ(leftGoal.position, p.LeftHand->transform().position()) << what;
                // Standing still: the body-relative pose is taken once.
                EXPECT_NE(p.OutLeftHandPos, glm::vec3(0)) << what;
            } else {
                EXPECT_EQ(p.LeftHand->transform().localPosition(), p.LeftHandPos) << what;
            }
        }
    }
}

}  // namespace
}  // namespace game::test
