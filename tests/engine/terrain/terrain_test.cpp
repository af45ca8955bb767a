/*
 * Checks height field sampling, splat map sampling and the terrain file set against values small
 * enough to work out by hand. The first tests build tiny grids in memory and compare interpolated
 * results at chosen points. The file tests all start from sampleTerrain and save it to a temporary
 * folder. They then either load it back and compare, or damage one file and expect a TerrainError
 * whose text names the file and the fault.
 */
#include "engine/terrain/terrain.h"

#include <fstream>
#include <functional>
#include <iterator>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "tests/support/temp_dir.h"

namespace {

using cf::HeightField;
using cf::SplatMap;

// A file that cannot be opened reads as an empty string, not as an error.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A 3 x 3 field over [10, 30] x [-20, 0]: cells of 10 m, heights given row by row along z.
HeightField smallField(const float (&h)[9]) {
    // The arguments are sample counts, size, origin and height range. Three samples across 20 m
    // leave two cells per axis, and the range of 0 to 100 holds every height the tests pass in.
    HeightField f(3, 3, 20, 20, 10, -20, 0, 100);
    for (int iz = 0; iz < 3; ++iz)
        for (int ix = 0; ix < 3; ++ix) f.setSample(ix, iz, h[iz * 3 + ix]);
    return f;
}

TEST(HeightField, BilinearHeightWithEdgesClamped) {
    HeightField f = smallField({0, 10, 20, 30, 40, 50, 60, 70, 80});
    const float tol = f.heightStep();
    struct Case {
        float x, z, expected;
    } cases[] = {
        {10, -20, 0},    // first sample
        {30, 0, 80},     // last sample
        {15, -20, 5},    // halfway along x
        {10, -15, 15},   // halfway along z
        {15, -15, 20},   // centre of the first cell
        {27.5f, -2.5f, 70},
        {-100, -20, 0},  // west of the field: the edge's height
        {500, 500, 80},  // beyond the far corner
        {20, -500, 10},  // south of the field
    };
    // The point (27.5, -2.5) lies 1.75 cells along both axes. Heights rise by 10 per cell in x and
    // 30 per cell in z, so the result is 17.5 + 52.5 = 70.
    for (const auto& c : cases) EXPECT_NEAR(f.heightAt(c.x, c.z), c.expected, tol) << "at " << c.x << ", " << c.z;
}

TEST(HeightField, NormalOfAPlaneIsConstantEverywhere) {
    // h = 0.5 x' + 2 z' over the grid: slope 0.05 per metre along x, 0.2 along z.
    HeightField f = smallField({10, 10.5f, 11, 12, 12.5f, 13, 14, 14.5f, 15});
    // The normal of a height surface is (-dh/dx, 1, -dh/dz) scaled to unit length, hence the two
    // negated slopes.
    glm::vec3 expected = glm::normalize(glm::vec3(-0.05f, 1, -0.2f));
    // Besides cell interiors, the points include two outer corners, where a sample has neighbours
    // on one side only, and the sample at (20, -10), where four cells meet.
    for (glm::vec2 p : {glm::vec2(12, -18), glm::vec2(25, -5), glm::vec2(30, 0), glm::vec2(10, -20), glm::vec2(20, -10)}) {
        glm::vec3 n = f.normalAt(p.x, p.y);
        EXPECT_NEAR(n.x, expected.x, 1e-3) << p.x << ", " << p.y;
        EXPECT_NEAR(n.y, expected.y, 1e-3) << p.x << ", " << p.y;
        EXPECT_NEAR(n.z, expected.z, 1e-3) << p.x << ", " << p.y;
    }
}

TEST(HeightField, HitTextureCoordinateFollowsTheOrigin) {
    HeightField f(5, 3, 400, 200, -100, 50, 0, 10);
    EXPECT_EQ(f.uvAt(-100, 50), glm::vec2(0, 0));
    EXPECT_EQ(f.uvAt(300, 250), glm::vec2(1, 1));
    // The coordinate is the distance from the origin over the size: 100 of 400 along x and 150 of
    // 200 along z.
    EXPECT_EQ(f.uvAt(0, 200), glm::vec2(0.25f, 0.75f));
}

TEST(HeightField, StoredHeightsAreClampedAndRoundedToTheStep) {
    HeightField f(2, 2, 1, 1, 0, 0, 0, 200);
    f.setSample(0, 0, -5);
    f.setSample(1, 0, 250);
    f.setSample(0, 1, 27.0f);
    EXPECT_EQ(f.sample(0, 0), 0);
    EXPECT_EQ(f.sample(1, 0), 200);
    EXPECT_NEAR(f.sample(0, 1), 27.0f, f.heightStep() / 2 + 1e-5f);
    // One sample along an axis spans no cell, and a range from 5 to 5 leaves nothing to divide
    // into steps, so the constructor throws for both.
    EXPECT_THROW(HeightField(1, 4, 1, 1, 0, 0, 0, 1), cf::TerrainError);
    EXPECT_THROW(HeightField(4, 4, 1, 1, 0, 0, 5, 5), cf::TerrainError);
}

TEST(SplatMap, BilinearBetweenTexelCentresWithClampedEdges) {
    // Two texels across put the centres at u = 0.25 and 0.75. The map is one texel high, so the v
    // of 0.5 used below is the centre of its only row.
    SplatMap s(2, 1);
    s.setTexel(0, 0, {255, 0, 0, 0});
    s.setTexel(1, 0, {0, 0, 0, 255});
    struct Case {
        float u;
        glm::vec4 expected;
    } cases[] = {
        {0.25f, {1, 0, 0, 0}},        // centre of texel 0
        {0.75f, {0, 0, 0, 1}},        // centre of texel 1
        {0.5f, {0.5f, 0, 0, 0.5f}},   // between the centres
        {0.0f, {1, 0, 0, 0}},         // edge: clamped, not wrapped
        {1.0f, {0, 0, 0, 1}},
        {-3.0f, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        glm::vec4 got = s.sample({c.u, 0.5f});
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-6) << "u " << c.u << " channel " << k;
    }
}

TEST(SplatMap, OnlyOpaqueBlackCountsAsWater) {
    SplatMap s(8, 8);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 4; ++i) s.setTexel(i, j, {0, 0, 0, 255});
    s.setTexel(7, 7, {0, 0, 0, 0});
    // u = 0.2 falls at 0.2 * 8 - 0.5 = 1.1, between two black columns, so the blend stays black. u
    // = 0.5 falls at 3.5, halfway between the last black column and the first one left at its
    // initial value.
    EXPECT_TRUE(cf::isOpaqueBlack(s.sample({0.2f, 0.5f})));
    EXPECT_FALSE(cf::isOpaqueBlack(s.sample({15.0f / 16, 15.0f / 16})));  // black but transparent
    EXPECT_FALSE(cf::isOpaqueBlack(s.sample({0.5f, 0.5f})));              // blends with layer 0 beside it
    EXPECT_EQ(s.texelI(0.999f), 7);
    EXPECT_EQ(s.texelI(1.5f), 7);
    EXPECT_EQ(s.texelJ(-0.1f), 0);
}

