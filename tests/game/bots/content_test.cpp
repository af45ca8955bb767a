/*
 * Checks the shipped bot content against what the bot code reads from it. The first test
 * instantiates each numbered bot template, its waiting figure and its corpse in one world and
 * inspects the live components. The second creates no world: it reads the match scene as plain
 * JSON through Scene and Comp and compares the path groups with the zone markers. The pointers it
 * keeps point into the parsed document, which therefore has to stay alive to the end of the test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "game/bots/ai_anim.h"
#include "game/bots/ai_path.h"
#include "game/bots/enemy_audio.h"
#include "game/bots/ragdoll_replace.h"
#include "engine/all/engine.h"
#include "game/online/rpc_catalogue.h"
#include "game/types/game_types.h"
#include "tests/game/bots/bot_fixture.h"

namespace game::test {
namespace {

// The generated templates, as the match creates them (the inline test content left out).
TEST(BotContent, EveryBotTemplateCarriesTheBodyTheBotReads) {
    cf::test::TestWorld bw(1, "content");
    cf::RegisterEngineTypes(bw.world());
    RegisterGameTypes(bw->content());
    for (int i = 0; i < rpc::kBotTemplateCount; ++i) {
        // Template names carry two digits: 7 becomes "07", while 10 stays "10".
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        cf::GameObject& bot = bw.world().Instantiate("EnemyPrefabs/Bot" + n, glm::vec3(0), glm::quat(1, 0, 0, 0));
        auto* motor = bot.GetComponent<AIMotor>();
        // A failed ASSERT leaves the whole test, so the templates after a broken one are not
        // looked at in that run.
        ASSERT_TRUE(motor) << n;
        EXPECT_EQ(motor->ModelID, i);
        EXPECT_EQ(motor->weaponModels.size(), 8u);
        ASSERT_TRUE(motor->Armour && motor->Helmet && motor->shootPoint);
        EXPECT_GE(motor->Armour->childCount(), 3u);
        EXPECT_GE(motor->Helmet->childCount(), 3u);
        EXPECT_TRUE(motor->nav && motor->aiAnim && motor->cTargetsList && motor->view);
        EXPECT_TRUE(motor->baseMesh);
        ASSERT_TRUE(motor->wayPaths);
        EXPECT_FALSE(motor->wayPaths->Points().empty());
        EXPECT_TRUE(bot.CompareTag("Enemy"));
        EXPECT_TRUE(bot.FindDescendant("Head")->CompareTag("EnemyHead"));
        for (const char* bone : {"RigSpine3", "RigHead", "RigPistolRight"}) EXPECT_TRUE(bot.FindDescendant(bone)) << bone;
        EXPECT_TRUE(bot.GetComponentInChildren<EnemyAudio>());
        EXPECT_TRUE(motor->aiAnim->animator->HasParameter("Death_b"));
        // The bot has to be armed before the next check, which is about the weapon model in hand.
        motor->InitWeapon(17);
        EXPECT_TRUE(motor->ShotEffectControl) << "the model in hand has its muzzle flash";
        // A hit shows the pool's blood where it landed.
        const glm::vec3 at(1, 2, 3);
        // Nothing is worn at this point, so the 10 points come straight off the 100 of health and
        // leave 90.
        motor->OnHit(DamagePackage{at, glm::vec3(0), glm::vec3(0, 0, 1), 10, "", ""});
        EXPECT_EQ(motor->HP, 90);
        cf::GameObject* blood = bw->Find("BotBlood");
        ASSERT_TRUE(blood);
        EXPECT_EQ(blood->transform().position(), at);

        cf::GameObject& figure =
            bw.world().Instantiate("EnemyWaitScenePrefabs/Bot" + n, glm::vec3(0), glm::quat(1, 0, 0, 0));
        EXPECT_FALSE(figure.GetComponent<AIMotor>()) << "the waiting figure has no decision loop";

        cf::GameObject& corpse =
            bw.world().Instantiate("EnemyDeathPrefabs/Corpse" + n, glm::vec3(0), glm::quat(1, 0, 0, 0));
        auto* ragdoll = corpse.GetComponent<RagdollReplace>();
        ASSERT_TRUE(ragdoll);
        EXPECT_TRUE(ragdoll->rb);
    }
}

// A missing or malformed file makes parse throw, so the calling test fails there instead of going
// on with an empty scene.
nlohmann::json Scene(const char* name) {
    std::ifstream in(cf::test::DataDir() + "/scenes/" + name + ".json");
    return nlohmann::json::parse(in);
}
// Returns the first component of that type, or null when the node has no component list or no
// match. The result points into the node and is valid only as long as the document is.
const nlohmann::json* Comp(const nlohmann::json& node, std::string_view type) {
    if (!node.contains("components")) return nullptr;
    for (const auto& c : node["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

TEST(BotContent, TheMatchSceneZonesBelongToTheirMarkersInZoneOrder) {
    const auto scene = Scene("MainScene");
    const nlohmann::json* registry = nullptr;
    const nlohmann::json* markers = nullptr;
    for (const auto& o : scene["objects"]) {
        if (o["name"] == "AIPath") registry = &o;
        if (o["name"] == "EnemyCreatTriggers") markers = &o;
    }
    ASSERT_TRUE(registry && markers);
    ASSERT_TRUE(Comp(*registry, "AIPath"));
    int zone = 0;
    for (const auto& group : (*registry)["children"]) {
        // Counted up before use, so the first group is zone 1 and must refer to
        // EnemyCreatTrigger1.
        ++zone;
        const auto* paths = Comp(group, "Paths");
        ASSERT_TRUE(paths) << group["name"];
        EXPECT_EQ((*paths)["m_Paths"].size(), group["children"].size());
        EXPECT_EQ((*paths)["enemyCreatTrigger"]["ref"], "EnemyCreatTriggers/EnemyCreatTrigger" + std::to_string(zone));
    }
    int previous = 0;
    for (const auto& m : (*markers)["children"]) {
        const auto* marker = Comp(m, "EnemyCreatTrigger");
        ASSERT_TRUE(marker);
        // Strictly greater, starting from 0: the ids 1, 2, 3 pass, while a zero, a repeated id or
        // a swapped pair fails.
        EXPECT_GT((*marker)["triggerID"].get<int>(), previous) << "markers are made in zone order; the last is the bots' zone";
        previous = (*marker)["triggerID"];
    }
    // Ties both halves together: the last marker's id must equal the number of path groups counted
    // above.
    EXPECT_EQ(previous, zone);
}

}  // namespace
}  // namespace game::test
