/*
 * Models a terrain as a grid of 16-bit heights, a four-byte-per-texel ground map and a list of
 * trees, and stores it as a JSON header with three payload files beside it. Queries by world
 * position go through locate, which picks a grid cell and the weights within it for heightAt and
 * normalAt. loadTerrain takes the header section by section and holds each payload to the sizes
 * the header declares before using its contents. saveTerrain writes the same layouts in reverse,
 * payloads first and header last. Problems found on either side are thrown as TerrainError with
 * the file's path in the message.
 */
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/json_text.h"

namespace cf {

namespace {

constexpr const char* kFormat = "circlefall-terrain";
constexpr int kFormatVersion = 1;
constexpr const char* kHeightsFile = "heights.r16";
constexpr const char* kSplatFile = "splat0.png";
constexpr const char* kTreesFile = "trees.bin";
// Bounds a header may ask for, so a corrupt one cannot make us allocate without limit.
constexpr int kMaxResolution = 8193;
// Six 4-byte values: position x, y and z, yaw, scale, and the prototype index. The reader's
// offsets and the writer's order both depend on it.
constexpr std::size_t kTreeRecordBytes = 24;
// 4,194,304 trees, which limits the tree file accepted on load to 96 MiB.
constexpr std::uint32_t kMaxTrees = 1u << 22;

}  // namespace

// ---- HeightField ----------------------------------------------------------------------------

HeightField::HeightField(int resolutionX, int resolutionZ, float sizeX, float sizeZ, float minX,
                         float minZ, float heightMin, float heightMax)
    : resolutionX_(resolutionX),
      resolutionZ_(resolutionZ),
      sizeX_(sizeX),
      sizeZ_(sizeZ),
      minX_(minX),
      minZ_(minZ),
      heightMin_(heightMin),
      heightMax_(heightMax) {
    // At least two samples a side are needed to make one cell; locate and the queries built on it
    // read the sample at ix + 1.
    if (resolutionX < 2 || resolutionZ < 2 || resolutionX > kMaxResolution || resolutionZ > kMaxResolution)
        throw TerrainError("height field: resolution must be 2.." + std::to_string(kMaxResolution));
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (!(sizeX > 0) || !(sizeZ > 0) || !std::isfinite(sizeX) || !std::isfinite(sizeZ))
        throw TerrainError("height field: size must be positive");
    if (!std::isfinite(minX) || !std::isfinite(minZ))
        throw TerrainError("height field: origin must be finite");
    if (!(heightMax > heightMin) || !std::isfinite(heightMin) || !std::isfinite(heightMax))
        throw TerrainError("height field: height range must be finite with max > min");
    // Raw value 0 stands for heightMin, so a new field is flat at its lowest height.
    samples_.assign(static_cast<std::size_t>(resolutionX) * static_cast<std::size_t>(resolutionZ), 0);
}

// Rows run along x: with 5 samples a row, (2, 3) is 3 * 5 + 2 = 17. Nothing is checked here, so
// callers must pass indices inside the grid, as locate does for positions.
std::size_t HeightField::index(int ix, int iz) const {
    return static_cast<std::size_t>(iz) * static_cast<std::size_t>(resolutionX_) + static_cast<std::size_t>(ix);
}

float HeightField::sample(int ix, int iz) const {
    return heightMin_ + static_cast<float>(samples_[index(ix, iz)]) * heightStep();
}

void HeightField::setSample(int ix, int iz, float metres) {
    // Rounds to the nearest storable step, so a height inside the range reads back within about
    // half a step of what was set. Heights outside the range end up at its lowest or highest
    // value.
    float steps = std::round((metres - heightMin_) / heightStep());
    samples_[index(ix, iz)] = static_cast<std::uint16_t>(std::clamp(steps, 0.0f, 65535.0f));
}

void HeightField::setRawSamples(std::vector<std::uint16_t> samples) {
    // index() and the grid size assume this length, so a list of another size is refused and the
    // old samples stay.
    if (samples.size() != samples_.size()) throw TerrainError("height field: sample count does not match the resolution");
    samples_ = std::move(samples);
}

std::vector<float> HeightField::heightsInMetres() const {
    std::vector<float> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) out[i] = heightMin_ + static_cast<float>(samples_[i]) * heightStep();
    return out;
}

