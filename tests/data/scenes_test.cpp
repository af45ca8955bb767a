// Checks of the generated scenes, templates and player animator graph under data/: they are
// what circlefall-scenegen writes, they load with every registered component type, and they
// hold the layout the game finds its objects by.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/all/engine.h"
#include "engine/core/content.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/network/network.h"
#include "engine/physics/physics.h"
#include "engine/terrain/terrain.h"
#include "game/core/world_environment.h"
#include "game/match/match_controller.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/summon_data.h"
#include "game/types/game_types.h"
#include "tools/scenegen/catalogue.h"
#include "tools/scenegen/mounts.h"
#include "tools/scenegen/output.h"

namespace {

namespace fs = std::filesystem;
using cf::GameObject;
using cf::World;
namespace sg = cf::scenegen;

fs::path dataDir() {
    const char* env = std::getenv("CF_DATA_DIR");
    return env && *env ? fs::path(env) : fs::path(CF_SOURCE_DATA_DIR);
}

// Every component type, registered as the program registers them.
void RegisterAllTypes(World& w) {
    cf::RegisterEngineTypes(w);
    game::RegisterGameTypes(w.content());
}

std::unique_ptr<World> MakeWorld() {
    World::Options o;
    o.dataDir = dataDir();
    auto w = std::make_unique<World>(o);
    w->CaptureLog(true);
    RegisterAllTypes(*w);
    std::vector<std::string> order(sg::kBuildOrder.begin(), sg::kBuildOrder.end());
    w->SetSceneList(order);
    return w;
}

// Loads a scene as the program does; a scene that does not load logs its error and leaves the world empty.
void Load(World& w, std::string_view scene) {
    const std::size_t before = w.capturedLog().size();
    w.LoadSceneNow(scene);
    for (std::size_t i = before; i < w.capturedLog().size(); ++i)
        if (w.capturedLog()[i].find("error") != std::string::npos) ADD_FAILURE() << w.capturedLog()[i];
    ASSERT_EQ(w.activeScene(), scene);
}

std::vector<std::string> TemplatePaths() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dataDir() / "templates"))
        if (e.is_regular_file() && e.path().extension() == ".json") {
            std::string rel = fs::relative(e.path(), dataDir() / "templates").generic_string();
            out.push_back(rel.substr(0, rel.size() - 5));
        }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<GameObject*> Everything(World& w) {
    std::vector<GameObject*> out;
    for (auto* r : w.roots()) r->Walk([&](GameObject& o) { out.push_back(&o); });
    return out;
}

TEST(GeneratedContent, CommittedFilesAreWhatTheGeneratorWrites) {
    const auto files = sg::GenerateContent(sg::ReadInputs(dataDir()));
    for (const auto& d : sg::Compare(dataDir(), files))
        ADD_FAILURE() << d.path << ": " << d.what << " (run circlefall-scenegen --data data)";
}

TEST(GeneratedContent, EverySceneOfTheBuildOrderLoadsAndRuns) {
    for (auto name : sg::kBuildOrder) {
        SCOPED_TRACE(std::string(name));
        auto w = MakeWorld();
        Load(*w, name);
        EXPECT_GT(w->objectCount(), 0u);
        w->RunFrames(2, 1.0f / 30.0f);
        for (const auto& line : w->capturedLog())
            if (line.find("error") != std::string::npos) ADD_FAILURE() << line;
    }
}

TEST(GeneratedContent, EveryTemplateInstantiates) {
    auto w = MakeWorld();
    World::Scope scope(*w);
    const auto paths = TemplatePaths();
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(w->Instantiate(path));
    }
}

// Objects kept across loads are made once, by the start-up scene; a copy of one in a scene
// loaded later would run twice.
TEST(Scenes, KeptObjectsComeOnlyFromTheStartUpScene) {
    auto w = MakeWorld();
    Load(*w, "StartScene");
    std::set<std::string> kept;
    for (auto* r : w->roots())
        if (r->keptAcrossLoads()) kept.insert(r->name());
    EXPECT_EQ(kept, (std::set<std::string>{"LinkManager", "GameControlReceiver", "AccountCanvas", "PlayerPrefsManager"}));
    for (auto name : sg::kBuildOrder) {
        if (name == "StartScene") continue;
        Load(*w, name);
        std::multiset<std::string> roots;
        for (auto* r : w->roots()) {
            roots.insert(r->name());
            EXPECT_TRUE(!r->keptAcrossLoads() || kept.count(r->name())) << name << " keeps " << r->name();
        }
        for (const auto& k : kept) EXPECT_EQ(roots.count(k), 1u) << k << " in " << name;
    }
}

