/*
 * Gives renderers, lights, particle systems and map markers their behaviour as components.
 * Renderers and markers enter the world's RenderService when enabled and leave it when disabled,
 * so the service works from lists of live components. A renderer computes its world box on demand
 * and tells the service when its local box is edited. Asset names are resolved to shared objects
 * on creation, unless code has already supplied them.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/render/render_service.h"

namespace cf {

Bounds Renderer::bounds() const {
    const Transform& t = transform();
    // The box depends only on the transform and the two local values, so all three must match for
    // the cached result to hold.
    if (t.version() == cachedVersion_ && boundsCenter_ == cachedCenter_ && boundsSize_ == cachedSize_)
        return cachedBounds_;
    const glm::mat4 m = t.localToWorld();
    Bounds b;
    b.center = Vec3(m * glm::vec4(boundsCenter_, 1.0f));
    const Vec3 e = boundsSize_ * 0.5f;
    // Absolute matrix entries give the axis-aligned box around the turned one: half size (1, 2, 3)
    // turned 90 degrees about z gives extents (2, 1, 3).
    for (int row = 0; row < 3; ++row)
        b.extents[row] = std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    cachedBounds_ = b;
    cachedVersion_ = t.version();
    cachedCenter_ = boundsCenter_;
    cachedSize_ = boundsSize_;
    return b;
}

void Renderer::SetBoundsCenter(const Vec3& c) {
    boundsCenter_ = c;
    // The transform's version does not move here, so the service must be told, or it would go on
    // using the old box.
    if (registered_) world().Service<RenderService>().BoundsChanged(*this);
}

void Renderer::SetBoundsSize(const Vec3& s) {
    boundsSize_ = s;
    if (registered_) world().Service<RenderService>().BoundsChanged(*this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (shared_.empty()) shared_.push_back(std::move(m));
    else shared_[0] = std::move(m);
    instanced_ = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
    shared_ = std::move(ms);
    instanced_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (shared_.empty()) shared_.push_back(std::make_shared<Material>());
    // The first call swaps slot 0 for a private copy, so edits don't reach other users of the
    // shared material; later calls return that copy until a setter clears instanced_.
    if (!instanced_ && shared_[0]) {
        auto copy = std::make_shared<Material>(*shared_[0]);
        copy->name = shared_[0]->name + " (Instance)";
        shared_[0] = std::move(copy);
    } else if (!shared_[0]) {
        shared_[0] = std::make_shared<Material>();
    }
    instanced_ = true;
    return shared_[0];
}

void Renderer::OnCreate() {
    if (!shared_.empty()) return;
    auto& rs = world().Service<RenderService>();
    // Unnamed entries become null rather than being dropped, which keeps slot numbers equal to
    // those in materials.
    for (const auto& m : materials) shared_.push_back(m.empty() ? nullptr : rs.FindMaterial(m.name));
}

void Renderer::OnEnable() { world().Service<RenderService>().AddRenderer(*this); }

void Renderer::OnDisable() {
    // Unlike enabling, this accepts that the service may be absent.
    if (auto* s = world().FindService<RenderService>()) s->RemoveRenderer(*this);
}

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    // Writing through the setters keeps the service informed.
    t.Property<Vec3>(
        "boundsCenter", [](const Renderer& r) { return r.boundsCenter_; }, [](Renderer& r, Vec3 v) { r.SetBoundsCenter(v); });
    t.Property<Vec3>(
        "boundsSize", [](const Renderer& r) { return r.boundsSize_; }, [](Renderer& r, Vec3 v) { r.SetBoundsSize(v); });
    CF_FIELD(t, materials);
    CF_FIELD(t, sortingOrder);
}

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> s) {
    current_ = std::move(s);
    sprite.name = current_ ? current_->name : std::string();
}

void SpriteRenderer::SetSprite(const AssetRef<SpriteAsset>& s) {
    sprite = s;
    current_ = s.empty() ? nullptr : world().Service<RenderService>().FindSprite(s.name);
}

void SpriteRenderer::OnCreate() {
    Renderer::OnCreate();
    if (!current_ && !sprite.empty()) current_ = world().Service<RenderService>().FindSprite(sprite.name);
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Base<Renderer>();
    CF_FIELD(t, sprite);
    CF_FIELD(t, color);
    CF_FIELD(t, flipX);
    CF_FIELD(t, flipY);
}

std::vector<Renderer*> LODGroup::LevelRenderers(std::size_t level) const {
    std::vector<Renderer*> out;
    if (level >= lods.size()) return out;
    // Empty references are skipped, so [A, null, B] gives [A, B] and positions may shift.
    for (const auto& r : lods[level])
        if (r) out.push_back(r.get());
    return out;
}

void LODGroup::Describe(TypeBuilder<LODGroup>& t) {
    CF_FIELD(t, lods);
    CF_FIELD(t, screenRelativeHeights);
}

void Light::Describe(TypeBuilder<Light>& t) {
    CF_FIELD(t, lightType);
    CF_FIELD(t, color);
    CF_FIELD(t, intensity);
    CF_FIELD(t, range);
}

void ParticleSystem::Play() {
    playing_ = true;
    startedAt_ = world().time().time;
    ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    // Expiry is worked out from the clock while playing_ stays true: with duration 2 started at
    // 10, it ends at exactly 12.
    return loop || world().time().time - startedAt_ < static_cast<double>(duration);
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    CF_FIELD(t, duration);
    CF_FIELD(t, loop);
    CF_FIELD(t, playOnEnable);
}

void MapMarker::OnEnable() { world().Service<RenderService>().AddMarker(*this); }

void MapMarker::OnDisable() {
    if (auto* s = world().FindService<RenderService>()) s->RemoveMarker(*this);
}

void MapMarker::Describe(TypeBuilder<MapMarker>& t) {
    CF_FIELD(t, color);
    CF_FIELD(t, size);
}

}  // namespace cf
