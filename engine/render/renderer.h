#pragma once
// Renderers: bounds, materials and the "currently visible" state that the frame's
// visibility pass computes from every enabled camera.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/color_field.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace cf {

struct MaterialAsset {
    static constexpr std::string_view kind = "material";
};
struct SpriteAsset {
    static constexpr std::string_view kind = "sprite";
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
};

class Renderer : public Component {
public:
    std::vector<AssetRef<MaterialAsset>> materials;
    int sortingOrder = 0;

    // The local box the renderer covers (its mesh bounds), centred on boundsCenter.
    const Vec3& boundsCenter() const { return boundsCenter_; }
    const Vec3& boundsSize() const { return boundsSize_; }
    void SetBoundsCenter(const Vec3& c);
    void SetBoundsSize(const Vec3& s);
    Bounds bounds() const;
    bool isVisible() const { return visible_; }

    // The shared materials are the table's own: a change shows on every renderer using them.
    std::shared_ptr<Material> sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
    // This renderer's own copy of its first material, made on first use.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    void OnCreate();
    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<Renderer>& t);

private:
    friend class RenderService;
    Vec3 boundsCenter_{0.0f};
    Vec3 boundsSize_{1.0f};
    std::vector<std::shared_ptr<Material>> shared_;
    bool instanced_ = false;
    bool visible_ = false;
    // --- the render service's records of it while it is enabled
    bool registered_ = false;
    bool pending_ = false;  // its box or layer changed since the visibility pass last read them
    std::size_t slot_ = 0;
    std::size_t pendingIndex_ = 0;
    std::int32_t cell_ = -1;  // its place in the grid of resting renderers; -1: tested on its own
    std::uint32_t cellIndex_ = 0;
    std::size_t movingIndex_ = 0;  // among those tested on their own
    Renderer* nextOnObject_ = nullptr;  // the object's next enabled renderer
    // The last world box, for the transform version and local box it was made from: the
    // visibility pass asks every renderer each frame, and most of them never move.
    mutable Bounds cachedBounds_;
    mutable std::uint64_t cachedVersion_ = ~std::uint64_t{0};
    mutable Vec3 cachedCenter_{0.0f}, cachedSize_{0.0f};
};

class MeshRenderer : public Renderer {
public:
    static void Describe(TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>(); }
};

class SkinnedMeshRenderer : public Renderer {
public:
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& t) { t.Base<Renderer>(); }
};

class SpriteRenderer : public Renderer {
public:
    AssetRef<SpriteAsset> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    std::shared_ptr<const Sprite> currentSprite() const { return current_; }
    void SetSprite(std::shared_ptr<const Sprite> s);
    void SetSprite(const AssetRef<SpriteAsset>& s);
    void OnCreate();

    static void Describe(TypeBuilder<SpriteRenderer>& t);

private:
    std::shared_ptr<const Sprite> current_;
};

// Level-of-detail sets: each level lists the renderers drawn at it, level 0 the nearest.
class LODGroup : public Component {
public:
    std::vector<std::vector<Ref<Renderer>>> lods;
    std::vector<float> screenRelativeHeights;

    std::vector<Renderer*> LevelRenderers(std::size_t level) const;
    std::size_t lodCount() const { return lods.size(); }

    static void Describe(TypeBuilder<LODGroup>& t);
};

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType lightType = LightType::Directional;  // "type" names the component in files
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;

    static void Describe(TypeBuilder<Light>& t);
};

// A particle effect: only its playing state is kept headless.
class ParticleSystem : public Component {
public:
    float duration = 5;
    bool loop = true;
    bool playOnEnable = true;

    void Play();
    void Stop();
    void Clear() {}
    bool isPlaying() const;
    bool isStopped() const { return !isPlaying(); }
    int playCount() const { return playCount_; }

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<ParticleSystem>& t);

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
};

// A point a top-down software picture draws as a dot (players on the minimap).
class MapMarker : public Component {
public:
    Color color{1, 0, 0, 1};
    float size = 5;  // pixels

    void OnEnable();
    void OnDisable();

    static void Describe(TypeBuilder<MapMarker>& t);
};

}  // namespace cf

template <>
struct cf::EnumNames<cf::LightType> {
    static constexpr std::pair<cf::LightType, std::string_view> values[] = {
        {cf::LightType::Directional, "Directional"}, {cf::LightType::Point, "Point"}, {cf::LightType::Spot, "Spot"}};
};