bool HeightField::contains(float x, float z) const {
    // All four edges count as inside, so a point exactly at maxX is still contained.
    return x >= minX_ && x <= maxX() && z >= minZ_ && z <= maxZ();
}

// Turns a position into the cell's low corner (ix, iz) and the fractions tx and tz across it.
// Positions off the field are pulled to its border, so heights and normals out there repeat those
// of the edge.
void HeightField::locate(float x, float z, int& ix, int& iz, float& tx, float& tz) const {
    float fx = std::clamp((x - minX_) / cellSizeX(), 0.0f, static_cast<float>(resolutionX_ - 1));
    float fz = std::clamp((z - minZ_) / cellSizeZ(), 0.0f, static_cast<float>(resolutionZ_ - 1));
    // The last sample has no cell of its own, so it is treated as the far side of the last cell.
    // With 5 samples, fx = 4 gives ix = 3 and tx = 1, and ix + 1 is still a valid sample.
    ix = std::min(static_cast<int>(fx), resolutionX_ - 2);
    iz = std::min(static_cast<int>(fz), resolutionZ_ - 2);
    tx = fx - static_cast<float>(ix);
    tz = fz - static_cast<float>(iz);
}

float HeightField::heightAt(float x, float z) const {
    int ix, iz;
    float tx, tz;
    locate(x, z, ix, iz, tx, tz);
    float h00 = sample(ix, iz), h10 = sample(ix + 1, iz);
    float h01 = sample(ix, iz + 1), h11 = sample(ix + 1, iz + 1);
    // Blends along x on the two z edges, then between the results. With 10 and 20 on one edge and
    // tx = 0.25, that edge gives 12.5.
    return (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
}

glm::vec3 HeightField::normalAt(float x, float z) const {
    int ix, iz;
    float tx, tz;
    locate(x, z, ix, iz, tx, tz);
    float h00 = sample(ix, iz), h10 = sample(ix + 1, iz);
    float h01 = sample(ix, iz + 1), h11 = sample(ix + 1, iz + 1);
    // The slope along x is taken on both z edges of the cell and blended by tz; the slope along z
    // likewise by tx. Both come from this cell alone, so the normal can change abruptly at a cell
    // border.
    float dhdx = ((h10 - h00) * (1 - tz) + (h11 - h01) * tz) / cellSizeX();
    float dhdz = ((h01 - h00) * (1 - tx) + (h11 - h10) * tx) / cellSizeZ();
    // A surface h(x, z) has the upward normal (-dh/dx, 1, -dh/dz). Rising one metre per metre
    // along x gives about (-0.71, 0.71, 0), leaning back against the climb.
    return glm::normalize(glm::vec3(-dhdx, 1.0f, -dhdz));
}

glm::vec2 HeightField::uvAt(float x, float z) const {
    // The result is not clamped: a point off the field gives values outside 0..1, which SplatMap's
    // lookups bring back to the edge.
    return {(x - minX_) / sizeX_, (z - minZ_) / sizeZ_};
}

// ---- SplatMap -------------------------------------------------------------------------------

SplatMap::SplatMap(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > kMaxResolution || height > kMaxResolution)
        throw TerrainError("splat map: resolution must be 1.." + std::to_string(kMaxResolution));
    bytes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // Every texel starts as (255, 0, 0, 0), full in the first channel and empty in the others.
    for (std::size_t i = 0; i < bytes_.size(); i += 4) bytes_[i] = 255;
}

Rgba8 SplatMap::texel(int i, int j) const {
    // Four bytes a texel, rows along i: in a map 8 wide, texel (3, 2) starts at (2 * 8 + 3) * 4 =
    // 76. The indices must be inside the map.
    std::size_t at = (static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)) * 4;
    return {bytes_[at], bytes_[at + 1], bytes_[at + 2], bytes_[at + 3]};
}

