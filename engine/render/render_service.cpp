/*
 * Keeps a world's drawing state without a GPU: name tables read from the data folder on first
 * request, a pool of temporary textures, lists of cameras and renderers, and a log of draws. After
 * a frame, OnAfterFrame draws the enabled cameras through RenderCamera, which marks what they see
 * with the pass number; comparing those stamps with the last result yields the visibility hooks.
 * Renderers live in parallel arrays addressed by slot. Resting ones sit in a grid, the others are
 * tested one by one. Paint makes pixels separately from this bookkeeping.
 */
#include "engine/render/render_service.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/content.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"

namespace cf {

namespace {

constexpr std::size_t kMaxRecords = 1024;
// A renderer whose box and layer stayed the same over this many passes joins the grid.
constexpr std::uint64_t kRestPasses = 30;

// Shaders every content has without listing them.
constexpr std::string_view kBuiltInShaders[] = {"Standard",        "Unlit/Color",  "Unlit/Texture",
                                                "Unlit/Transparent", "Sprites/Default", "UI/Default",
                                                "Hidden/Camera-DepthNormalTexture"};

// Lists the .json files directly inside one folder, as paths relative to the data folder, the form
// ReadJson is given. A missing folder or an empty dataDir yields an empty list, so such tables are
// optional.
std::vector<std::filesystem::path> TableFiles(const std::filesystem::path& dataDir, const char* folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    const auto dir = dataDir / folder;
    if (dataDir.empty() || !std::filesystem::is_directory(dir, ec)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(std::filesystem::path(folder) / e.path().filename());
    // Directory order is unspecified; sorting fixes the load order, and with it which file is
    // blamed for a name used twice.
    std::sort(out.begin(), out.end());
    return out;
}

// Accepts exactly n numbers: [1, 2, 3] fails for n = 4. On false, out may be partly written, so
// callers must not use it then.
bool ReadVec(const nlohmann::json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Loads a PNG or throws LoadError with `where` in front, so the message points at the material or
// sprite that asked. The relative name, not the resolved path, becomes the texture's name.
std::shared_ptr<Texture2D> ReadPicture(const Content& content, const std::string& relative, const std::string& where) {
    const auto full = content.Resolve(relative);
    std::ifstream in(full, std::ios::binary);
    if (!in) throw LoadError(where + ": picture " + full.string() + " cannot be read");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto t = Texture2D::FromPNG(bytes, &error);
    if (!t) throw LoadError(where + ": picture " + full.string() + ": " + error);
    t->name = relative;
    return t;
}

}  // namespace

RenderService::RenderService(World& world) : world_(world) {
    // RegisterShader keeps an entry it finds, so shaders.json may list one of these names again
    // without replacing it.
    for (auto s : kBuiltInShaders) shaders_.emplace(std::string(s), std::make_shared<Shader>(std::string(s)));
    world.SetChangeWatcher(Watcher::Visibility, this);
}

// The world was given a plain pointer to this service, which must not stay behind when the service
// goes.
RenderService::~RenderService() { world_.SetChangeWatcher(Watcher::Visibility, nullptr); }

// ---------------------------------------------------------------- tables

void RenderService::LoadTables() {
    if (tablesLoaded_) return;
    // Set before the reading starts, because FindShader below calls LoadTables again for a
    // material's shader; with the flag still false that would recurse without end.
    tablesLoaded_ = true;
    const Content& content = world_.content();
    const auto& dir = content.dataDir();
    std::error_code ec;
    // The error_code form answers false for a missing file instead of throwing, so a data folder
    // without it adds no names.
    if (!dir.empty() && std::filesystem::is_regular_file(dir / "shaders.json", ec)) {
        const auto j = content.ReadJson("shaders.json");
        const std::string file = (dir / "shaders.json").string();
        if (!j.is_array()) throw LoadError(file + ": a list of shader names");
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_string() || j[i].get<std::string>().empty())
                throw LoadError(file + ": entry " + std::to_string(i) + " is not a shader name");
            RegisterShader(j[i].get<std::string>());
        }
    }
    // Shaders come first, since a material's "shader" is looked up while it is read and a name not
    // registered yet would come back null.
    for (const auto& rel : TableFiles(dir, "materials")) {
        const auto j = content.ReadJson(rel);
        const std::string file = (dir / rel).string();
        if (!j.is_object()) throw LoadError(file + ": an object of material name to material");
        for (const auto& [name, e] : j.items()) {
            const std::string where = file + ": material \"" + name + "\"";
            // Names are shared by the whole folder: b.json may not repeat a material from a.json.
            if (materials_.count(name)) throw LoadError(where + ": named twice");
            if (!e.is_object()) throw LoadError(where + ": an object");
            auto m = std::make_shared<Material>(nullptr, name);
            for (const auto& [key, v] : e.items()) {
                if (key == "shader") {
                    if (!v.is_string()) throw LoadError(where + ": \"shader\" is a name");
                    m->SetShader(FindShader(v.get<std::string>()));  // unknown: no effect, as the engine does
                } else if (key == "renderQueue") {
                    if (!v.is_number_integer()) throw LoadError(where + ": \"renderQueue\" is a whole number");
                    m->SetRenderQueue(v.get<int>());
                } else if (key == "color") {
                    float c[4];
                    if (!ReadVec(v, c, 4)) throw LoadError(where + ": \"color\" is [r, g, b, a]");
                    m->SetColor({c[0], c[1], c[2], c[3]});
                } else if (key == "floats") {
                    if (!v.is_object()) throw LoadError(where + ": \"floats\" is an object of name to number");
                    for (const auto& [p, f] : v.items()) {
                        if (!f.is_number()) throw LoadError(where + ": float \"" + p + "\" is not a number");
                        m->SetFloat(p, f.get<float>());
                    }
                } else if (key == "vectors") {
                    if (!v.is_object()) throw LoadError(where + ": \"vectors\" is an object of name to [x, y, z, w]");
                    for (const auto& [p, f] : v.items()) {
                        float c[4];
                        if (!ReadVec(f, c, 4)) throw LoadError(where + ": vector \"" + p + "\" is not [x, y, z, w]");
                        m->SetVector(p, Vec4(c[0], c[1], c[2], c[3]));
                    }
                } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
                    // The two entries may come in either order: both live in the one "_MainTex_ST"
                    // vector, and each setter keeps the other's half.
                    float c[2];
                    if (!ReadVec(v, c, 2)) throw LoadError(where + ": \"" + key + "\" is [x, y]");
                    if (key == "mainTextureOffset") m->SetMainTextureOffset(Vec2(c[0], c[1]));
                    else m->SetMainTextureScale(Vec2(c[0], c[1]));
                } else if (key == "texture") {
                    if (!v.is_string()) throw LoadError(where + ": \"texture\" is a picture file");
                    m->SetMainTexture(ReadPicture(content, v.get<std::string>(), where));
                } else {
                    // An unknown key stops the load, so a misspelling such as "colour" is reported
                    // rather than ignored.
                    throw LoadError(where + ": unknown entry \"" + key + "\"");
                }
            }
            materials_.emplace(name, std::move(m));
        }
    }
    if (!dir.empty() && std::filesystem::is_regular_file(dir / "sprites.json", ec)) {
        const auto j = content.ReadJson("sprites.json");
        const std::string file = (dir / "sprites.json").string();
        if (!j.is_object()) throw LoadError(file + ": an object with \"sprites\" and \"tables\"");
        if (j.contains("sprites")) {
            if (!j["sprites"].is_object()) throw LoadError(file + ": \"sprites\" is an object of sprite name to sprite");
            for (const auto& [name, e] : j["sprites"].items()) {
                const std::string where = file + ": sprite \"" + name + "\"";
                if (!e.is_object()) throw LoadError(where + ": an object");
                auto sprite = std::make_shared<Sprite>();
                sprite->name = name;
                sprite->rect = Vec4(0, 0, 64, 64);
                bool sized = false;
                for (const auto& [key, v] : e.items()) {
                    if (key == "texture") {
                        if (!v.is_string()) throw LoadError(where + ": \"texture\" is a picture file");
                        sprite->texture = ReadPicture(content, v.get<std::string>(), where);
                        // `sized` lets an explicit rect or size win over the picture's dimensions
                        // whichever is read first: read earlier, it blocks this line; read later,
                        // it overwrites the result.
                        if (!sized)
                            sprite->rect = Vec4(0, 0, static_cast<float>(sprite->texture->width()),
                                                static_cast<float>(sprite->texture->height()));
                    } else if (key == "rect") {
                        float c[4];
                        if (!ReadVec(v, c, 4) || c[2] <= 0 || c[3] <= 0)
                            throw LoadError(where + ": \"rect\" is [x, y, width, height] with a positive size");
                        sprite->rect = Vec4(c[0], c[1], c[2], c[3]);
                        sized = true;
                    } else if (key == "size") {
                        float c[2];
                        if (!ReadVec(v, c, 2) || c[0] <= 0 || c[1] <= 0)
                            throw LoadError(where + ": \"size\" is [width, height], both positive");
                        sprite->rect = Vec4(0, 0, c[0], c[1]);
                        sized = true;
                    } else if (key == "pivot") {
                        float c[2];
                        if (!ReadVec(v, c, 2)) throw LoadError(where + ": \"pivot\" is [x, y]");
                        sprite->pivot = Vec2(c[0], c[1]);
                    } else if (key == "colour") {
                        // Goes through the vector codec that colours in scene files use, so the
                        // same spellings work here.
                        glm::vec4 c;
                        LoadContext ctx(world_, file);
                        const auto err = FieldCodec<glm::vec4>::Read(v, c, ctx);
                        if (!err.empty()) throw LoadError(where + ": \"colour\": " + err);
                        sprite->colour = {c.x, c.y, c.z, c.w};
                    } else if (key == "label") {
                        if (!v.is_string()) throw LoadError(where + ": \"label\" is a text");
                        sprite->label = v.get<std::string>();
                    } else {
                        throw LoadError(where + ": unknown entry \"" + key + "\"");
                    }
                }
                sprites_.emplace(name, std::move(sprite));
            }
        }
        // Tables are read after the sprites because their entries are resolved to sprite objects
        // at once; a name without a sprite fails the load.
        if (j.contains("tables")) {
            if (!j["tables"].is_object()) throw LoadError(file + ": \"tables\" is an object of table name to sprite names");
            for (const auto& [name, list] : j["tables"].items()) {
                const std::string where = file + ": table \"" + name + "\"";
                if (!list.is_array()) throw LoadError(where + ": a list of sprite names");
                std::vector<std::shared_ptr<const Sprite>> row;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    if (!list[i].is_string()) throw LoadError(where + ": entry " + std::to_string(i) + " is not a sprite name");
                    const auto it = sprites_.find(list[i].get<std::string>());
                    if (it == sprites_.end())
                        throw LoadError(where + ": entry " + std::to_string(i) + " names no sprite (\"" +
                                        list[i].get<std::string>() + "\")");
                    row.push_back(it->second);
                }
                spriteTables_.emplace(name, std::move(row));
            }
        }
        for (const auto& [k, v] : j.items())
            if (k != "sprites" && k != "tables") throw LoadError(file + ": unknown entry \"" + k + "\"");
    }
}