// Scene objects carry fixed view ids that every client shares; with the relay kept from the
// start-up scene, no loaded scene may use an id twice.
TEST(Scenes, SceneNetworkViewsKeepTheirFixedIds) {
    struct Case {
        const char* scene;
        const char* object;
        int id;
    } cases[] = {{"StartScene", "GameControlReceiver", sg::kRelayViewId},
                 {"WaitScene", "GameController", sg::kWaitingControllerViewId},
                 {"MainScene", "GameController", sg::kMatchControllerViewId},
                 {"MainScene", "Vehicles/Car00", sg::kFirstCarViewId},
                 {"MainScene", "Vehicles/Tank00", sg::kFirstTankViewId}};
    for (const auto& c : cases) {
        auto w = MakeWorld();
        Load(*w, "StartScene");
        if (std::string(c.scene) != "StartScene") Load(*w, c.scene);
        GameObject* o = nullptr;
        for (auto* r : w->roots()) {
            std::string path = c.object;
            auto slash = path.find('/');
            if (r->name() != path.substr(0, slash)) continue;
            o = slash == std::string::npos ? r : r->FindPath(path.substr(slash + 1));
        }
        ASSERT_NE(o, nullptr) << c.scene << ": " << c.object;
        ASSERT_NE(o->GetComponent<cf::NetworkView>(), nullptr) << c.object;
        EXPECT_EQ(o->GetComponent<cf::NetworkView>()->viewId, c.id) << c.scene << ": " << c.object;
        std::set<int> ids;
        for (auto* obj : Everything(*w)) {
            if (auto* v = obj->GetComponent<cf::NetworkView>()) {
                EXPECT_TRUE(ids.insert(v->viewId).second) << c.scene << ": view id " << v->viewId << " twice";
            }
        }
    }
}

// The ground, the buildings and everything that gives cover are what landing rays, the
// circle's candidate ray and the camera line look for by layer; the sundries are culled by theirs.
TEST(MatchScenes, WorldObjectsStandOnTheirLayers) {
    struct Group {
        const char* root;
        const char* layer;
        const char* tag;
    } groups[] = {{"Terrain", "Environment", "Environment"}, {"Buildings", "Environment", "Environment"},
                  {"Rocks", "Environment", "Environment"},   {"Walls", "Environment", "Environment"},
                  {"Trees", "Environment", "Environment"},   {"Sundries", "Sundries", "Untagged"}};
    for (const char* scene : {"MainScene", "MainScene_Offline"}) {
        auto w = MakeWorld();
        Load(*w, scene);
        ASSERT_EQ(w->content().LayerFromName("Environment"), 15);
        for (const auto& g : groups) {
            GameObject* root = w->Find(g.root);
            ASSERT_NE(root, nullptr) << scene << ": " << g.root;
            const int layer = w->content().LayerFromName(g.layer);
            std::size_t n = 0;
            for (auto* o : root->children()) {
                o->Walk([&](GameObject& x) {
                    ++n;
                    EXPECT_EQ(x.layer(), layer) << scene << ": " << x.path();
                    EXPECT_EQ(x.tag(), g.tag) << scene << ": " << x.path();
                });
            }
            if (std::string(g.root) != "Terrain") {
                EXPECT_GT(n, 0u) << scene << ": " << g.root << " is empty";
            }
        }
    }
}

// Offline, the player's look point is found by its tag: nothing else may carry it.
TEST(MatchScenes, OnlyTheOfflinePlayerCarriesTheLookPosTag) {
    for (const char* scene : {"WaitScene_Offline", "MainScene_Offline"}) {
        auto w = MakeWorld();
        World::Scope scope(*w);
        Load(*w, scene);
        EXPECT_TRUE(w->FindAllWithTag("LookPos").empty()) << scene;
        w->Instantiate(sg::OfflinePlayerPath(0));
        EXPECT_EQ(w->FindAllWithTag("LookPos").size(), 1u) << scene;
    }
}

