/*
 * Exercises navigation from baking a mesh out of box colliders to agents walking on it, then the
 * mesh cache on disk, the mesh file format and the bake settings file. The agent tests share a
 * fixture that loads a small arena, bakes it and steps a test world frame by frame. The cache
 * tests reopen worlds over one temporary folder, so that only files carry over from one to the
 * next. The remaining tests call the bake and parse functions directly or set up a world of their
 * own.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

// A 40 x 40 floor with a wall across the middle (x = 0, z from -8 to 8).
constexpr const char* kArena = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Wall", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 16]}]}]})";

// Gives each test a fresh world with physics and navigation registered. A test calls Arena first
// and then Agent, since agents are expected to find a mesh under them.
class NavTest : public ::testing::Test {
protected:
    NavTest() {
        // The scene text names its components by type, so the types must be registered before
        // anything is loaded.
        RegisterPhysicsTypes(w->content());
        RegisterNavTypes(w->content());
    }
    NavMeshAgent& Agent(const std::string& name, glm::vec3 at) {
        GameObject& o = w->CreateObject(name);
        // The position is set before the component is added, so the agent begins its life at the
        // given point.
        o.transform().SetPosition(at);
        return o.AddComponent<NavMeshAgent>();
    }
    Navigation& nav() { return Nav(w.world()); }
    // The arena, with its mesh baked at the default settings (not the data folder's).
    void Arena() {
        // The bake reads the colliders of the loaded world, so loading has to come first.
        w.Load(kArena);
        ASSERT_TRUE(nav().BakeFromWorld(NavBakeSettings{}));
    }
    TestWorld w;
};

TEST_F(NavTest, AnAgentWalksAroundAnObstacleAndStopsAtItsStoppingDistance) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 0});
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.SetStoppingDistance(2);
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    // The search is not finished inside SetDestination; the path turns up in a later frame.
    EXPECT_TRUE(agent.pathPending());
    float widest = 0;
    // The agent also has zero velocity before it sets off, so the pending flag and the distance
    // are needed to tell arrival from the start. The limit is 900 frames of 1/30 second, or 30
    // seconds of world time.
    bool arrived = w->RunUntil([&] {
        widest = std::max(widest, std::fabs(agent.transform().position().z));
        return !agent.pathPending() && agent.velocity() == glm::vec3(0.0f) && agent.remainingDistance() < 3;
    }, 30 * 30, 1.0f / 30);
    ASSERT_TRUE(arrived);
    // The straight line to the target stays at z = 0 and the wall ends at z = 8 and -8, so only a
    // detour can exceed 8.
    EXPECT_GT(widest, 8.0f);  // it went round the end of the wall
    EXPECT_TRUE(agent.hasPath());
    const float left = glm::distance(agent.transform().position(), glm::vec3(10, 0, 0));
    EXPECT_NEAR(left, 2.0f, 0.2f);
    EXPECT_NEAR(agent.remainingDistance(), 2.0f, 0.2f);
    w.RunFrames(30);
    // Compares with the earlier distance, so an agent that creeps on after stopping is caught.
    EXPECT_NEAR(glm::distance(agent.transform().position(), glm::vec3(10, 0, 0)), left, 1e-3f);  // stays put
}

TEST_F(NavTest, ADestinationOffTheMeshReadsBackAsTheNearestPointOnIt) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 6, 3}));  // in the air above the floor
    // The floor is 1 high and centred at y = -0.5, so its top is at 0 and the target 6 above drops
    // onto it.
    EXPECT_NEAR(agent.destination().x, 10, 0.3f);
    EXPECT_NEAR(agent.destination().y, 0, 0.3f);
    EXPECT_NEAR(agent.destination().z, 3, 0.3f);
    ASSERT_TRUE(agent.SetDestination({0, 0, 0}));  // inside the wall
    // The wall reaches only to x = 0.5. The mesh keeps a further margin for the agent's radius, so
    // the nearest walkable point lies beyond 0.9.
    EXPECT_GT(std::fabs(agent.destination().x), 0.9f);
    EXPECT_FALSE(agent.SetDestination({5000, 0, 0}));  // nowhere near
    // Comparisons with NaN are false, so a plain distance check could let it through.
    EXPECT_FALSE(agent.SetDestination({NAN, 0, 0}));
    // The floor is 3 below this point and within the search range of 4; from a height of 30 it is
    // out of reach.
    const auto p = nav().SamplePosition({5, 3, 5}, 4);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->y, 0, 0.3f);
    EXPECT_FALSE(nav().SamplePosition({5, 30, 5}, 4).has_value());
}

TEST_F(NavTest, ADisabledAgentRefusesMovesAndActivationDoesNotEnableIt) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 10});
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.SetDestination({10, 0, 10}));
    // Hiding and showing the object changes whether it is active, which is separate from the
    // component's own enabled flag.
    agent.gameObject().Hide();
    agent.gameObject().Show();
    EXPECT_FALSE(agent.enabled());
    w.RunFrames(30);
    // Exact equality is intended: a disabled agent must not write its transform at all.
    EXPECT_EQ(agent.transform().position(), glm::vec3(-10, 0, 10));
    EXPECT_FALSE(w.LogContains("Bot"));  // refused silently
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.SetDestination({10, 0, 10}));
    w.RunFrames(30);
    // The same request now moves it more than a unit from x = -10, so the earlier refusal came
    // from the flag and not from the destination.
    EXPECT_GT(agent.transform().position().x, -9.0f);
}

TEST_F(NavTest, StoppingHoldsTheAgentAndANewDestinationSetsItGoing) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 12});
    ASSERT_TRUE(agent.SetDestination({10, 0, 12}));
    w.RunFrames(30);
    // Stopping keeps the path, unlike ResetPath further down, which drops it.
    agent.SetStopped(true);
    const glm::vec3 held = agent.transform().position();
    w.RunFrames(30);
    EXPECT_NEAR(glm::distance(agent.transform().position(), held), 0, 1e-3f);
    EXPECT_TRUE(agent.hasPath());
    // The destination is unchanged, yet setting it again clears the stopped state and the agent
    // resumes.
    ASSERT_TRUE(agent.SetDestination({10, 0, 12}));
    EXPECT_FALSE(agent.isStopped());
    w.RunFrames(30);
    EXPECT_GT(agent.transform().position().x, held.x + 1);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    // Without a path the agent reports its own position as destination, which makes the remaining
    // distance 0.
    EXPECT_EQ(agent.remainingDistance(), 0);
    EXPECT_EQ(agent.destination(), agent.transform().position());
}

TEST_F(NavTest, TheSameDestinationKeepsThePathAndAFarNewOneSearchesAgain) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    ASSERT_TRUE(w->RunUntil([&] { return agent.hasPath(); }, 30, 1.0f / 30));
    w.RunFrames(5);
    // Leaves out the height, because the mesh surface may lie slightly off the real floor.
    auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
    struct Case {
        const char* name;
        glm::vec3 target;
        bool searches;
    };
    // The rows run in order on one agent and each starts from the state the previous one left. The
    // second moves the target by 0.3 and 0.2, which slides the end of the existing path; the third
    // repeats it to show that the comparison uses the slid target.
    const Case cases[] = {
        {"the same point", {10, 0, 0}, false},
        {"a point close by on the same polygon", {10.3f, 0, 0.2f}, false},
        {"the same point again after the slide", {10.3f, 0, 0.2f}, false},
        {"a point across the arena", {10, 0, -15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before asking for a new search, let the agent finish the kept path. It has to end at
        // (10.3, 0.2), not at the first target (10, 0).
        if (c.searches) {
            // The kept path led to the point it was slid to.
            ASSERT_TRUE(w->RunUntil([&] {
                return !agent.pathPending() && agent.velocity() == glm::vec3(0.0f) && agent.remainingDistance() < 0.1f;
            }, 30 * 30, 1.0f / 30));
            EXPECT_LT(glm::distance(flat(agent.transform().position()), glm::vec2(10.3f, 0.2f)), 0.1f);
        }
        ASSERT_TRUE(agent.SetDestination(c.target));
        // A pending path right after the call is the sign that a new search was started.
        EXPECT_EQ(agent.pathPending(), c.searches);
        EXPECT_LT(glm::distance(flat(agent.destination()), flat(c.target)), 0.05f);
        if (!c.searches) {
            EXPECT_TRUE(agent.hasPath());
        }
    }
}

// Asking for the same point again normally keeps the path. After a new bake that shortcut would
// leave the agent with a target on the old mesh, so the height has to change from about 0 to about
// 2.
TEST_F(NavTest, TheSameDestinationOnANewMeshIsLookedForOnTheNewMesh) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    EXPECT_NEAR(agent.destination().y, 0, 0.3f);
    // The arena raised by 2 and baked again: the same target lies on the raised floor now.
    for (const char* name : {"Floor", "Wall"}) {
        Transform& t = w->Find(name)->transform();
        t.SetPosition(t.position() + glm::vec3(0, 2, 0));
    }
    w.RunFrames(1);
    ASSERT_TRUE(nav().BakeFromWorld(NavBakeSettings{}));
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    EXPECT_NEAR(agent.destination().y, 2, 0.3f);
    ASSERT_TRUE(w->RunUntil([&] { return agent.hasPath(); }, 30, 1.0f / 30));
}

TEST_F(NavTest, WarpAndTransformWritesPutTheAgentElsewhere) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 12});
    // The point is 1 above the floor and still accepted, because a warp looks for the mesh nearby;
    // 900 units out there is none, and the call returns false.
    ASSERT_TRUE(agent.Warp({10, 1, -12}));
    EXPECT_NEAR(agent.transform().position().x, 10, 0.3f);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.Warp({900, 0, 0}));
    w.RunFrames(2);
    // Writing the transform directly goes past the agent, which must notice the new place before
    // it plans. If it kept its old one, x would stay near 10 instead of -15.
    agent.transform().SetPosition({-15, 0, -15});
    ASSERT_TRUE(agent.SetDestination({-15, 0, 15}));
    w.RunFrames(60);
    EXPECT_NEAR(agent.transform().position().x, -15, 0.5f);  // walked from where it was put
    EXPECT_GT(agent.transform().position().z, -10.0f);
}

// Sets its object's rotation every frame, as a bot aiming at a target does.
class Aimer : public Component {
public:
    // A quarter turn about up takes forward from +z to +x, which is across the walking direction
    // and so easy to tell from the agent's own turning.
    void OnFrame() { transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); }
};

// Both agents walk along +z. The walker must face that way, while the aimer keeps the rotation its
// other component writes, and losing control of the rotation must not stop it from moving.
TEST_F(NavTest, TheAgentFacesWhereItWalksUnlessTheGameTurnsIt) {
    w.Register<Aimer>();
    Arena();
    auto& walker = Agent("Walker", {-15, 0, -15});
    auto& aimer = Agent("Aimer", {-15, 0, -12});
    aimer.gameObject().AddComponent<Aimer>();
    ASSERT_TRUE(walker.SetDestination({-15, 0, 15}));  // straight along +z
    ASSERT_TRUE(aimer.SetDestination({-15, 0, 15}));
    w.RunFrames(60);
    EXPECT_NEAR(walker.transform().forward().z, 1, 0.05f);
    EXPECT_NEAR(aimer.transform().forward().x, 1, 1e-3f);
    EXPECT_GT(aimer.transform().position().z, -8.0f);  // walked all the same
}

TEST_F(NavTest, ACrowdLargerThanItsFirstCapacityKeepsEveryAgentGoing) {
    Arena();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 70; ++i) {
        // Seventy agents stand in rows of ten, 1.2 apart, from (-18, -18) to (-7.2, -10.8), which
        // is clear of the wall.
        auto& a = Agent("Bot", {-18 + static_cast<float>(i % 10) * 1.2f, 0, -18 + static_cast<float>(i / 10) * 1.2f});
        ASSERT_TRUE(a.SetDestination({15, 0, 15}));
        // The pointers are kept while more agents are added, so the test needs components to stay
        // at the same address.
        agents.push_back(&a);
    }
    w.RunFrames(30);
    // Agents added early and late are checked alike: growing the crowd must lose neither the place
    // nor the path nor the motion of those already in it.
    for (auto* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(a->hasPath());
        EXPECT_GT(glm::length(a->velocity()), 0.1f);
    }
}

TEST_F(NavTest, AgentsStandStillWhileTimeStands) {
    Arena();
    auto& agent = Agent("Bot", {-10, 0, 12});
    ASSERT_TRUE(agent.SetDestination({10, 0, 12}));
    // Frames still run at a time scale of 0, but no world time passes, so the position must stay
    // exactly the same.
    w->SetTimeScale(0);
    w.RunFrames(30);
    EXPECT_EQ(agent.transform().position().x, -10.0f);
}

// ---------------------------------------------------------------- the cache

class NavCacheTest : public ::testing::Test {
protected:
    void WriteScene(const std::string& text) {
        std::filesystem::create_directories(dir / "scenes");
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // world reads it.
        std::ofstream(dir / "scenes/Arena.json") << text;
    }
    std::unique_ptr<World> Open() {
        World::Options o;
        o.dataDir = dir.path();
        auto world = std::make_unique<World>(o);
        // Capturing starts before the scene is loaded, so messages from loading are kept for
        // Logged to search.
        world->CaptureLog(true);
        RegisterPhysicsTypes(world->content());
        RegisterNavTypes(world->content());
        world->LoadSceneNow("Arena");
        return world;
    }
    static bool Logged(const World& w, std::string_view text) {
        for (const auto& l : w.capturedLog())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    TempDir dir;
};

TEST_F(NavCacheTest, AMissingOrStaleMeshIsBakedOnFirstUseAndKept) {
    WriteScene(kArena);
    {
        auto world = Open();
        // Asking whether navigation is ready is what loads or bakes the mesh. The inner scope
        // destroys this world before the next one opens.
        ASSERT_TRUE(Nav(*world).Ready());
        EXPECT_TRUE(Logged(*world, "missing or stale"));
        EXPECT_TRUE(Logged(*world, "100%"));
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "navmesh/Arena.navmesh"));
    {
        auto world = Open();
        ASSERT_TRUE(Nav(*world).Ready());
        EXPECT_FALSE(Logged(*world, "baking"));  // read from the cache
    }
    // The wall moves: the cache no longer fits the scene.
    std::string moved = kArena;
    // The replaced text is 11 characters long, and the new wall stands 5 units further along x.
    moved.replace(moved.find("[0, 1.5, 0]"), 11, "[5, 1.5, 0]");
    WriteScene(moved);
    {
        auto world = Open();
        ASSERT_TRUE(Nav(*world).Ready());
        EXPECT_TRUE(Logged(*world, "was baked from other geometry"));
    }
    // A damaged file is baked again, not trusted.
    std::ofstream(dir / "navmesh/Arena.navmesh", std::ios::binary | std::ios::trunc) << "CFNAVMSH\x01";
    {
        auto world = Open();
        ASSERT_TRUE(Nav(*world).Ready());
        // The nine bytes begin like a mesh file but stop just after its mark, so a correct start
        // alone is not enough.
        EXPECT_TRUE(Logged(*world, "not a navigation mesh"));
    }
}

TEST_F(NavCacheTest, GameComponentsOfTheSceneDoNotChangeItsGeometry) {
    // The scene names a component the baker does not know: it is left out.
    std::string withGame = kArena;
    // A replace count of 0 inserts the extra component in front of the wall's collider and removes
    // nothing.
    withGame.replace(withGame.find("{\"type\": \"BoxCollider\", \"size\": [1, 3, 16]}"), 0,
                     "{\"type\": \"WallPainter\", \"colour\": \"red\"}, ");
    WriteScene(withGame);
    World::Options o;
    o.dataDir = dir.path();
    // The expected geometry comes from a world with only the physics types and the scene without
    // the extra component.
    World plain(o);
    RegisterPhysicsTypes(plain.content());
    plain.AddSceneText(kArena);
    const auto expected = Physics(plain).CollectStaticGeometry();
    const auto got = SceneGeometry(dir.path(), "Arena");
    // Vertices and indices are compared in order, so a mere reordering fails too.
    EXPECT_EQ(got.vertices, expected.vertices);
    EXPECT_EQ(got.indices, expected.indices);
}

// Tiles may finish in a different order on several threads. Comparing the serialized bytes shows
// that this order does not reach the result.
TEST(NavBake, TheMeshIsTheSameForAnyNumberOfThreads) {
    World world;
    RegisterPhysicsTypes(world.content());
    world.AddSceneText(kArena);
    const auto geometry = Physics(world).CollectStaticGeometry();
    NavBakeSettings settings;
    settings.tileSize = 16;  // many tiles
    const auto one = SerializeNavMesh(BakeNavMesh(geometry, settings, {}, 1));
    int calls = 0, last = 0;
    // The counters are plain ints without a lock, which works only because the baker makes one
    // progress call at a time, even with 3 threads.
    const auto three = SerializeNavMesh(BakeNavMesh(geometry, settings, [&](int done, int total) {
        ++calls;
        EXPECT_EQ(done, last + 1);  // one report at a time, in order
        last = done;
        EXPECT_LE(done, total);
    }, 3));
    EXPECT_EQ(one, three);
    EXPECT_GT(calls, 8);
}

TEST(NavBake, GroundBelowTheLowestWalkableHeightIsLeftOut) {
    TestWorld w;
    RegisterPhysicsTypes(w->content());
    RegisterNavTypes(w->content());
    w.Load(R"({"objects": [
        {"name": "SeaFloor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Island", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}]})");
    NavBakeSettings settings;
    // The sea floor's top is at y = 0 and the island's at 1.5 + 0.5 = 2, so a limit of 1.5
    // separates them.
    settings.minWalkableY = 1.5f;
    ASSERT_TRUE(Nav(w.world()).BakeFromWorld(settings));
    EXPECT_TRUE(Nav(w.world()).SamplePosition({0, 2, 0}, 1).has_value());     // the island's top
    EXPECT_FALSE(Nav(w.world()).SamplePosition({15, 0, 15}, 1).has_value());  // the sea floor
}

TEST(NavMeshFile, DamagedBytesAreRefusedWithAReason) {
    NavMeshData mesh;
    mesh.inputHash = 42;
    mesh.tileWidth = 64;
    mesh.maxTiles = 4;
    mesh.maxPolys = 1024;
    // The 200 payload bytes are filler: parsing checks the container around a tile and does not
    // look into its data.
    mesh.tiles.push_back({0, 0, std::vector<unsigned char>(200, 7)});
    const auto good = SerializeNavMesh(mesh);
    NavMeshData back;
    std::string why;
    ASSERT_TRUE(ParseNavMesh(good, back, why)) << why;
    EXPECT_EQ(back.inputHash, 42u);
    EXPECT_EQ(back.tiles.at(0).data, mesh.tiles[0].data);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    // Returns a copy of the good file with one byte changed, so each case differs from a valid
    // file in a single place.
    auto with = [&](std::size_t at, unsigned char v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    auto cut = [&](std::size_t n) { return std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    auto longer = good;
    longer.push_back(0);
    // Each case is aimed at a different check. Cutting at 30 ends inside the header, since the
    // tile count sits at offset 8 + 4 + 8 + 16 + 8 = 44; writing 200 there exceeds the 4 tiles the
    // mesh allows. Dropping the last byte leaves tile 0 one short, and an extra byte at the end is
    // refused as well.
    for (const Case& c : {Case{"empty", {}, "not a navigation mesh"}, Case{"magic", with(0, 'X'), "not a navigation mesh"},
                          Case{"version", with(8, 9), "format 9"}, Case{"header", cut(30), "cut short"},
                          Case{"tile", cut(good.size() - 1), "tile 0 is cut short"},
                          Case{"tile count", with(8 + 4 + 8 + 16 + 8, 200), "out of range"},
                          Case{"trailing", longer, "bytes follow"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseNavMesh(c.bytes, back, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(NavBakeSettingsFile, WrongEntriesNameTheFileAndTheEntry) {
    TempDir dir;
    std::filesystem::create_directories(dir / "navmesh");
    World::Options o;
    o.dataDir = dir.path();
    World world(o);
    // An empty reason marks the text that must load; the others must fail with a message
    // containing the reason. Names are case sensitive, so cellsize is unknown although cellSize is
    // valid.
    for (auto [text, reason] : {std::pair{R"({"cellSize": 0.3, "minWalkableY": 27})", ""},
                                std::pair{R"({"cellsize": 0.3})", "unknown setting \"cellsize\""},
                                std::pair{R"({"agentRadius": "wide"})", "\"agentRadius\" is a number"},
                                std::pair{R"({"tileSize": 3})", "\"tileSize\" is a whole number"},
                                std::pair{R"([1, 2])", "an object"}}) {
        SCOPED_TRACE(text);
        // The temporary stream closes here, so Load sees the complete new text; truncating removes
        // the previous case.
        std::ofstream(dir / "navmesh/settings.json", std::ios::trunc) << text;
        if (!*reason) {
            const auto s = NavBakeSettings::Load(world.content());
            EXPECT_FLOAT_EQ(s.cellSize, 0.3f);
            EXPECT_FLOAT_EQ(s.minWalkableY, 27);
            continue;
        }
        try {
            NavBakeSettings::Load(world.content());
            // Reached only when Load did not throw, which would mean a wrong entry went through.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace cf::test
