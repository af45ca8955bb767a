#pragma once
// The match terrain: a height field, the first splat map and the tree instances, with the
// sampling rules every consumer shares (collider, water test, grass, generator).
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace cf {

// A terrain file set that cannot be read or written; the message names the file and the entry.
class TerrainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Heights on a regular grid of resolutionX x resolutionZ samples spanning sizeX x sizeZ metres
// from (minX, minZ). Heights are kept as 16-bit steps over [heightMin, heightMax], exactly as
// they are stored, so a loaded field answers the same as the one that was saved.
class HeightField {
public:
    HeightField() = default;
    HeightField(int resolutionX, int resolutionZ, float sizeX, float sizeZ, float minX, float minZ,
                float heightMin, float heightMax);

    int resolutionX() const { return resolutionX_; }
    int resolutionZ() const { return resolutionZ_; }
    float sizeX() const { return sizeX_; }
    float sizeZ() const { return sizeZ_; }
    float minX() const { return minX_; }
    float minZ() const { return minZ_; }
    float maxX() const { return minX_ + sizeX_; }
    float maxZ() const { return minZ_ + sizeZ_; }
    float heightMin() const { return heightMin_; }
    float heightMax() const { return heightMax_; }
    float cellSizeX() const { return sizeX_ / static_cast<float>(resolutionX_ - 1); }
    float cellSizeZ() const { return sizeZ_ / static_cast<float>(resolutionZ_ - 1); }
    // Height of one storage step (range / 65535).
    float heightStep() const { return (heightMax_ - heightMin_) / 65535.0f; }

    // Sample (ix, iz) in metres; ix along x, iz along z.
    float sample(int ix, int iz) const;
    // Stores a height, clamped to the range and rounded to the nearest storage step.
    void setSample(int ix, int iz, float metres);
    std::uint16_t rawSample(int ix, int iz) const { return samples_[index(ix, iz)]; }
    // Row-major by z (index ix + iz * resolutionX), in storage steps.
    const std::vector<std::uint16_t>& rawSamples() const { return samples_; }
    void setRawSamples(std::vector<std::uint16_t> samples);
    // Every sample in metres, same order as rawSamples().
    std::vector<float> heightsInMetres() const;

    // World position of a grid sample.
    float sampleX(int ix) const { return minX_ + static_cast<float>(ix) * cellSizeX(); }
    float sampleZ(int iz) const { return minZ_ + static_cast<float>(iz) * cellSizeZ(); }

    bool contains(float x, float z) const;
    // Bilinear height at a world point; points outside the field take the nearest edge.
    float heightAt(float x, float z) const;
    // Unit normal of the bilinear surface at a world point (edge-clamped like heightAt).
    glm::vec3 normalAt(float x, float z) const;
    // The texture coordinate a ground hit reports: ((x - minX) / sizeX, (z - minZ) / sizeZ).
    glm::vec2 uvAt(float x, float z) const;

private:
    std::size_t index(int ix, int iz) const;
    // Cell and in-cell fractions of a world point, clamped into the field.
    void locate(float x, float z, int& ix, int& iz, float& tx, float& tz) const;

    int resolutionX_ = 0;
    int resolutionZ_ = 0;
    float sizeX_ = 0;
    float sizeZ_ = 0;
    float minX_ = 0;
    float minZ_ = 0;
    float heightMin_ = 0;
    float heightMax_ = 0;
    std::vector<std::uint16_t> samples_;
};

using Rgba8 = std::array<std::uint8_t, 4>;

// The first splat map: one RGBA texel per cell, each channel the weight of one ground layer.
// Texel (i, j) has its centre at uv ((i + 0.5) / width, (j + 0.5) / height).
class SplatMap {
public:
    SplatMap() = default;
    // Every texel starts as ground layer 0 alone (255, 0, 0, 0).
    SplatMap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba8 texel(int i, int j) const;
    void setTexel(int i, int j, Rgba8 value);
    // Row-major by j, 4 bytes a texel.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    void setBytes(std::vector<std::uint8_t> bytes);

    // Bilinear sample between texel centres, edges clamped; channels in 0..1.
    glm::vec4 sample(glm::vec2 uv) const;
    // Texel whose area holds uv (clamped), for painting.
    int texelI(float u) const;
    int texelJ(float v) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// The water test of the match: a sample counts as opaque black when its squared distance to
// (0, 0, 0, 1) is below 1e-10. (0, 0, 0, 0) is not opaque black.
bool isOpaqueBlack(const glm::vec4& colour);

struct TreePrototype {
    std::string name;
    float trunkRadius = 0;
    float height = 0;
    float crownRadius = 0;
};

struct TreeInstance {
    glm::vec3 position{0.0f};  // foot of the trunk, on the ground
    float yawDegrees = 0;
    float scale = 1;
    std::uint32_t prototype = 0;  // index into Terrain::treePrototypes
};

struct Terrain {
    HeightField heights;
    SplatMap splat;
    float waterLevel = 0;                 // sea surface height in metres
    std::vector<std::string> groundLayers;  // splat channels R, G, B, A in order
    std::vector<TreePrototype> treePrototypes;
    std::vector<TreeInstance> trees;
};

// Reads a terrain from its header file (JSON) and the payload files named in it, which lie
// in the same folder. Throws TerrainError naming the file and the entry on any bad input.
Terrain loadTerrain(const std::filesystem::path& headerFile);
// Writes the header and its payloads (heights.r16, splat0.png, trees.bin) beside it. The same
// terrain always gives the same bytes. Throws TerrainError when a file cannot be written.
void saveTerrain(const Terrain& terrain, const std::filesystem::path& headerFile);

}  // namespace cf