// The safe-zone draw: from 250 above each drawn candidate, a ray against layer 15 must meet
// the terrain (no roof or crown above it) on opaque black, or the candidate is never drawn.
TEST(MatchScenes, DrawnSafeZoneCandidatesAreOpenGroundOnTheWaterMark) {
    const cf::Terrain terrain = cf::loadTerrain(dataDir() / "world/terrain.json");
    for (const char* scene : {"MainScene", "MainScene_Offline"}) {
        auto w = MakeWorld();
        Load(*w, scene);
        w->RunFrames(1, 1.0f / 30.0f);
        auto& physics = w->Service<cf::PhysicsWorld>();
        GameObject* candidates = w->Find("SafeZoneCandidates");
        ASSERT_NE(candidates, nullptr);
        ASSERT_GE(candidates->childCount(), 23u);
        for (std::size_t i = 0; i < candidates->childCount(); ++i) {
            if (i > 6 && i < 17) continue;  // never drawn
            const glm::vec3 p = candidates->child(i)->transform().position();
            cf::RaycastHit hit;
            ASSERT_TRUE(physics.Raycast(p + glm::vec3(0, 250, 0), {0, -1, 0}, &hit, cf::kUnbounded, cf::LayerBit(15)))
                << scene << ": candidate " << i << " has no ground under it";
            EXPECT_EQ(hit.gameObject()->name(), "Terrain") << scene << ": candidate " << i << " lies under " << hit.gameObject()->path();
            EXPECT_NEAR(hit.point.y, p.y, 0.5f) << scene << ": candidate " << i;
            EXPECT_TRUE(cf::isOpaqueBlack(terrain.splat.sample(hit.textureCoord))) << scene << ": candidate " << i;
        }
    }
}

// Bots walk between these points and paratroopers land on them: each lies on the scene's
// navigation mesh (baked on first use when the cache is missing or stale).
TEST(Scenes, EveryBotPointLiesOnTheNavigationMesh) {
    struct Case {
        const char* scene;
        std::vector<const char*> groups;  // every empty leaf below these is a point
    } cases[] = {{"WaitScene", {"WaitEnemyCreatPos"}},
                 {"WaitScene_Offline", {"WaitEnemyCreatPos", "Paths"}},
                 {"MainScene", {"AIPath", "EnemyCreatTriggers", "DownMovePos"}},
                 {"MainScene_Offline", {"EnemyCreatTriggersOffline", "DownMovePos"}}};
    for (const auto& c : cases) {
        auto w = MakeWorld();
        Load(*w, c.scene);
        auto& nav = cf::Nav(*w);
        ASSERT_TRUE(nav.Ready()) << c.scene;
        for (const char* group : c.groups) {
            GameObject* root = w->Find(group);
            ASSERT_NE(root, nullptr) << c.scene << ": " << group;
            std::size_t points = 0;
            root->Walk([&](GameObject& o) {
                if (o.childCount() != 0) return;
                ++points;
                const glm::vec3 p = o.transform().position();
                auto on = nav.SamplePosition(p, 2.0f);
                ASSERT_TRUE(on.has_value()) << c.scene << ": " << o.path() << " is off the mesh";
                EXPECT_LT(glm::length(glm::vec2(on->x - p.x, on->z - p.z)), 1.0f) << c.scene << ": " << o.path();
                EXPECT_LT(std::abs(on->y - p.y), 1.5f) << c.scene << ": " << o.path();
            });
            EXPECT_GT(points, 0u) << c.scene << ": " << group;
        }
    }
}

// A body put on the ground stands on it: the capsule's foot is the template's origin.
TEST(PlayerTemplates, BodiesStandOnTheGroundWhereTheyArePut) {
    for (bool online : {true, false}) {
        for (int character : {0, 2}) {
            auto w = MakeWorld();
            World::Scope scope(*w);
            Load(*w, online ? "WaitScene" : "WaitScene_Offline");
            const glm::vec3 at = w->Find("WaitEnemyCreatPos")->child(0)->transform().position();
            GameObject& p = w->Instantiate(online ? sg::OnlinePlayerPath(character) : sg::OfflinePlayerPath(character), at,
                                           glm::quat(1, 0, 0, 0));
            auto* body = p.GetComponent<cf::CharacterController>();
            ASSERT_NE(body, nullptr);
            const auto flags = body->Move({0, -0.5f, 0});
            EXPECT_TRUE(flags & cf::CollisionFlags::Below) << "character " << character;
            EXPECT_NEAR(p.transform().position().y, at.y, 0.1f) << "character " << character;
            EXPECT_FLOAT_EQ(body->stepOffset(), 0.8f);
            EXPECT_FLOAT_EQ(body->slopeLimit(), 65.0f);
        }
    }
}

