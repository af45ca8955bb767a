// The kill feed reaches every client of the room, each with its own kill type.
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

std::string Visible(std::string s) {
    const std::string zeroWidth = "\xE2\x80\x8B";
    for (auto at = s.find(zeroWidth); at != std::string::npos; at = s.find(zeroWidth)) s.erase(at, zeroWidth.size());
    return s;
}

TEST(KillFeed, AKillReachesEveryClientWithItsOwnColoursAndAMarkedUpNameShowsAsTyped) {
    Room room;
    room.Join(room.b);
    auto& alice = static_cast<PlayerMoveControl&>(room.a.Landed());
    auto& bob = static_cast<PlayerMoveControl&>(room.b.Landed());
    alice.playerName = "Alice";
    bob.playerName = "Bob";
    room.In(room.a, [&] {
        static_cast<OnlineControlSyem&>(room.a.match()).SetKillReport("<size=80>X</size>", "Bob", 0);
    });
    ASSERT_TRUE(room.StepUntil([&] { return !room.b.hud().killReport->text.empty(); }));
    struct Seen {
        PlayerWorld* client;
        float killerGreen, victimBlue;  // green of the killer's colour, blue of the victim's
    };
    // On a neither side is the local player: killer green, victim light yellow. On b the victim
    // is the local player: the colours swap.
    for (const Seen s : {Seen{&room.a, 0xEE / 255.0f, 0x8B / 255.0f}, Seen{&room.b, 0xEC / 255.0f, 0}}) {
        const auto runs = s.client->hud().killReport->Runs();
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(Visible(runs[0].text), "<size=80>X</size>");
        EXPECT_EQ(runs[0].size, s.client->hud().killReport->fontSize);
        EXPECT_NEAR(runs[0].color.g, s.killerGreen, 1e-3);
        EXPECT_EQ(Visible(runs[1].text), " eliminated");
        EXPECT_EQ(runs[1].color.r, 1);
        EXPECT_EQ(runs[1].color.g, 0);
        EXPECT_NEAR(runs[2].color.b, s.victimBlue, 1e-3);
    }
    EXPECT_NE(room.b.hud().killReport->text.find(" (You)"), std::string::npos);
}

}  // namespace
}  // namespace game::test