// Null means there is no such table, which a caller can tell from a table that exists and is
// empty.
const std::vector<std::shared_ptr<const Sprite>>* RenderService::SpriteTable(std::string_view name) {
    LoadTables();
    auto it = spriteTables_.find(name);
    return it == spriteTables_.end() ? nullptr : &it->second;
}

std::shared_ptr<Shader> RenderService::FindShader(std::string_view name) {
    LoadTables();
    auto it = shaders_.find(name);
    return it == shaders_.end() ? nullptr : it->second;
}

// Keeps an existing shader object, so pointers handed out earlier, and a maximumLOD set through
// them, stay in force.
void RenderService::RegisterShader(std::string name) {
    if (!shaders_.count(name)) {
        auto s = std::make_shared<Shader>(name);
        shaders_.emplace(std::move(name), std::move(s));
    }
}

// Returns the shared object, not a copy: a property set on it shows for everyone holding the same
// material.
std::shared_ptr<Material> RenderService::FindMaterial(std::string_view name) {
    LoadTables();
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

void RenderService::AddMaterial(std::string name, std::shared_ptr<Material> m) {
    // Loading first lets the given material replace one of the same name from the files. Added
    // before the load, it would make that file fail as naming it twice.
    LoadTables();
    materials_[std::move(name)] = std::move(m);
}

std::shared_ptr<const Sprite> RenderService::FindSprite(std::string_view name) {
    LoadTables();
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

// Filed under the sprite's own name, replacing an earlier one; null is ignored. Sprite tables
// already built keep the sprite they resolved.
void RenderService::AddSprite(std::shared_ptr<const Sprite> s) {
    LoadTables();
    if (s) sprites_[s->name] = std::move(s);
}

bool RenderService::HasMaterial(std::string_view name) { return FindMaterial(name) != nullptr; }
bool RenderService::HasSprite(std::string_view name) { return FindSprite(name) != nullptr; }

// ---------------------------------------------------------------- render textures

RenderTexture& RenderService::GetTemporary(int width, int height, int depthBits) {
    // A free texture is reused only on an exact match of size and depth; otherwise the pool grows
    // by one.
    for (auto& t : temporaries_) {
        if (!t->inUse_ && t->width() == width && t->height() == height && t->depthBits() == depthBits) {
            t->inUse_ = true;
            // Drops the last user's painter, which would otherwise still describe that old view.
            t->painter_ = nullptr;
            // A texture from the pool holds whatever it held last; clear it as a fresh one would be.
            if (t->picture_) t->picture_->Fill({0, 0, 0, 0});
            return *t;
        }
    }
    auto t = std::make_shared<RenderTexture>(width, height, depthBits);
    t->temporary_ = true;
    t->inUse_ = true;
    t->name = "temporary " + std::to_string(temporaries_.size());
    temporaries_.push_back(t);
    // The pool keeps ownership. The reference survives growth of the vector, because the vector
    // holds pointers and not the textures themselves.
    return *t;
}

// Just marks the texture free; its contents stay until GetTemporary hands it out again. A texture
// from elsewhere is left as it is.
void RenderService::ReleaseTemporary(RenderTexture& rt) {
    if (rt.temporary_) rt.inUse_ = false;
}

std::size_t RenderService::temporariesInUse() const {
    return static_cast<std::size_t>(
        std::count_if(temporaries_.begin(), temporaries_.end(), [](const auto& t) { return t->inUse_; }));
}

// The first request fixes the size: asking for "map" at 256x256 and later at 512x512 gives the
// 256x256 texture both times. Sizes below 1 are raised to 1.
std::shared_ptr<RenderTexture> RenderService::NamedTexture(std::string_view name, int width, int height) {
    auto it = named_.find(name);
    if (it != named_.end()) return it->second;
    auto t = std::make_shared<RenderTexture>(std::max(1, width), std::max(1, height), 16);
    t->name = std::string(name);
    named_.emplace(std::string(name), t);
    return t;
}

std::shared_ptr<RenderTexture> RenderService::FindNamedTexture(std::string_view name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

RenderTexture& RenderService::screen() {
    const auto& d = world_.Service<Display>();
    // Made on first use and again when the display's size has changed, so a reference from an
    // earlier call must not be kept across a resolution change.
    if (!screen_ || screen_->width() != d.width() || screen_->height() != d.height()) {
        screen_ = std::make_shared<RenderTexture>(d.width(), d.height(), 24);
        screen_->name = "screen";
    }
    return *screen_;
}

// A null dst means the screen, recorded with an empty target name. The draw is counted and
// recorded even when no pixels are copied, so a headless caller can still tell that it happened.
void RenderService::Blit(RenderTexture& src, RenderTexture* dst, const Material* material) {
    RenderTexture& to = dst ? *dst : screen();
    // Only copy pixels someone has made: headless frames keep no pictures unless asked.
    if (src.hasPixels() || src.painter_) to.CopyFrom(src);
    ++to.renderCount_;
    DrawRecord r;
    r.kind = DrawRecord::Kind::Blit;
    r.camera = src.name;
    r.target = dst ? dst->name : std::string();
    r.shader = material && material->shader() ? material->shader()->name() : std::string();
    Record(std::move(r));
}

// ---------------------------------------------------------------- cameras and renderers

Camera* RenderService::mainCamera() const {
    // cameras_ is in order of enabling, so among several tagged cameras the one enabled earliest
    // answers.
    for (auto* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

void RenderService::AddCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderService::RemoveCamera(Camera& c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end()); }

// Gives the renderer the next slot, its index into renderers_, seenStamp_, worldBounds_, layers_,
// changedAt_ and shown_. These grow together here and shrink together in RemoveRenderer; a push
// missing from one would shift its entries against the rest.
void RenderService::AddRenderer(Renderer& r) {
    if (r.registered_) return;
    r.registered_ = true;
    r.slot_ = renderers_.size();
    boundsFresh_ = layersFresh_ = false;
    renderers_.push_back(&r);
    seenStamp_.push_back(0);
    worldBounds_.emplace_back();
    layers_.push_back(0);
    changedAt_.push_back(pass_);
    shown_.push_back(r.visible_ ? 1 : 0);
    // A cell_ of -1 means "not in the grid". A registered renderer is either in the grid or in
    // moving_, and a new one starts in moving_.
    r.cell_ = -1;
    r.movingIndex_ = moving_.size();
    moving_.push_back(static_cast<std::uint32_t>(r.slot_));
    // MarkPending returns at once for a pending renderer, so the flag is cleared first. The
    // placeholder box and layer pushed above are replaced at the next reading.
    r.pending_ = false;
    MarkPending(r);
    GameObject& o = r.gameObject();
    // The renderers of one object form a linked list, newest first: adding A, then B gives B -> A.
    // `first` keeps A, just stored as the head, from pointing at itself.
    auto [it, first] = onObject_.try_emplace(&o, &r);
    r.nextOnObject_ = first ? nullptr : it->second;
    it->second = &r;
    o.SetWatched(Watcher::Visibility, true);
}

// Undoes AddRenderer. The grid, moving and pending entries go first, while slot numbers are still
// valid, because their neighbours are looked up by slot.
void RenderService::RemoveRenderer(Renderer& r) {
    if (!r.registered_) return;
    r.registered_ = false;
    boundsFresh_ = layersFresh_ = false;
    if (r.cell_ >= 0) {
        // The grid may fill the gap with another entry and then returns that entry's slot,
        // negative if none moved. The moved renderer must learn its new position.
        const std::int64_t moved = grid_.Remove({r.cell_, r.cellIndex_});
        if (moved >= 0) renderers_[static_cast<std::size_t>(moved)]->cellIndex_ = r.cellIndex_;
        r.cell_ = -1;
    } else {
        RemoveMoving(r.movingIndex_);
    }
    if (r.pending_) {
        // Swap with the last entry, then pop. If r is itself the last, it is written to its own
        // place and popped, so this needs no special case.
        Renderer* last = pending_.back();
        pending_[r.pendingIndex_] = last;
        last->pendingIndex_ = r.pendingIndex_;
        pending_.pop_back();
        r.pending_ = false;
    }
    GameObject& o = r.gameObject();
    if (auto it = onObject_.find(&o); it != onObject_.end()) {
        // `link` is the address of the pointer to change, the map's head or a nextOnObject_, so
        // unlinking the first renderer and a later one is the same write.
        Renderer** link = &it->second;
        while (*link && *link != &r) link = &(*link)->nextOnObject_;
        if (*link) *link = r.nextOnObject_;
        if (!it->second) {
            onObject_.erase(it);
            o.SetWatched(Watcher::Visibility, false);
        }
    }
    r.nextOnObject_ = nullptr;
    const std::size_t slot = r.slot_, last = renderers_.size() - 1;
    // The last renderer takes over the freed slot, so the arrays stay without gaps. With five
    // renderers, removing slot 1 moves slot 4 there, and the grid or moving_ entry that held 4
    // must now hold 1.
    if (slot != last) {
        Renderer* m = renderers_[last];
        renderers_[slot] = m;
        m->slot_ = slot;
        seenStamp_[slot] = seenStamp_[last];
        worldBounds_[slot] = worldBounds_[last];
        layers_[slot] = layers_[last];
        changedAt_[slot] = changedAt_[last];
        shown_[slot] = shown_[last];
        if (m->cell_ >= 0) grid_.SetSlot({m->cell_, m->cellIndex_}, static_cast<std::uint32_t>(slot));
        else moving_[m->movingIndex_] = static_cast<std::uint32_t>(slot);
    }
    renderers_.pop_back();
    seenStamp_.pop_back();
    worldBounds_.pop_back();
    layers_.pop_back();
    changedAt_.pop_back();
    shown_.pop_back();
    // Comes after the arrays agree again, since the hook may itself add or remove renderers.
    // OnAfterFrame no longer looks at r, so its flag is cleared here.
    if (r.visible_) {
        r.visible_ = false;
        // A renderer switched off stops being seen; one on its way out hears nothing more.
        if (!r.gameObject().pendingDestroy()) r.gameObject().SendHook<Hook::BecameInvisible>();
    }
}

// The freshness flags stay as they are: a box changed between two cameras of one pass waits in
// pending_ for the next full reading, though RefreshLayers may pick up its layer earlier.
void RenderService::ObjectChanged(GameObject& changed) {
    // Once marked, its renderers are read again at the next reading whatever else changes;
    // the object is watched again from then on.
    changed.SetWatched(Watcher::Visibility, false);
    auto it = onObject_.find(&changed);
    if (it == onObject_.end()) return;
    for (Renderer* r = it->second; r; r = r->nextOnObject_) MarkPending(*r);
}

// Queues a renderer once. pendingIndex_ remembers its place, so RemoveRenderer can take it out
// without a search.
void RenderService::MarkPending(Renderer& r) {
    if (r.pending_ || !r.registered_) return;
    r.pending_ = true;
    r.pendingIndex_ = pending_.size();
    pending_.push_back(&r);
}

// Takes a position in moving_, not a slot. The last entry moves into the gap, so a loop that
// removes must look at the same index again.
void RenderService::RemoveMoving(std::size_t index) {
    const std::uint32_t last = moving_.back();
    moving_[index] = last;
    renderers_[last]->movingIndex_ = index;
    moving_.pop_back();
}

// Needs r.cell_ to be 0 or more. The grid filed the renderer by its old box and layer; once either
// may have changed, it goes back to the one-by-one list.
void RenderService::TakeOutOfGrid(Renderer& r) {
    const std::int64_t moved = grid_.Remove({r.cell_, r.cellIndex_});
    if (moved >= 0) renderers_[static_cast<std::size_t>(moved)]->cellIndex_ = r.cellIndex_;
    r.cell_ = -1;
    r.movingIndex_ = moving_.size();
    moving_.push_back(static_cast<std::uint32_t>(r.slot_));
}

// Reads the boxes and layers of changed renderers, then moves those long at rest into the grid.
// Later cameras of the pass share the result, unless a renderer is added or removed in between.
void RenderService::RefreshBoxes() {
    for (Renderer* r : pending_) {
        const std::size_t s = r->slot_;
        worldBounds_[s] = r->bounds();
        layers_[s] = r->gameObject().layer();
        // Counts as a change even if the box came out the same, so the rest period starts over.
        changedAt_[s] = pass_;
        if (r->cell_ >= 0) TakeOutOfGrid(*r);
        r->pending_ = false;
        // ObjectChanged switched the watch off; without this line later changes of the object
        // would go unnoticed.
        r->gameObject().SetWatched(Watcher::Visibility, true);
    }
    pending_.clear();
    for (std::size_t i = 0; i < moving_.size();) {
        const std::uint32_t s = moving_[i];
        // A renderer changed in pass 100 stays here until pass 130, when the difference is no
        // longer below 30. One that does not fit the grid stays however long it rests.
        if (pass_ - changedAt_[s] < kRestPasses || !VisibilityGrid::Fits(worldBounds_[s], layers_[s])) {
            ++i;
            continue;
        }
        Renderer& r = *renderers_[s];
        // Another entry may now sit at i, so i is not advanced; s was copied out beforehand for
        // the same reason.
        RemoveMoving(i);
        const auto place = grid_.Insert(s, worldBounds_[s], layers_[s]);
        r.cell_ = place.cell;
        r.cellIndex_ = place.index;
    }
    grid_.Tidy();
}

// Takes up layer changes alone, for cameras whose own steps may have made them. pending_ is not
// cleared, so the boxes are still read at the next full refresh.
void RenderService::RefreshLayers() {
    for (Renderer* r : pending_) {
        const std::size_t s = r->slot_;
        const int layer = r->gameObject().layer();
        if (layer == layers_[s]) continue;
        layers_[s] = layer;
        changedAt_[s] = pass_;
        if (r->cell_ >= 0) TakeOutOfGrid(*r);
    }
}

void RenderService::AddMarker(MapMarker& m) {
    if (std::find(markers_.begin(), markers_.end(), &m) == markers_.end()) markers_.push_back(&m);
}

void RenderService::RemoveMarker(MapMarker& m) { markers_.erase(std::remove(markers_.begin(), markers_.end(), &m), markers_.end()); }

// Stamps the frame number and keeps the newest 1024 records; one more pushes the oldest out.
void RenderService::Record(DrawRecord r) {
    r.frame = world_.time().frameCount;
    records_.push_back(std::move(r));
    if (records_.size() > kMaxRecords) records_.pop_front();
}

// inFrame separates the frame's own pass from a draw requested by code. Only the former uses the
// cached boxes, stamps renderers as seen and runs image effects; a requested draw counts what it
// sees and leaves the visibility state alone.
void RenderService::RenderCamera(Camera& camera, const Shader* replacement, bool inFrame) {
    // A before-render step that renders its own camera again must not recurse forever.
    if (renderDepth_ > 4) return;
    // Depths 0 to 4 get through, so five renders can nest and a sixth returns without a record.
    ++renderDepth_;
    GameObject& obj = camera.gameObject();
    // A camera's own render steps may change what its view holds, layers included: the
    // layers are read again for it and for the cameras after it.
    const bool ownSteps = std::any_of(obj.components().begin(), obj.components().end(), [](const auto& c) {
        return c->isActiveAndEnabled() &&
               (c->type().Has(Hook::PreRender) || c->type().Has(Hook::PostRender) || c->type().Has(Hook::RenderImage));
    });
    if (ownSteps) layersFresh_ = false;
    obj.SendHook<Hook::PreRender>();
    // Taken after the before-render steps, so what they set on the camera counts for this draw.
    const CameraView view = CameraView::Of(camera);
    int visible = 0;
    // As an unsigned value the default mask -1 has 32 set bits, and layer 31 is tested like the
    // others.
    const auto mask = static_cast<std::uint32_t>(view.cullingMask);
    if (inFrame) {
        if (!boundsFresh_) {
            RefreshBoxes();
            boundsFresh_ = layersFresh_ = true;
        } else if (!layersFresh_) {
            RefreshLayers();
            layersFresh_ = true;
        }
        // Resting renderers are handled by the grid, the rest by the loop below. A slot is in one
        // or the other, so the sum counts none twice.
        visible = grid_.See(view, seenStamp_, pass_);
        for (const std::uint32_t s : moving_) {
            const int layer = layers_[s];
            // Outside the culling mask: not seen, whatever its box.
            if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) continue;
            if (!view.Sees(worldBounds_[s], layer)) continue;
            ++visible;
            seenStamp_[s] = pass_;
        }
    } else {
        // Reads boxes and layers from the objects themselves, because outside the frame's pass the
        // cached ones may be out of date.
        for (Renderer* r : renderers_) {
            const int layer = r->gameObject().layer();
            if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) continue;
            if (view.Sees(r->bounds(), layer)) ++visible;
        }
    }
    RenderTexture* target = camera.target();
    if (target) {
        ++target->renderCount_;
        // The texture can outlive the service while its painter holds a plain `this`. alive_ goes
        // with the service, and the expired copy then turns the painter into a no-op.
        std::weak_ptr<int> alive = alive_;
        // Nothing is painted yet. The painter keeps this moment's view by value, but Paint reads
        // the renderers as they stand when it runs.
        target->painter_ = [this, alive, view](Texture2D& picture) {
            if (!alive.expired()) Paint(picture, view);
        };
    }
    DrawRecord rec;
    rec.kind = DrawRecord::Kind::Camera;
    rec.camera = obj.path();
    rec.target = target ? target->name : std::string();
    rec.shader = replacement ? replacement->name() : std::string();
    rec.visibleRenderers = visible;
    Record(std::move(rec));
    obj.SendHook<Hook::PostRender>();
    // The after-render steps may have changed layers too, after the reading above was marked
    // fresh.
    if (ownSteps) layersFresh_ = false;
    if (inFrame) {
        bool hasEffect = false;
        for (const auto& c : obj.components())
            if (c->isActiveAndEnabled() && c->type().Has(Hook::RenderImage)) hasEffect = true;
        if (hasEffect) {
            // The effect gets the camera's picture as src and writes to dst. With a target, src
            // borrows its painter and can produce the same picture itself.
            RenderTexture& src = GetTemporary(std::max(1, camera.pixelWidth()), std::max(1, camera.pixelHeight()), 24);
            if (target) src.painter_ = target->painter_;
            RenderTexture& dst = target ? *target : screen();
            obj.SendHook<Hook::RenderImage>(src, dst);
            // src returns to the pool here, so a step must not keep it for later.
            ReleaseTemporary(src);
        }
    }
    --renderDepth_;
}

void RenderService::OnAfterFrame() {
    // Raising the number makes the earlier stamps stale at once, so seenStamp_ needs no clearing.
    ++pass_;
    boundsFresh_ = layersFresh_ = false;
    // Works on a copy, since a camera's step may enable or disable cameras and so change cameras_.
    std::vector<Camera*> order(cameras_);
    // Stable, so cameras of equal depth keep their enabling order: depths 0, -1, 0 draw as -1, the
    // first 0, then the second.
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Ref lets the loop notice a camera destroyed by an earlier step, which a plain pointer could
    // not.
    std::vector<Ref<Camera>> live(order.begin(), order.end());
    for (auto& c : live) {
        // A camera switched off by an earlier camera's step is no longer drawn.
        if (c && c->isActiveAndEnabled()) RenderCamera(*c, nullptr, true);
    }
    // Hooks are sent after the loop: one that added or removed a renderer during it would move
    // slots under the index.
    std::vector<Ref<GameObject>> became, left;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        // Being seen by one camera of the pass is enough. shown_ holds the last answer, so a
        // renderer that stays in view, or stays out of it, sends nothing.
        const bool now = seenStamp_[i] == pass_;
        if (now == (shown_[i] != 0)) continue;
        shown_[i] = now ? 1 : 0;
        Renderer* r = renderers_[i];
        r->visible_ = now;
        (now ? became : left).emplace_back(&r->gameObject());
    }
    for (auto& o : left)
        if (o && !o->pendingDestroy()) o->SendHook<Hook::BecameInvisible>();
    for (auto& o : became)
        if (o && !o->pendingDestroy()) o->SendHook<Hook::BecameVisible>();
}

// ---------------------------------------------------------------- software picture

bool RenderService::WriteCameraPicture(Camera& camera, const std::filesystem::path& file, std::string* error) {
    // A camera with a target saves that texture; one without is painted afresh at its pixel size,
    // at least 1x1.
    if (RenderTexture* target = camera.target()) return target->SavePNG(file, error);
    Texture2D picture(std::max(1, camera.pixelWidth()), std::max(1, camera.pixelHeight()));
    Paint(picture, CameraView::Of(camera));
    const auto bytes = picture.EncodeToPNG();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers a file that did not open and a write that failed, as the stream stays in
    // its failed state.
    if (!out) {
        if (error) *error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

// Paints by kind, not by distance: background, ground, renderer boxes, then markers, each over
// what is there. There is no depth test, so where two boxes overlap the later slot wins.
void RenderService::Paint(Texture2D& picture, const CameraView& view) {
    const int w = picture.width(), h = picture.height();
    // With Depth or Nothing the pixels already in the picture stay and are drawn over.
    if (view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox)
        picture.Fill(view.background);
    auto inMask = [&](int layer) {
        return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(view.cullingMask) & (1u << layer)) != 0;
    };
    const Vec3 forward = view.rotation * Vec3(0, 0, 1);
    // Ground is drawn for map-like views: orthographic and looking more than 30 degrees below the
    // horizon, as the sine of 30 degrees is 0.5.
    if (view.orthographic && forward.y < -0.5f && ground_.height && inMask(ground_.layer)) {
        // Flat ground, with high equal to low, would divide by zero below; a span of 1 prevents
        // that.
        const float span = ground_.high > ground_.low ? ground_.high - ground_.low : 1.0f;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Samples the pixel's centre: in a picture 100 wide, x = 0 gives 0.005 and x = 99
                // gives 0.995.
                const Vec3 p = view.ViewportToWorld(Vec3((x + 0.5f) / static_cast<float>(w), (y + 0.5f) / static_cast<float>(h), 0));
                float height = 0;
                if (!ground_.height(p.x, p.z, height)) continue;
                Color c;
                if (height < ground_.waterLevel) {
                    c = {0.15f, 0.35f, 0.7f, 1};
                } else {
                    // With low 0 and high 50, a height of 25 gives t = 0.5 and the colour (0.45,
                    // 0.55, 0.325). Heights beyond the range take the end colours.
                    const float t = std::clamp((height - ground_.low) / span, 0.0f, 1.0f);
                    c = {0.2f + 0.5f * t, 0.45f + 0.2f * t, 0.15f + 0.35f * t, 1};
                }
                picture.SetPixel(x, y, c);
            }
        }
    }
    // Scales viewport 0..1 to pixels: 0.25 in a picture 200 wide is 50. False means the point is
    // nearer than a perspective view's near plane, and its pixel must not be used; an orthographic
    // view accepts any depth.
    auto toPixel = [&](const Vec3& world, float& px, float& py) {
        const Vec3 v = view.WorldToViewport(world);
        px = v.x * static_cast<float>(w);
        py = v.y * static_cast<float>(h);
        return v.z >= view.nearClip || view.orthographic;
    };
    for (auto* r : renderers_) {
        if (!inMask(r->gameObject().layer())) continue;
        const Bounds b = r->bounds();
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool any = false;
        // The bits of k pick the corner: k = 5 is +x, -y, +z. What gets drawn is the screen
        // rectangle around the corners, not the renderer's real shape.
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner = b.center + Vec3(k & 1 ? b.extents.x : -b.extents.x, k & 2 ? b.extents.y : -b.extents.y,
                                                k & 4 ? b.extents.z : -b.extents.z);
            float px, py;
            if (!toPixel(corner, px, py)) continue;
            any = true;
            x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
        }
        // Without a usable corner the limits are still 1e30, more than an int can hold, so the
        // conversions below must not be reached.
        if (!any) continue;
        const auto m = r->sharedMaterial();
        const Color c = m ? m->color() : Color{0.6f, 0.6f, 0.6f, 1};
        // Clipped to the picture: in one 256 wide, -3.2 to 300 becomes 0 to 255. A box wholly to
        // the right, 300 to 310, gives 300 to 255, and the loop draws nothing.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(w - 1, static_cast<int>(std::floor(x1))), iy1 = std::min(h - 1, static_cast<int>(std::floor(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) picture.SetPixel(x, y, c);
    }
    for (auto* m : markers_) {
        if (!inMask(m->gameObject().layer())) continue;
        float px, py;
        if (!toPixel(m->transform().position(), px, py)) continue;
        // The size is a diameter in pixels, the same at any zoom: 6 gives a radius of 3. Smaller
        // sizes stop at a radius of half a pixel.
        const float radius = std::max(0.5f, m->size * 0.5f);
        const int ix0 = std::max(0, static_cast<int>(px - radius)), ix1 = std::min(w - 1, static_cast<int>(px + radius));
        const int iy0 = std::max(0, static_cast<int>(py - radius)), iy1 = std::min(h - 1, static_cast<int>(py + radius));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - px, dy = static_cast<float>(y) + 0.5f - py;
                if (dx * dx + dy * dy <= radius * radius) picture.SetPixel(x, y, m->color);
            }
    }
}