// The offline match as the player meets it: the jump from the scene plane creates the
// chosen character at the exit point, the body falls onto the island and the match begins.
TEST(MatchScenes, OfflinePlayerJumpsFromThePlaneAndLandsOnTheIsland) {
    auto w = MakeWorld();
    World::Scope scope(*w);
    Load(*w, "MainScene_Offline");
    w->RunFrames(2, 1.0f / 30.0f);
    auto* match = game::OfflineMatchController::Instance();
    ASSERT_NE(match, nullptr);
    // The plane has flown in over the island with the quality switch in its flight setting
    // (the flight itself is not part of this test).
    w->Find("Plane")->transform().SetPosition({0, 400, 0});
    ASSERT_NE(game::LODManager::Instance(), nullptr);
    game::LODManager::Instance()->CloseLOD();
    match->StopMenu();
    auto* player = game::PlayerMoveControlOffline::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(match->isFly);
    EXPECT_EQ(w->FindAllWithTag("LookPos").size(), 1u);
    ASSERT_TRUE(w->RunUntil([&] { return !match->isFly; }, 30 * 60, 1.0f / 30.0f))
        << "no landing in a minute; the body is at y " << player->transform().position().y;
    EXPECT_TRUE(match->isBegin);
    EXPECT_TRUE(w->Find("SafeArea")->child(0)->activeSelf());  // the marker shows at the landing
    const glm::vec3 at = player->transform().position();
    cf::RaycastHit ground;
    ASSERT_TRUE(w->Service<cf::PhysicsWorld>().Raycast(at + glm::vec3(0, 1, 0), {0, -1, 0}, &ground, 10));
    EXPECT_EQ(ground.gameObject()->layer(), 15) << ground.gameObject()->path();
    EXPECT_GT(at.y, 27.0f);
}

// A mount comes down at up to gravity over its drag when nobody steers it. Wherever a
// physics step ends on its way, the ground stops it on top: its middle never passes the
// ground, or the contact pushes it on down and its rider is let go inside the ground.
TEST(MatchScenes, AMountFallingAtItsFastestLandsOnTopOfTheIsland) {
    auto w = MakeWorld();
    World::Scope scope(*w);
    Load(*w, "MainScene_Offline");
    auto& physics = w->Service<cf::PhysicsWorld>();
    const float fastest = 9.81f / 0.25f;
    // Starting heights a fraction of a step apart meet the ground at every phase of a step.
    for (int phase = 0; phase < 8; ++phase) {
        const glm::vec3 spot(-527.5f, 0, 1230);  // open ground on a plateau
        cf::RaycastHit ground;
        ASSERT_TRUE(physics.Raycast(spot + glm::vec3(0, 500, 0), {0, -1, 0}, &ground, 1000, 1u << 15));
        const float start = ground.point.y + 30 + fastest * w->time().fixedDeltaTime * static_cast<float>(phase) / 8;
        GameObject& mount = w->Instantiate(sg::MountPath(0), {spot.x, start, spot.z}, glm::quat(1, 0, 0, 0));
        auto* body = mount.GetComponent<cf::Rigidbody>();
        auto* data = mount.GetComponent<game::SummonData>();
        ASSERT_TRUE(body && data);
        w->RunFrames(1, 1.0f / 30.0f);
        w->RunFrames(30, 1.0f / 30.0f);  // its collider is on after a second
        body->SetVelocity({0, -fastest, 0});
        ASSERT_TRUE(w->RunUntil([&] { return data->willDestroy; }, 300, 1.0f / 30.0f)) << "phase " << phase;
        EXPECT_GT(mount.transform().position().y, ground.point.y) << "phase " << phase;
        w->Destroy(mount);
    }
}

struct Variant {
    int character;
    bool online;
};

std::vector<Variant> AllPlayerTemplates() {
    std::vector<Variant> out;
    for (int i = 0; i < sg::kCharacterCount; ++i) out.push_back({i, true}), out.push_back({i, false});
    return out;
}

