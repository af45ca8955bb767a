// A paratrooper glides on a mount from where it was made to its landing point in about `t`
// seconds whatever the distance, is put there after a minute at the latest, and on landing
// becomes a networked bot of its kind; only its owner's copy flies it.
#include <gtest/gtest.h>

#include "game/bots/ai_motor.h"
#include "game/match/match_links.h"
#include "game/player/down_creat.h"
#include "game/player/summon_data.h"
#include "tests/game/bots/bot_scene.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

constexpr const char* kBody = "PlayerRandomAniPrefabs/Para00";
const glm::vec3 kLanding{20, 30, 0};

// Must run before a body lands in that world, because the mounts and the bot that replaces the
// body come from the lists filled here.
OnlineControlSyem& Control(PlayerWorld& pw) {
    AddBotContent(pw.world());
    auto& control = static_cast<OnlineControlSyem&>(pw.match());
    control.SummonPrefab = MountPrefabs();
    control.enemyPrefabs = {{kOnlineBot}};
    return control;
}

// The body is made through the network layer, so other clients in the room get a copy, and is then
// told its landing point. It does not move until the world is stepped.
DownCreat& Drop(PlayerWorld& pw, const glm::vec3& from, const glm::vec3& to) {
    cf::World::Scope scope(pw.world());
    cf::GameObject* body = pw.net().Instantiate(kBody, from, glm::quat(1, 0, 0, 0), true);
    if (!body) throw std::runtime_error("no paratrooper body");
    pw.world().Service<MatchLinks>().routeParatrooper(*body, to, 0);
    return *body->GetComponent<DownCreat>();
}

// Counts mounts by their component, walking the whole world because the callback never accepts an
// object.
std::size_t Mounts(cf::World& world) {
    std::size_t n = 0;
    world.FindFirst([&](cf::GameObject& o) {
        n += o.GetComponent<SummonData>() != nullptr;
        return false;
    });
    return n;
}

// Returns null when no bot stands within a centimetre of the point, so it tests the exact placing
// and not just that a bot exists.
cf::GameObject* BotAt(cf::World& world, const glm::vec3& at) {
    return world.FindFirst([&](cf::GameObject& o) {
        return o.GetComponent<AIMotor>() && glm::distance(o.transform().position(), at) < 0.01f;
    });
}

TEST(DownCreat, ABodyWithinReachOfItsPointLandsAtOnceWithoutAMountAndBecomesABot) {
    PlayerWorld pw(Mode::Online);
    Control(pw);
    // The start is 1.5 away from the point, inside the 2 m that count as arrived. The Ref turns
    // false once the body is destroyed, where a plain pointer would be left dangling.
    cf::Ref<cf::GameObject> body(&Drop(pw, kLanding + glm::vec3(1.5f, 0, 0), kLanding).gameObject());
    pw.Step();
    EXPECT_EQ(Mounts(pw.world()), 0u);
    EXPECT_TRUE(BotAt(pw.world(), kLanding));
    // The bot is there after the first frame, while the old body is checked for only after one
    // more.
    pw.Step();
    EXPECT_FALSE(body);
}

