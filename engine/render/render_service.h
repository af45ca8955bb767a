#pragma once
// The rendering module's per-world state: the asset tables (shaders, materials, sprites),
// the cameras and renderers, the temporary render textures, and the frame's pass: each
// enabled camera in depth order runs its before-render step, culls, "draws" (records what it
// drew), runs its after-render step and its image-effect pass; then the renderers whose
// visibility changed hear of it.
//
// Tables under the data folder (every *.json of a folder is read, in name order; a name may
// be given once):
//   shaders.json           ["Standard", "Tarn/ImageEffect/Occlusion", ...] (added to the built-in ones)
//   materials/*.json       {"Name": {"shader": "Standard", "renderQueue": 2000, "color": "#RRGGBB",
//                                    "floats": {"_P": 1}, "vectors": {"_V": [1, 1, 0, 0]},
//                                    "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1],
//                                    "texture": "pictures/x.png"}}
//   sprites.json           {"sprites": {"Name": {"colour": "#rrggbb", "label": "FST"}, ...},
//                           "tables": {"MatchHudPanel.Weapons": ["Name", ...], ...}}
//                          A sprite may also give "texture" (a PNG under the data folder),
//                          "rect" [x, y, w, h], "size" [w, h] and "pivot" [x, y]; a sprite with
//                          neither picture nor size is a 64 x 64 placeholder.
// Every key is optional.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/render/visibility_grid.h"

namespace cf {

class Camera;

// What a top-down picture shows as ground: a height at a world point (false where there is
// none), shaded between low and high, water below waterLevel.
struct GroundSource {
    std::function<bool(float x, float z, float& height)> height;
    float low = 0;
    float high = 100;
    float waterLevel = -1e30f;
    int layer = 0;  // drawn when the camera's culling mask holds this layer
};

struct DrawRecord {
    enum class Kind { Camera, Blit };
    Kind kind = Kind::Camera;
    std::string camera;   // the camera object's path
    std::string target;   // the render texture's name, "" for the screen
    std::string shader;   // replacement shader or blit material's shader, "" for none
    int visibleRenderers = 0;
    std::uint64_t frame = 0;
};

class RenderService : public WorldService, private ChangeWatcher {
public:
    explicit RenderService(World& world);
    ~RenderService() override;

    // --- assets
    // A shader listed by the content or registered; null when not found.
    std::shared_ptr<Shader> FindShader(std::string_view name);
    void RegisterShader(std::string name);
    // The table's shared material, or null.
    std::shared_ptr<Material> FindMaterial(std::string_view name);
    void AddMaterial(std::string name, std::shared_ptr<Material> m);
    std::shared_ptr<const Sprite> FindSprite(std::string_view name);
    void AddSprite(std::shared_ptr<const Sprite> s);
    bool HasMaterial(std::string_view name);
    bool HasSprite(std::string_view name);
    // A sprite array of the content ("MatchHudPanel.Weapons"), in index order; null when unknown.
    const std::vector<std::shared_ptr<const Sprite>>* SpriteTable(std::string_view name);

    // --- render textures
    // From the pool: a free temporary of that size and depth, or a new one.
    RenderTexture& GetTemporary(int width, int height, int depthBits = 0);
    void ReleaseTemporary(RenderTexture& rt);
    std::size_t temporariesInUse() const;
    std::size_t temporariesMade() const { return temporaries_.size(); }
    // A render texture by name, shared by the cameras and images that name it.
    std::shared_ptr<RenderTexture> NamedTexture(std::string_view name, int width, int height);
    std::shared_ptr<RenderTexture> FindNamedTexture(std::string_view name) const;
    // A full-screen copy through a material (null: plain copy); dst null is the screen.
    void Blit(RenderTexture& src, RenderTexture* dst, const Material* material = nullptr);
    RenderTexture& screen();
    // The camera's picture as PNG: what it last drew into its render texture, or, for a
    // camera that draws to the screen, a software picture of its view now, at its pixel size.
    bool WriteCameraPicture(Camera& camera, const std::filesystem::path& file, std::string* error = nullptr);

    // --- cameras and renderers
    const std::vector<Camera*>& cameras() const { return cameras_; }
    Camera* mainCamera() const;
    std::size_t rendererCount() const { return renderers_.size(); }
    void SetGround(GroundSource ground) { ground_ = std::move(ground); }
    const GroundSource& ground() const { return ground_; }

    // --- what was drawn (the most recent 1024 records)
    const std::deque<DrawRecord>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }

    void OnAfterFrame() override;

    // Used by the components.
    void AddCamera(Camera& c);
    void RemoveCamera(Camera& c);
    void AddRenderer(Renderer& r);
    void RemoveRenderer(Renderer& r);
    void BoundsChanged(Renderer& r) { MarkPending(r); }
    void AddMarker(MapMarker& m);
    void RemoveMarker(MapMarker& m);
    void RenderCamera(Camera& camera, const Shader* replacement, bool inFrame);

private:
    void ObjectChanged(GameObject& changed) override;
    void MarkPending(Renderer& r);
    // Brings the boxes and layers of the changed renderers up to date (a renderer whose box
    // changes leaves the grid), then lets those that have rested for a while join the grid.
    void RefreshBoxes();
    // Brings the layers of the changed renderers up to date; their boxes wait.
    void RefreshLayers();
    void TakeOutOfGrid(Renderer& r);
    void RemoveMoving(std::size_t index);
    void LoadTables();
    void Record(DrawRecord r);
    void Paint(Texture2D& picture, const CameraView& view);

    World& world_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool tablesLoaded_ = false;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::map<std::string, std::vector<std::shared_ptr<const Sprite>>, std::less<>> spriteTables_;
    std::vector<std::shared_ptr<RenderTexture>> temporaries_;
    std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> named_;
    std::shared_ptr<RenderTexture> screen_;
    std::vector<Camera*> cameras_;
    std::vector<MapMarker*> markers_;
    // --- the enabled renderers, by slot. A frame's visibility pass reads their boxes once
    // (again after a renderer came or went) and their layers again after a camera's own
    // render steps; only the renderers whose pose, box or layer changed are read again, as
    // the others would give what they gave before.
    std::vector<Renderer*> renderers_;
    std::vector<std::uint64_t> seenStamp_;  // the pass that last saw it
    std::vector<Bounds> worldBounds_;       // as of the last reading
    std::vector<int> layers_;               // as of the last reading
    std::vector<std::uint64_t> changedAt_;  // the pass its box or layer last changed at
    std::vector<std::uint8_t> shown_;       // its isVisible
    std::vector<std::uint32_t> moving_;     // slots tested on their own, not in the grid
    std::vector<Renderer*> pending_;        // changed since their last reading
    // Each watched object's first enabled renderer; the rest follow Renderer::nextOnObject_.
    std::unordered_map<const GameObject*, Renderer*> onObject_;
    VisibilityGrid grid_;
    bool layersFresh_ = false;
    bool boundsFresh_ = false;
    std::uint64_t pass_ = 0;
    int renderDepth_ = 0;
    GroundSource ground_;
    std::deque<DrawRecord> records_;
};

// Component types of the rendering module, and its "material" and "sprite" asset kinds.
void RegisterRenderTypes(World& world);

}  // namespace cf