TEST(PlayerTemplates, BodiesHoldWhatTheGameFindsByNameTagAndOrder) {
    auto w = MakeWorld();
    // Calls outside a frame reach the game's single instances through the current world.
    World::Scope scope(*w);
    for (const auto& v : AllPlayerTemplates()) {
        const std::string path = v.online ? sg::OnlinePlayerPath(v.character) : sg::OfflinePlayerPath(v.character);
        SCOPED_TRACE(path);
        GameObject& p = w->Instantiate(path);
        EXPECT_EQ(p.name(), sg::CharacterName(v.character));
        EXPECT_EQ(p.tag(), "Player");
        EXPECT_EQ(p.layer(), w->content().LayerFromName("PlayerBody"));
        EXPECT_FLOAT_EQ(p.transform().localScale().x, v.character == 2 ? 2.0f : 0.8f);
        ASSERT_NE(p.child(0), nullptr);
        EXPECT_EQ(p.child(0)->name(), "Model");  // the sky-dive turns child 0
        for (const char* direct : {"LookPos", "PlayerTrigger", "StandPos", "CrouchPos", "CrawlPos", "ParachutePos", "HurtPos"})
            EXPECT_NE(p.FindChild(direct), nullptr) << direct;
        EXPECT_EQ(p.FindChild("LookPos")->tag(), "LookPos");
        EXPECT_EQ(p.FindChild("PlayerTrigger")->tag(), "PlayerTrigger");
        // The head hit volume is a child of the player object and the third child of the helmet's parent.
        GameObject* helmet = p.FindChild("Helmet");
        ASSERT_NE(helmet, nullptr);
        ASSERT_NE(helmet->parent()->child(2), nullptr);
        EXPECT_EQ(helmet->parent()->child(2)->name(), "PlayerHead");
        EXPECT_EQ(helmet->parent(), &p);
        EXPECT_EQ(p.FindChild("PlayerHead")->tag(), "Untagged");  // a "Player" tag would read as a body hit
        for (const char* worn : {"Armour", "Helmet"}) {
            GameObject* o = p.FindChild(worn);
            ASSERT_NE(o, nullptr) << worn;
            for (const char* level : {"Level1", "Level2", "Level3"}) EXPECT_NE(o->FindChild(level), nullptr) << worn << "/" << level;
        }
        EXPECT_EQ(p.FindChild("ShopShow")->childCount(), static_cast<std::size_t>(sg::kShopHelmetCount));

        // Hand models: the holder is the parent of the parent of the first; only the fists show.
        GameObject* first = p.FindDescendant("Weapon00");
        ASSERT_NE(first, nullptr);
        GameObject* models = first->parent();
        EXPECT_EQ(models->parent()->name(), "WeaponHolder");
        ASSERT_EQ(models->childCount(), static_cast<std::size_t>(sg::kWeaponModelCount));
        for (std::size_t id = 0; id < models->childCount(); ++id) EXPECT_EQ(models->child(id)->activeSelf(), id == 0) << id;
        // The hand targets hang on the right-hand bone.
        EXPECT_EQ(p.FindDescendant("LeftHand")->parent()->name(), "RigPistolRight");
        EXPECT_EQ(p.FindDescendant("RightHand")->parent()->name(), "RigPistolRight");
        // Slung models: one per weapon id plus the grenade, all names distinct.
        GameObject* back = p.FindDescendant("BackWeapons");
        ASSERT_NE(back, nullptr);
        std::set<std::string> names;
        for (auto* c : back->children()) EXPECT_TRUE(names.insert(c->name()).second) << c->name();
        EXPECT_EQ(names.size(), static_cast<std::size_t>(sg::kWeaponModelCount + 1));
        EXPECT_TRUE(names.count("Weapon_Grenade"));
        for (const char* bone : {"RigSpine3", "RigHead", "RigPistolRight"}) EXPECT_NE(p.FindDescendant(bone), nullptr) << bone;
        // A scope taken is fitted from the model of its level, 1 to 4.
        const auto* player = p.GetComponent<game::PlayerCore>();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->AimPointPrefab.size(), 4u);
        for (const auto& scope : player->AimPointPrefab) EXPECT_TRUE(w->content().HasTemplate(scope.path)) << scope.path;

        // Online the views come in the order and of the classes the room's receiver table gives them.
        std::vector<cf::NetworkView*> views;
        p.GetComponentsInChildren<cf::NetworkView>(views, true);
        std::vector<std::string> owners;
        for (auto* view : views) owners.push_back(view->gameObject().name());
        if (v.online) {
            EXPECT_EQ(owners, (std::vector<std::string>{sg::CharacterName(v.character), "Armour", "Helmet", "ShopShow"}));
            EXPECT_TRUE(views[0]->observePosition && views[0]->observeRotation);
            std::vector<game::rpc::Carrier> expected;
            for (const auto& t : game::rpc::NetworkTemplates())
                if (t.path == path) expected = t.views;
            using enum game::rpc::Carrier;
            EXPECT_EQ(expected, (std::vector<game::rpc::Carrier>{Player, WornEquipment, WornEquipment, ShopHelmet}));
        } else {
            EXPECT_TRUE(owners.empty());
        }
        w->DestroyNow(p);
    }
}

}  // namespace
