#pragma once
// Textures kept on the CPU: every picture the game reads back (splat maps, downloaded
// pictures, the minimap) is plain RGBA8 memory here. Row 0 is the bottom row, so texture
// coordinate (0, 0) is the lower left corner, as the game's coordinates expect.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/types.h"

namespace cf {

class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(int width, int height) : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height) {}
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;

protected:
    int width_;
    int height_;
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height);

    Color GetPixel(int x, int y) const;  // clamped to the edges
    void SetPixel(int x, int y, const Color& c);
    void Fill(const Color& c);
    // Bilinear between texel centres, clamped at the edges: u = 0.5 / width is exactly the
    // centre of the first column.
    Color GetPixelBilinear(float u, float v) const;

    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    std::vector<std::uint8_t>& pixels() { return rgba_; }

    // Replaces size and content with a decoded PNG; false (texture unchanged) when the bytes
    // are not a PNG that decodes.
    bool LoadImage(std::span<const std::uint8_t> png, std::string* error = nullptr);
    std::vector<std::uint8_t> EncodeToPNG() const;

    static std::shared_ptr<Texture2D> FromPNG(std::span<const std::uint8_t> png, std::string* error = nullptr);

private:
    std::vector<std::uint8_t> rgba_;
};

// The eight signature bytes every PNG file starts with.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

// Images larger than this on either side are refused when decoding, so a hostile header
// cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 8192;

// A drawable over a rectangle of a texture, with its pivot in 0..1 of that rectangle.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture2D> texture;  // may be empty for a table sprite without a picture
    Vec4 rect{0, 0, 0, 0};                     // x, y, width, height in texels
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // A placeholder sprite (no picture yet) is drawn as a flat square of this colour with a label.
    Color colour{1, 1, 1, 1};
    std::string label;

    // A sprite over the whole texture with its pivot at the lower left corner.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const Texture2D> texture, std::string name = {});
};

// An off-screen target a camera draws into. Headless, its pixels exist only once something
// asks for them; a camera that drew into it leaves a painter that fills them on demand.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 0) : Texture(width, height), depthBits_(depthBits) {}

    int depthBits() const { return depthBits_; }
    bool temporary() const { return temporary_; }

    // The picture: paints what the last camera drew, if it has not been painted yet.
    const Texture2D& ReadPixels();
    void Clear(const Color& c);
    bool SavePNG(const std::filesystem::path& file, std::string* error = nullptr);
    // Copies the picture of another target (same size or scaled by nearest texel).
    void CopyFrom(RenderTexture& source);

    // Set by the camera that rendered into it; run once by ReadPixels.
    void SetPainter(std::function<void(Texture2D&)> painter) { painter_ = std::move(painter); }
    bool hasPixels() const { return picture_ != nullptr; }
    std::uint64_t renderCount() const { return renderCount_; }

private:
    friend class RenderService;
    Texture2D& Picture();
    int depthBits_;
    bool temporary_ = false;
    bool inUse_ = false;
    std::uint64_t renderCount_ = 0;
    std::unique_ptr<Texture2D> picture_;
    std::function<void(Texture2D&)> painter_;
};

}  // namespace cf