// The file tests depend on these numbers: 4 x 3 samples, a 4 x 2 splat map, two trees, and a first
// tree that uses prototype 1. Changing them means changing the expected messages too.
cf::Terrain sampleTerrain() {
    cf::Terrain t;
    t.heights = HeightField(4, 3, 30, 20, -15, -10, 0, 200);
    for (int iz = 0; iz < 3; ++iz)
        for (int ix = 0; ix < 4; ++ix) t.heights.setSample(ix, iz, 27.5f + 3.3f * ix + 11.1f * iz);
    t.splat = SplatMap(4, 2);
    t.splat.setTexel(3, 1, {0, 0, 0, 255});
    t.splat.setTexel(1, 0, {10, 20, 30, 195});
    t.waterLevel = 27;
    t.groundLayers = {"Grass", "Rock", "Sand", "Earth"};
    t.treePrototypes = {{"Pine", 0.3f, 10, 2.5f}, {"Oak", 0.5f, 8, 3.5f}};
    t.trees = {{{1.5f, 30.25f, -2}, 45, 1.1f, 1}, {{-7, 28, 3.5f}, 270.5f, 0.9f, 0}};
    return t;
}

TEST(TerrainFiles, RoundTripKeepsEverythingAndWritesTheSameBytes) {
    cf::test::TempDir a, b;
    cf::Terrain t = sampleTerrain();
    cf::saveTerrain(t, a / "terrain.json");
    cf::Terrain loaded = cf::loadTerrain(a / "terrain.json");

    EXPECT_EQ(loaded.heights.rawSamples(), t.heights.rawSamples());
    EXPECT_EQ(loaded.heights.minX(), -15);
    EXPECT_EQ(loaded.heights.sizeZ(), 20);
    EXPECT_EQ(loaded.heights.resolutionX(), 4);
    EXPECT_EQ(loaded.splat.bytes(), t.splat.bytes());
    EXPECT_EQ(loaded.waterLevel, 27);
    EXPECT_EQ(loaded.groundLayers, t.groundLayers);
    ASSERT_EQ(loaded.trees.size(), 2u);
    EXPECT_EQ(loaded.trees[0].position, t.trees[0].position);
    EXPECT_EQ(loaded.trees[1].yawDegrees, 270.5f);
    EXPECT_EQ(loaded.trees[0].prototype, 1u);
    EXPECT_EQ(loaded.treePrototypes[1].name, "Oak");

    // Saving the loaded copy again must give identical bytes, which also catches losses in fields
    // that the checks above don't look at.
    cf::saveTerrain(loaded, b / "terrain.json");
    for (const char* f : {"terrain.json", "heights.r16", "splat0.png", "trees.bin"}) EXPECT_EQ(readAll(a / f), readAll(b / f)) << f;
}