void SplatMap::setTexel(int i, int j, Rgba8 value) {
    std::size_t at = (static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(i)) * 4;
    std::copy(value.begin(), value.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
}

void SplatMap::setBytes(std::vector<std::uint8_t> bytes) {
    // texel and setTexel compute offsets from the width and height alone, so the buffer must keep
    // exactly this size.
    if (bytes.size() != bytes_.size()) throw TerrainError("splat map: byte count does not match the resolution");
    bytes_ = std::move(bytes);
}

int SplatMap::texelI(float u) const {
    // The clamp also handles the far edge: in a map 8 wide, u = 1 gives 8 and becomes texel 7.
    return std::clamp(static_cast<int>(std::floor(u * static_cast<float>(width_))), 0, width_ - 1);
}

int SplatMap::texelJ(float v) const {
    return std::clamp(static_cast<int>(std::floor(v * static_cast<float>(height_))), 0, height_ - 1);
}

glm::vec4 SplatMap::sample(glm::vec2 uv) const {
    // Texel centres sit at half steps, hence the 0.5. In a map 4 wide, u = 0.125 lands exactly on
    // texel 0, and u = 0.5 gives 1.5, halfway between texels 1 and 2.
    float fx = uv.x * static_cast<float>(width_) - 0.5f;
    float fy = uv.y * static_cast<float>(height_) - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    // The weights come from the unclamped floor and only the indices are clamped. At u = 0 both
    // neighbours become texel 0, so the edge colour carries on outward instead of wrapping to the
    // other side.
    int x0 = std::clamp(static_cast<int>(x0f), 0, width_ - 1), x1 = std::clamp(static_cast<int>(x0f) + 1, 0, width_ - 1);
    int y0 = std::clamp(static_cast<int>(y0f), 0, height_ - 1), y1 = std::clamp(static_cast<int>(y0f) + 1, 0, height_ - 1);
    auto at = [this](int i, int j) {
        Rgba8 t = texel(i, j);
        return glm::vec4(t[0], t[1], t[2], t[3]) / 255.0f;
    };
    return (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) + (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
}

bool isOpaqueBlack(const glm::vec4& colour) {
    glm::vec4 d = colour - glm::vec4(0, 0, 0, 1);
    // The limit is on the squared distance, so colours within 0.00001 of black match. One 8-bit
    // step is about 0.004, so a texel that is off by a single step in any channel does not.
    return glm::dot(d, d) < 1e-10f;
}

// ---- files ----------------------------------------------------------------------------------

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TerrainError(path.string() + ": cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out of the copy; only bad() tells of a failed
    // read.
    if (in.bad()) throw TerrainError(path.string() + ": read failed");
    return bytes;
}

void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw TerrainError(path.string() + ": cannot be created");
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes what is still buffered, so a write that fails at that point is seen by the
    // check that follows.
    out.close();
    if (!out) throw TerrainError(path.string() + ": write failed");
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the value: 1.0f is 0x3f800000 and is stored as the
// bytes 00 00 80 3f.
void putF32(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}

std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float getF32(const std::uint8_t* p) {
    std::uint32_t v = getU32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Header reading with the file and the entry path in every message.
class HeaderReader {
public:
    explicit HeaderReader(std::string file) : file_(std::move(file)) {}

    // Being noreturn, it lets the readers below use a value straight after its check, with no else
    // branch.
    [[noreturn]] void fail(const std::string& entry, const std::string& what) const {
        throw TerrainError(file_ + ": " + entry + ": " + what);
    }

    // The entry is the path of the enclosing object, empty at the top level, so a missing "size"
    // is reported as "heightField.size". The returned reference points into the parsed document
    // and is good only as long as that lives.
    const nlohmann::json& at(const nlohmann::json& obj, const std::string& entry, const char* key) const {
        if (!obj.is_object() || !obj.contains(key)) fail(entry.empty() ? key : entry + "." + key, "missing");
        return obj.at(key);
    }

    float number(const nlohmann::json& v, const std::string& entry) const {
        if (!v.is_number()) fail(entry, "expected a number");
        double d = v.get<double>();
        // Checked while still a double, so the narrowing to float cannot overflow.
        if (!std::isfinite(d) || std::fabs(d) > 1e7) fail(entry, "number out of range");
        return static_cast<float>(d);
    }

    int integer(const nlohmann::json& v, const std::string& entry, int lo, int hi) const {
        // A value written as 3.0 counts as a float in the parser and is refused. The range is
        // tested at 64 bits, before the narrowing to int could alter a large value.
        if (!v.is_number_integer()) fail(entry, "expected an integer");
        auto i = v.get<std::int64_t>();
        if (i < lo || i > hi) fail(entry, "expected " + std::to_string(lo) + ".." + std::to_string(hi));
        return static_cast<int>(i);
    }

    std::array<float, 2> pair(const nlohmann::json& v, const std::string& entry) const {
        if (!v.is_array() || v.size() != 2) fail(entry, "expected two numbers");
        return {number(v[0], entry + "[0]"), number(v[1], entry + "[1]")};
    }

    std::array<int, 2> intPair(const nlohmann::json& v, const std::string& entry, int lo, int hi) const {
        if (!v.is_array() || v.size() != 2) fail(entry, "expected two integers");
        return {integer(v[0], entry + "[0]", lo, hi), integer(v[1], entry + "[1]", lo, hi)};
    }

    std::string text(const nlohmann::json& v, const std::string& entry) const {
        if (!v.is_string()) fail(entry, "expected a string");
        return v.get<std::string>();
    }

    // A payload name must stay inside the terrain's folder.
    std::filesystem::path payload(const std::filesystem::path& folder, const nlohmann::json& v, const std::string& entry) const {
        std::string name = text(v, entry);
        // Both kinds of slash are refused on every platform. This matters for more than "..":
        // joining a folder with an absolute path discards the folder.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..")
            fail(entry, "expected a plain file name");
        return folder / name;
    }

private:
    std::string file_;
};

void pngAppend(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    // stb_image_write may hand over the image in several pieces, so each call appends to the
    // vector that saveTerrain passed as the context.
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Terrain loadTerrain(const std::filesystem::path& headerFile) {
    std::vector<std::uint8_t> headerBytes = readFile(headerFile);
    const std::string_view headerText(reinterpret_cast<const char*>(headerBytes.data()), headerBytes.size());
    // Depth is measured on the raw text, before the parser builds anything from it.
    if (JsonNestingDepth(headerText) > kMaxJsonDepth)
        throw TerrainError(headerFile.string() + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // turns into a TerrainError naming the file.
    nlohmann::json root = nlohmann::json::parse(headerText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw TerrainError(headerFile.string() + ": not a JSON object");
    HeaderReader r(headerFile.string());
    std::filesystem::path folder = headerFile.parent_path();

    // Format and version are settled before any other entry, so a header of another kind or
    // version is reported as such and not as a missing field.
    if (r.text(r.at(root, "", "format"), "format") != kFormat) r.fail("format", std::string("expected \"") + kFormat + "\"");
    if (r.integer(r.at(root, "", "version"), "version", 0, 1 << 30) != kFormatVersion)
        r.fail("version", "unsupported version (expected " + std::to_string(kFormatVersion) + ")");

    Terrain t;
    t.waterLevel = r.number(r.at(root, "", "waterLevel"), "waterLevel");

    const auto& hf = r.at(root, "", "heightField");
    auto res = r.intPair(r.at(hf, "heightField", "resolution"), "heightField.resolution", 2, kMaxResolution);
    auto size = r.pair(r.at(hf, "heightField", "size"), "heightField.size");
    auto origin = r.pair(r.at(hf, "heightField", "origin"), "heightField.origin");
    auto range = r.pair(r.at(hf, "heightField", "heightRange"), "heightField.heightRange");
    // HeightField's constructor refuses these values too; testing them here puts the file and the
    // header entry in the message.
    if (!(size[0] > 0) || !(size[1] > 0)) r.fail("heightField.size", "must be positive");
    if (!(range[1] > range[0])) r.fail("heightField.heightRange", "max must be above min");
    t.heights = HeightField(res[0], res[1], size[0], size[1], origin[0], origin[1], range[0], range[1]);
    {
        auto path = r.payload(folder, r.at(hf, "heightField", "file"), "heightField.file");
        auto bytes = readFile(path);
        std::size_t count = static_cast<std::size_t>(res[0]) * static_cast<std::size_t>(res[1]);
        // The file is a bare array with no header of its own, so its length is the only check on
        // its shape: 513 x 513 samples need exactly 526,338 bytes.
        if (bytes.size() != count * 2)
            throw TerrainError(path.string() + ": expected " + std::to_string(count * 2) + " bytes, found " + std::to_string(bytes.size()));
        // Each sample is put together low byte first, whatever the host's order, in the row order
        // of HeightField::index.
        std::vector<std::uint16_t> samples(count);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        t.heights.setRawSamples(std::move(samples));
    }

    const auto& sp = r.at(root, "", "splat");
    auto splatRes = r.intPair(r.at(sp, "splat", "resolution"), "splat.resolution", 1, kMaxResolution);
    const auto& layers = r.at(sp, "splat", "layers");
    if (!layers.is_array() || layers.size() != 4) r.fail("splat.layers", "expected four layer names");
    for (std::size_t i = 0; i < 4; ++i) t.groundLayers.push_back(r.text(layers[i], "splat.layers[" + std::to_string(i) + "]"));
    {
        auto path = r.payload(folder, r.at(sp, "splat", "file"), "splat.file");
        auto bytes = readFile(path);
        static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        int w = 0, h = 0, comp = 0;
        // stb_image also decodes other formats, so the signature is what limits this to PNG. The
        // size test has to precede the cast to int, and stbi_info reads only the image's
        // description, not its pixels.
        if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
            bytes.size() > static_cast<std::size_t>(1 << 30) ||
            !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp))
            throw TerrainError(path.string() + ": not a readable PNG");
        // Compared before decoding, so an image whose size disagrees with the header is turned
        // away before memory is taken for its pixels.
        if (w != splatRes[0] || h != splatRes[1])
            throw TerrainError(path.string() + ": image is " + std::to_string(w) + " x " + std::to_string(h) + ", header says " +
                               std::to_string(splatRes[0]) + " x " + std::to_string(splatRes[1]));
        // The load below would quietly convert other channel counts to four and 16-bit channels to
        // 8, so such images are refused first.
        if (comp != 4 || stbi_is_16_bit_from_memory(bytes.data(), static_cast<int>(bytes.size())))
            throw TerrainError(path.string() + ": expected 8-bit RGBA");
        unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
        if (!pixels) throw TerrainError(path.string() + ": " + stbi_failure_reason());
        t.splat = SplatMap(w, h);
        // The pixels are copied into the map's own vector, because stb's buffer has to be released
        // through stbi_image_free.
        t.splat.setBytes(std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4));
        stbi_image_free(pixels);
    }

    const auto& tr = r.at(root, "", "trees");
    const auto& protos = r.at(tr, "trees", "prototypes");
    if (!protos.is_array()) r.fail("trees.prototypes", "expected an array");
    // Prototypes are read ahead of the trees so that each tree's index can be checked against the
    // finished list.
    for (std::size_t i = 0; i < protos.size(); ++i) {
        std::string entry = "trees.prototypes[" + std::to_string(i) + "]";
        TreePrototype p;
        p.name = r.text(r.at(protos[i], entry, "name"), entry + ".name");
        p.trunkRadius = r.number(r.at(protos[i], entry, "trunkRadius"), entry + ".trunkRadius");
        p.height = r.number(r.at(protos[i], entry, "height"), entry + ".height");
        p.crownRadius = r.number(r.at(protos[i], entry, "crownRadius"), entry + ".crownRadius");
        if (!(p.trunkRadius > 0) || !(p.height > 0) || !(p.crownRadius > 0)) r.fail(entry, "sizes must be positive");
        t.treePrototypes.push_back(std::move(p));
    }
    int treeCount = r.integer(r.at(tr, "trees", "count"), "trees.count", 0, static_cast<int>(kMaxTrees));
    {
        auto path = r.payload(folder, r.at(tr, "trees", "file"), "trees.file");
        auto bytes = readFile(path);
        // With a count of 0 the file must still exist and must be empty.
        if (bytes.size() != static_cast<std::size_t>(treeCount) * kTreeRecordBytes)
            throw TerrainError(path.string() + ": expected " + std::to_string(treeCount) + " records of " +
                               std::to_string(kTreeRecordBytes) + " bytes");
        t.trees.resize(static_cast<std::size_t>(treeCount));
        for (std::size_t i = 0; i < t.trees.size(); ++i) {
            // Offsets 0, 4 and 8 hold the position, 12 the yaw, 16 the scale and 20 the prototype,
            // in the order saveTerrain writes them.
            const std::uint8_t* p = bytes.data() + i * kTreeRecordBytes;
            TreeInstance& tree = t.trees[i];
            tree.position = {getF32(p), getF32(p + 4), getF32(p + 8)};
            tree.yawDegrees = getF32(p + 12);
            tree.scale = getF32(p + 16);
            tree.prototype = getU32(p + 20);
            bool finite = std::isfinite(tree.position.x) && std::isfinite(tree.position.y) && std::isfinite(tree.position.z) &&
                          std::isfinite(tree.yawDegrees) && std::isfinite(tree.scale);
            // Raw bytes can spell NaN or infinity, which JSON numbers cannot, so each float is
            // tested here.
            if (!finite || !(tree.scale > 0))
                throw TerrainError(path.string() + ": tree " + std::to_string(i) + ": values must be finite with a positive scale");
            // After this, a loaded tree's prototype can index treePrototypes directly: with two
            // prototypes, only 0 and 1 get through.
            if (tree.prototype >= t.treePrototypes.size())
                throw TerrainError(path.string() + ": tree " + std::to_string(i) + ": prototype " + std::to_string(tree.prototype) +
                                   " does not exist");
        }
    }
    return t;
}

void saveTerrain(const Terrain& t, const std::filesystem::path& headerFile) {
    const HeightField& hf = t.heights;
    // Tested before anything is written, because loadTerrain accepts exactly four names.
    if (t.groundLayers.size() != 4) throw TerrainError(headerFile.string() + ": splat.layers: expected four layer names");
    std::filesystem::path folder = headerFile.parent_path();

    nlohmann::json root;
    root["format"] = kFormat;
    root["version"] = kFormatVersion;
    root["waterLevel"] = t.waterLevel;
    // The JSON library makes an object of a brace list whose elements are all pairs starting with
    // a string, and an array of any other, so the outer list becomes an object and the pairs of
    // numbers become arrays.
    root["heightField"] = {{"resolution", {hf.resolutionX(), hf.resolutionZ()}},
                           {"size", {hf.sizeX(), hf.sizeZ()}},
                           {"origin", {hf.minX(), hf.minZ()}},
                           {"heightRange", {hf.heightMin(), hf.heightMax()}},
                           {"file", kHeightsFile}};
    root["splat"] = {{"resolution", {t.splat.width(), t.splat.height()}}, {"layers", t.groundLayers}, {"file", kSplatFile}};
    // Created as an array explicitly, so a terrain without prototypes is saved as [] and not as
    // null, which loadTerrain would reject.
    nlohmann::json protos = nlohmann::json::array();
    for (const auto& p : t.treePrototypes)
        protos.push_back({{"name", p.name}, {"trunkRadius", p.trunkRadius}, {"height", p.height}, {"crownRadius", p.crownRadius}});
    root["trees"] = {{"prototypes", protos}, {"count", t.trees.size()}, {"file", kTreesFile}};

    std::vector<std::uint8_t> heights;
    heights.reserve(hf.rawSamples().size() * 2);
    for (std::uint16_t s : hf.rawSamples()) {
        // Low byte first, as loadTerrain expects: 0x1234 is stored as 34 12.
        heights.push_back(static_cast<std::uint8_t>(s & 0xff));
        heights.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    // Payload names are fixed, so two terrains saved to the same folder overwrite each other's
    // data; each needs a folder of its own.
    writeFile(folder / kHeightsFile, heights.data(), heights.size());

    std::vector<std::uint8_t> png;
    // The image is encoded in memory first, so a failed encoding leaves any splat file already on
    // disk untouched. The last argument is the length of a row in bytes, with no padding between
    // rows.
    if (!stbi_write_png_to_func(pngAppend, &png, t.splat.width(), t.splat.height(), 4, t.splat.bytes().data(), t.splat.width() * 4))
        throw TerrainError((folder / kSplatFile).string() + ": PNG encoding failed");
    writeFile(folder / kSplatFile, png.data(), png.size());

    std::vector<std::uint8_t> trees;
    trees.reserve(t.trees.size() * kTreeRecordBytes);
    // Each pass must append exactly kTreeRecordBytes, five floats and one integer, or loadTerrain
    // will refuse the file by its length.
    for (const auto& tree : t.trees) {
        putF32(trees, tree.position.x);
        putF32(trees, tree.position.y);
        putF32(trees, tree.position.z);
        putF32(trees, tree.yawDegrees);
        putF32(trees, tree.scale);
        putU32(trees, tree.prototype);
    }
    writeFile(folder / kTreesFile, trees.data(), trees.size());

    std::string header = root.dump(2) + "\n";
    // The header goes last: if a payload cannot be written, the exception leaves the existing
    // header as it was.
    writeFile(headerFile, header.data(), header.size());
}

}  // namespace cf