TEST(DownCreat, TheGlideTakesItsTimeWhateverTheDistanceAndNeverMoreThanAMinute) {
    PlayerWorld pw(Mode::Online);
    auto& control = Control(pw);
    // Set before the first frame, because the mount takes the number into its name when it is
    // made.
    control.downPosIndex = 7;
    const glm::vec3 farPoint = kLanding + glm::vec3(0, 0, 60);
    DownCreat& nearBody = Drop(pw, kLanding + glm::vec3(0, 100, 0), kLanding);
    DownCreat& farBody = Drop(pw, farPoint + glm::vec3(0, 300, 0), farPoint);
    DownCreat& slowBody = Drop(pw, kLanding + glm::vec3(40, 100, 0), kLanding + glm::vec3(40, 0, 0));
    pw.Step();
    for (DownCreat* b : {&nearBody, &farBody, &slowBody}) {
        EXPECT_GE(b->t, DownCreat::kMinGlide);
        EXPECT_LE(b->t, DownCreat::kMaxGlide);
        ASSERT_TRUE(b->parachuteTemp);
        // The mount's name ends in the drop counter at its creation; its own flight stays off.
        const std::string name = b->parachuteTemp->name();
        EXPECT_EQ(name.back(), '7') << name;
        EXPECT_FALSE(b->parachuteTemp->GetComponent<SummonData>()->enabled());
    }
    // Overwritten only now, after the glide times the bodies chose themselves were checked. With
    // 10 s for both, the far body has to average about 30 m/s and the near one about 10, while
    // 1000 s would keep the slow one up long past the limit.
    nearBody.t = farBody.t = 10;
    slowBody.t = 1000;
    // The bodies are destroyed on landing, so from here on they are followed through Refs and not
    // through the references above.
    cf::Ref<cf::GameObject> nearAlive(&nearBody.gameObject()), farAlive(&farBody.gameObject()),
        slowAlive(&slowBody.gameObject());
    int nearLanded = 0, farLanded = 0, frame = 1;
    // Ends when the slow body is gone. The bound of 70 s keeps a body that never lands from
    // hanging the test, and the check on the frame count then fails.
    for (; frame < static_cast<int>(70 / kStep) && slowAlive; ++frame) {
        pw.Step();
        // Keeps the first frame at which the body is missing: 0 means that it has not landed yet.
        if (!nearLanded && !nearAlive) nearLanded = frame;
        if (!farLanded && !farAlive) farLanded = frame;
        if (frame == static_cast<int>(59 / kStep)) {
            EXPECT_TRUE(slowAlive) << "still gliding before a minute";
        }
    }
    // Both arrive within 2 m of their points, the nearer one's last 2 m taking longer.
    EXPECT_NEAR(nearLanded * kStep, 10, 0.3f);
    EXPECT_NEAR(farLanded * kStep, 10, 0.3f) << "the same glide time at three times the distance";
    EXPECT_NEAR(frame * kStep, DownCreat::kLongestGlide, 0.1f);
    // The slow body was still far from its point when its minute ran out, so a bot exactly there
    // shows that it was moved and not dropped where it was.
    EXPECT_TRUE(BotAt(pw.world(), kLanding + glm::vec3(40, 0, 0)));
    EXPECT_EQ(Mounts(pw.world()), 0u);
}

TEST(DownCreat, OnlyTheOwnersCopyTakesAMountAndFlies) {
    Room room;
    room.Join(room.b);
    Control(room.a);
    // The second client needs the same content, or a missing mount there would prove nothing about
    // who may take one.
    Control(room.b);
    Drop(room.a, kLanding + glm::vec3(0, 100, 0), kLanding);
    auto bodyIn = [](PlayerWorld& pw) -> DownCreat* {
        cf::GameObject* o = pw.world().FindFirst([](cf::GameObject& g) { return g.GetComponent<DownCreat>() != nullptr; });
        return o ? o->GetComponent<DownCreat>() : nullptr;
    };
    ASSERT_TRUE(room.StepUntil([&] { return bodyIn(room.b) != nullptr; }));
    // Enough frames for the copy to have taken a mount as well, if it were going to.
    room.Step(20);
    ASSERT_TRUE(bodyIn(room.a)->hasParachute);
    EXPECT_EQ(Mounts(room.a.world()), 1u);
    DownCreat& copy = *bodyIn(room.b);
    EXPECT_FALSE(copy.hasParachute);
    // The mount belongs to the owner's world alone: it is not made on the other client, neither by
    // the copy nor over the network.
    EXPECT_EQ(Mounts(room.b.world()), 0u);
    EXPECT_EQ(copy.moveTo, kLanding) << "every copy is told its landing point";
}

}  // namespace
}  // namespace game::test