// Each case breaks one thing of a valid file set; loading must fail naming the file and the entry.
TEST(TerrainFiles, BrokenInputIsRefusedWithFileAndEntry) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> breakIt;
        const char* expectFile;
        const char* expectEntry;
    };
    // Turns an edit of the parsed header into a function that rewrites terrain.json in a given
    // folder. The edit is captured by value because the returned function runs after this call has
    // ended.
    auto editHeader = [](std::function<void(nlohmann::json&)> edit) {
        return [edit](const std::filesystem::path& dir) {
            nlohmann::json j = nlohmann::json::parse(readAll(dir / "terrain.json"));
            edit(j);
            writeAll(dir / "terrain.json", j.dump());
        };
    };
    // Sizes in the messages follow from sampleTerrain: 4 x 3 samples of two bytes make the 24
    // bytes expected, and cutting two bytes removes one sample. Erasing prototype 1 leaves just
    // index 0, while the first tree still refers to 1. Where the header contradicts a payload
    // file, the message must name the payload file.
    const Case cases[] = {
        {"not json", [](const auto& d) { writeAll(d / "terrain.json", "{ oops"); }, "terrain.json", "not a JSON object"},
        {"other format", editHeader([](auto& j) { j["format"] = "mesh"; }), "terrain.json", "format"},
        {"future version", editHeader([](auto& j) { j["version"] = 2; }), "terrain.json", "version"},
        {"no water level", editHeader([](auto& j) { j.erase("waterLevel"); }), "terrain.json", "waterLevel"},
        {"resolution 1", editHeader([](auto& j) { j["heightField"]["resolution"] = {1, 3}; }), "terrain.json", "heightField.resolution[0]"},
        {"huge resolution", editHeader([](auto& j) { j["heightField"]["resolution"] = {100000, 3}; }), "terrain.json", "heightField.resolution[0]"},
        {"negative size", editHeader([](auto& j) { j["heightField"]["size"] = {-30, 20}; }), "terrain.json", "heightField.size"},
        {"empty range", editHeader([](auto& j) { j["heightField"]["heightRange"] = {5, 5}; }), "terrain.json", "heightField.heightRange"},
        {"payload outside the folder", editHeader([](auto& j) { j["heightField"]["file"] = "../heights.r16"; }), "terrain.json", "heightField.file"},
        {"three layers", editHeader([](auto& j) { j["splat"]["layers"] = {"a", "b", "c"}; }), "terrain.json", "splat.layers"},
        {"tree prototype without crown", editHeader([](auto& j) { j["trees"]["prototypes"][0].erase("crownRadius"); }), "terrain.json", "trees.prototypes[0].crownRadius"},
        {"heights cut short", [](const auto& d) { writeAll(d / "heights.r16", readAll(d / "heights.r16").substr(2)); }, "heights.r16", "expected 24 bytes"},
        {"heights missing", [](const auto& d) { std::filesystem::remove(d / "heights.r16"); }, "heights.r16", "cannot be opened"},
        {"splat not a PNG", [](const auto& d) { writeAll(d / "splat0.png", "GIF89a"); }, "splat0.png", "not a readable PNG"},
        {"splat of another size", editHeader([](auto& j) { j["splat"]["resolution"] = {4, 4}; }), "splat0.png", "header says 4 x 4"},
        {"tree count off", editHeader([](auto& j) { j["trees"]["count"] = 3; }), "trees.bin", "expected 3 records"},
        {"unknown tree prototype", editHeader([](auto& j) { j["trees"]["prototypes"].erase(1); }), "trees.bin", "tree 0: prototype 1"},
    };
    for (const auto& c : cases) {
        cf::test::TempDir dir;
        cf::saveTerrain(sampleTerrain(), dir / "terrain.json");
        c.breakIt(dir.path());
        try {
            cf::loadTerrain(dir / "terrain.json");
            // Getting here means the broken set was accepted. An exception of another type isn't
            // caught below and fails the test as well.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const cf::TerrainError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.expectFile), std::string::npos) << c.name << ": " << msg;
            EXPECT_NE(msg.find(c.expectEntry), std::string::npos) << c.name << ": " << msg;
        }
    }
}

TEST(TerrainFiles, RgbSplatIsRefused) {
    // The water test needs the alpha channel as stored, so a splat map without one is refused.
    cf::test::TempDir dir;
    cf::saveTerrain(sampleTerrain(), dir / "terrain.json");
    // The picture keeps the right 4 x 2 size, so the refusal must come from its three channels.
    // The 12 passed below is the row length: 4 pixels of 3 bytes.
    std::vector<unsigned char> pixels(4 * 2 * 3, 128);
    ASSERT_TRUE(stbi_write_png((dir / "splat0.png").c_str(), 4, 2, 3, pixels.data(), 12));
    try {
        cf::loadTerrain(dir / "terrain.json");
        ADD_FAILURE() << "loaded";
    } catch (const cf::TerrainError& e) {
        EXPECT_NE(std::string(e.what()).find("splat0.png: expected 8-bit RGBA"), std::string::npos) << e.what();
    }
}

}  // namespace