// ---------------------------------------------------------------- registration

void Display::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) return;
    // Switching full screen alone does not raise the version, which counts size changes.
    if (width != width_ || height != height_) ++version_;
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
}

void Display::SetNativeResolution(int width, int height) {
    // Checked here as well, because the refusal in SetResolution would come after the native size
    // was overwritten.
    if (width < 1 || height < 1) return;
    nativeWidth_ = width;
    nativeHeight_ = height;
    SetResolution(width, height, fullScreen_);
}

void Display::SetQualityLevel(int level) {
    // With six names the range is 0 to 5, so 9 becomes 5 and -1 becomes 0.
    qualityLevel_ = std::clamp(level, 0, static_cast<int>(qualityNames.size()) - 1);
}

void RegisterRenderTypes(World& world) {
    Content& c = world.content();
    c.RegisterType<Camera>();
    c.RegisterType<MeshRenderer>();
    c.RegisterType<SkinnedMeshRenderer>();
    c.RegisterType<SpriteRenderer>();
    c.RegisterType<LODGroup>();
    c.RegisterType<Light>();
    c.RegisterType<ParticleSystem>();
    c.RegisterType<MapMarker>();
    // The asset checks below run when a name is asked about, so the world must still exist then.
    // The first question also loads the tables.
    World* w = &world;
    c.RegisterAssetKind("material", [w](std::string_view name) { return w->Service<RenderService>().HasMaterial(name); });
    c.RegisterAssetKind("sprite", [w](std::string_view name) { return w->Service<RenderService>().HasSprite(name); });
}

}  // namespace cf
