/*
 * Turns queued touches into pointer events on interface elements and keeps canvases placed for the
 * display. Touches wait in a queue until OnFrameBegin, which places the canvases first and then
 * pumps, so hit tests see the current layout. Raycast searches a list of screen quads built on
 * first use in a frame, FindHandler climbs from the object hit to one that takes the event, and
 * Dispatch calls its components. Handle keeps a state per pointer between press and release, which
 * decides between a click and a drag.
 */
#include "engine/ui/ui_service.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/content.h"
#include "engine/render/display.h"
#include "engine/render/view.h"

namespace cf {

namespace {

float Cross(const Vec2& a, const Vec2& b, const Vec2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The point is inside when it lies on the same side of all four edges, whichever way round the
// corners run; a point on an edge counts as inside. The corners must be in order around a convex
// shape. For the unit square, (0.5, 0.5) gives four negative values, while (2, 0.5) gives both
// signs and is outside.
bool InQuad(const Vec2 (&q)[4], const Vec2& p) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(q[i], q[(i + 1) % 4], p);
        pos = pos || c > 0;
        neg = neg || c < 0;
    }
    return !(pos && neg);
}

// Applies scale first, then rotation, then translation, so multiplying these down the tree gives
// the matrix to world space.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

}  // namespace

UiService::UiService(World& world) : world_(world) {}

// ---------------------------------------------------------------- registration of parts

void UiService::AddCanvas(Canvas& c) {
    // The order of registration matters: BuildHits keeps it among canvases with equal
    // sortingOrder, so the one added later is hit first. The check for duplicates keeps a canvas
    // from being walked twice.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void UiService::RemoveCanvas(Canvas& c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end()); }
void UiService::AddScrollRect(ScrollRect& s) {
    if (std::find(scrolls_.begin(), scrolls_.end(), &s) == scrolls_.end()) scrolls_.push_back(&s);
}
void UiService::RemoveScrollRect(ScrollRect& s) { scrolls_.erase(std::remove(scrolls_.begin(), scrolls_.end(), &s), scrolls_.end()); }

// ---------------------------------------------------------------- touches

void UiService::PointerDown(int pointer, const Vec2& screen) { queue_.push_back({Queued::Kind::Down, pointer, screen}); }
// Like the other pointer calls, this only queues; the handlers run in Pump.
void UiService::PointerMove(int pointer, const Vec2& screen) { queue_.push_back({Queued::Kind::Move, pointer, screen}); }
void UiService::PointerUp(int pointer, const Vec2& screen) { queue_.push_back({Queued::Kind::Up, pointer, screen}); }

void UiService::ClickAt(const Vec2& screen, int pointer) {
    PointerDown(pointer, screen);
    PointerUp(pointer, screen);
}

// True means that the touch was queued at the element's centre, not that the element got it:
// whatever lies on top there takes the click.
bool UiService::Click(GameObject& element) {
    auto c = ScreenCenter(element);
    if (!c || !element.activeInHierarchy()) return false;
    ClickAt(*c);
    return true;
}

bool UiService::Click(std::string_view path) {
    GameObject* o = FindByPath(path);
    return o && Click(*o);
}

void UiService::Drag(const Vec2& from, const Vec2& to, int steps, int pointer) {
    // At least one step, which also avoids dividing by zero. From x 0 to 100 in 4 steps, the moves
    // go to 25, 50, 75 and 100.
    steps = std::max(1, steps);
    PointerDown(pointer, from);
    for (int i = 1; i <= steps; ++i) PointerMove(pointer, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    PointerUp(pointer, to);
}

bool UiService::DragElement(std::string_view path, const Vec2& by, int steps, int pointer) {
    GameObject* o = FindByPath(path);
    if (!o) return false;
    auto c = ScreenCenter(*o);
    if (!c) return false;
    Drag(*c, *c + by, steps, pointer);
    return true;
}

void UiService::SetFocus(InputField* f) {
    InputField* old = focused_.get();
    // Stored before the old field is deactivated, so code that runs during the deactivation
    // already finds the new focus. A null f clears it.
    focused_ = Ref<InputField>(f);
    if (old && old != f && old->isFocused()) old->DeactivateInputField();
}

void UiService::Type(std::string_view text) {
    if (InputField* f = focused_.get()) f->Type(text);
}

void UiService::Submit() {
    if (InputField* f = focused_.get()) f->DeactivateInputField();
}

GameObject* UiService::FindByPath(std::string_view path) const {
    const auto slash = path.find('/');
    const auto rootName = path.substr(0, slash);
    for (auto* r : world_.roots()) {
        if (r->name() != rootName) continue;
        GameObject* o = slash == std::string_view::npos ? r : r->FindPath(path.substr(slash + 1));
        // Roots may share a name, so when the rest of the path is not found under one, the search
        // goes on with the next.
        if (o) return o;
    }
    return nullptr;
}

std::optional<Vec2> UiService::ScreenCenter(GameObject& element) const {
    const Canvas* canvas = nullptr;
    for (GameObject* o = &element; o; o = o->parent())
        if (const auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) canvas = c;
    Vec3 centre = element.transform().position();
    if (const auto* rt = element.GetComponent<RectTransform>()) {
        Vec3 corners[4];
        rt->GetWorldCorners(corners);
        // The mean of the corners is used because the transform sits at the pivot: with pivot (0,
        // 0) its position would be the lower left corner.
        centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    }
    if (!canvas) return std::nullopt;
    if (Camera* cam = canvas->eventCamera()) {
        const Vec3 s = cam->WorldToScreenPoint(centre);
        // The point is not in front of the camera, so there is no place on the screen to touch.
        if (s.z <= 0) return std::nullopt;
        return Vec2(s);
    }
    // A camera or world canvas without a camera has no screen position; BuildHits leaves such a
    // canvas out too.
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) return std::nullopt;
    return Vec2(centre);
}

// ---------------------------------------------------------------- hit testing

void UiService::BuildHits() {
    // The list is filled from back to front: lower sortingOrder first, parents before children,
    // earlier siblings before later ones. Raycast depends on this order when it searches from the
    // end.
    hits_.clear();
    hitsFrame_ = world_.time().frameCount;
    std::vector<Canvas*> roots;
    for (auto* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : roots) {
        std::optional<CameraView> view;
        if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay) {
            Camera* cam = canvas->eventCamera();
            if (!cam) continue;
            view = CameraView::Of(*cam);
        }
        auto project = [&](const Vec3& w) -> Vec2 {
            if (!view) return Vec2(w);
            return Vec2(view->ViewportToScreen(view->WorldToViewport(w)));
        };
        struct Walker {
            UiService& self;
            decltype(project)& proj;
            void Walk(GameObject& o, const glm::mat4& m, const UiRect& parentRect, bool blocks, bool clipped, Vec2 cmin,
                      Vec2 cmax, bool root, const UiRect& rootRect) {
                if (!o.activeInHierarchy()) return;
                // A group that ignores its parents starts afresh from its own blocksRaycasts, so
                // it can turn hits back on below a group that turned them off.
                if (const auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled())
                    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
                UiRect r = parentRect;
                if (root) {
                    r = rootRect;
                } else if (const auto* rt = o.GetComponent<RectTransform>()) {
                    // The same rule as RectTransform::rect, but with the parent's rectangle handed
                    // down, which spares a climb to the canvas for each element. An object without
                    // a RectTransform passes its parent's rectangle on.
                    const Vec2 size = parentRect.size * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
                    r = {-rt->pivot * size, size};
                }
                Vec2 quad[4];
                const Vec3 local[4] = {Vec3(r.min.x, r.min.y, 0), Vec3(r.min.x, r.max().y, 0), Vec3(r.max().x, r.max().y, 0),
                                       Vec3(r.max().x, r.min.y, 0)};
                for (int i = 0; i < 4; ++i) quad[i] = proj(Vec3(m * glm::vec4(local[i], 1.0f)));
                if (o.GetComponent<RectMask2D>()) {
                    // The mask clips to the upright box around its quad on the screen, so a
                    // rotated mask lets through more than its own shape.
                    Vec2 qmin = glm::min(glm::min(quad[0], quad[1]), glm::min(quad[2], quad[3]));
                    Vec2 qmax = glm::max(glm::max(quad[0], quad[1]), glm::max(quad[2], quad[3]));
                    // Nested masks intersect: 0 to 100 with 50 to 200 leaves 50 to 100. Masks that
                    // do not overlap leave a minimum above the maximum, which no point passes in
                    // Raycast.
                    if (clipped) {
                        qmin = glm::max(qmin, cmin);
                        qmax = glm::min(qmax, cmax);
                    }
                    clipped = true;
                    cmin = qmin;
                    cmax = qmax;
                }
                // Only the object's own entry is skipped when blocks is false; the children are
                // still walked, since a group among them may ignore its parents.
                if (blocks) {
                    for (const auto& c : o.components()) {
                        const auto* g = dynamic_cast<const Graphic*>(c.get());
                        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
                        Hit h;
                        h.object = Ref<GameObject>(&o);
                        std::copy(std::begin(quad), std::end(quad), h.quad);
                        h.clipped = clipped;
                        h.clipMin = cmin;
                        h.clipMax = cmax;
                        self.hits_.push_back(h);
                        // One entry per object is enough, as its graphics share the same quad.
                        break;
                    }
                }
                for (std::size_t i = 0; i < o.children().size(); ++i) {
                    GameObject& ch = *o.children()[i];
                    Walk(ch, m * LocalMatrix(ch.transform()), r, blocks, clipped, cmin, cmax, false, rootRect);
                }
            }
        };
        Walker w{*this, project};
        GameObject& top = canvas->gameObject();
        // The root flag makes Walk take the canvas's rectangle in place of the empty one passed
        // here.
        w.Walk(top, top.transform().localToWorld(), {}, true, false, Vec2(0), Vec2(0), true, canvas->rootRect());
    }
}

GameObject* UiService::Raycast(const Vec2& screen) {
    if (hitsFrame_ != world_.time().frameCount) BuildHits();
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        // The list lasts for the frame, so an object may have been destroyed by a handler since it
        // was built.
        if (!it->object) continue;
        if (it->clipped && (screen.x < it->clipMin.x || screen.y < it->clipMin.y || screen.x > it->clipMax.x ||
                            screen.y > it->clipMax.y))
            continue;
        if (InQuad(it->quad, screen)) return it->object.get();
    }
    return nullptr;
}

std::size_t UiService::hitTargets() {
    if (hitsFrame_ != world_.time().frameCount) BuildHits();
    return hits_.size();
}

// Returns the nearest object, from itself upwards, with an active component that takes the event.
// A touch on a label without a handler thus reaches the button around it. A UiBehaviour answers
// through Handles alone; other components are searched for a method of the event's name.
GameObject* UiService::FindHandler(PointerEventKind k, GameObject* from) const {
    const std::string_view method = PointerMethodName(k);
    std::vector<const MethodEntry*> found;
    for (GameObject* o = from; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* b = dynamic_cast<const UiBehaviour*>(c.get())) {
                if (b->Handles(k)) return o;
                continue;
            }
            found.clear();
            c->type().FindMethods(method, found);
            if (!found.empty()) return o;
        }
    }
    return nullptr;
}

void UiService::Dispatch(PointerEventKind k, GameObject* target, const PointerEvent& e) {
    if (!target) return;
    const std::string_view method = PointerMethodName(k);
    const Value withEvent[1] = {Record::Of(e)};
    Ref<GameObject> alive(target);
    // Runs the handlers of the target's active components, not just the first. A handler may
    // destroy the target, so alive is checked before each round.
    for (std::size_t i = 0; i < target->components().size() && alive; ++i) {
        Component* c = target->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* b = dynamic_cast<UiBehaviour*>(c)) {
            if (b->Handles(k)) world_.Guard(c, method, [&] { b->OnPointer(k, e); });
            continue;
        }
        // A method that takes the event is preferred; one without arguments is the fallback.
        const MethodEntry* m = c->type().FindMethod(method, withEvent);
        if (m) {
            world_.Guard(c, method, [&] { m->invoke(*c, std::span<const Value>(withEvent)); });
        } else if ((m = c->type().FindMethod(method, {}))) {
            world_.Guard(c, method, [&] { m->invoke(*c, {}); });
        }
    }
}

void UiService::Handle(const Queued& q) {
    Pointer& p = pointers_[q.pointer];
    PointerEvent e;
    e.pointerId = q.pointer;
    e.position = q.position;
    switch (q.kind) {
        case Queued::Kind::Down: {
            // A second press without a release first ends the earlier one. That call erases the
            // pointer's entry, which leaves p invalid, so the entry is looked up again below.
            if (p.down) Handle({Queued::Kind::Up, q.pointer, p.position});
            Pointer& fresh = pointers_[q.pointer];
            fresh = Pointer{};
            GameObject* hit = Raycast(q.position);
            fresh.down = true;
            fresh.pressPosition = fresh.position = q.position;
            fresh.hit = Ref<GameObject>(hit);
            GameObject* clickTarget = FindHandler(PointerEventKind::Click, hit);
            // A touch anywhere else leaves the focused field.
            if (InputField* f = focused_.get(); f && (!clickTarget || clickTarget != &f->gameObject())) f->DeactivateInputField();
            // The three targets are sought separately, so a press on a button inside a scrolling
            // area can give the press and click to the button and the drag to the area.
            fresh.downTarget = Ref<GameObject>(FindHandler(PointerEventKind::Down, hit));
            fresh.clickTarget = Ref<GameObject>(clickTarget);
            fresh.dragTarget = Ref<GameObject>(FindHandler(PointerEventKind::BeginDrag, hit));
            if (!fresh.dragTarget) fresh.dragTarget = Ref<GameObject>(FindHandler(PointerEventKind::Drag, hit));
            fresh.eligibleForClick = true;
            e.pressPosition = q.position;
            e.hit = fresh.hit;
            Dispatch(PointerEventKind::Down, fresh.downTarget.get(), e);
            break;
        }
        case Queued::Kind::Move: {
            if (!p.down) return;
            // Must be taken before p.position is overwritten below.
            e.delta = q.position - p.position;
            e.pressPosition = p.pressPosition;
            e.hit = p.hit;
            p.position = q.position;
            // Small movements up to the threshold do not start a drag, so a slightly unsteady
            // touch can still click. The move that crosses it sends BeginDrag, placed at the press
            // position, and then Drag.
            if (p.dragTarget && !p.dragging && glm::length(q.position - p.pressPosition) >= kDragThreshold) {
                p.dragging = true;
                PointerEvent begin = e;
                begin.position = p.pressPosition;
                Dispatch(PointerEventKind::BeginDrag, p.dragTarget.get(), begin);
                // Dragging something else than what was pressed releases the press: no click.
                GameObject* pressed = p.downTarget ? p.downTarget.get() : p.clickTarget.get();
                if (pressed != p.dragTarget.get()) {
                    Pointer& again = pointers_[q.pointer];
                    if (!again.upSent) Dispatch(PointerEventKind::Up, again.downTarget.get(), e);
                    // Keeps the release from sending Up a second time.
                    again.upSent = true;
                    again.eligibleForClick = false;
                }
            }
            Pointer& now = pointers_[q.pointer];
            if (now.dragging) Dispatch(PointerEventKind::Drag, now.dragTarget.get(), e);
            break;
        }
        case Queued::Kind::Up: {
            if (!p.down) return;
            // A release at a new place first counts as a move, so the drag target gets the last
            // step and a quick swipe can still pass the threshold.
            if (q.position != p.position) Handle({Queued::Kind::Move, q.pointer, q.position});
            // Copied and erased before the events go out, so the pointer no longer counts as down
            // while their handlers run. The order is Up, Click, EndDrag.
            Pointer done = pointers_[q.pointer];
            pointers_.erase(q.pointer);
            e.pressPosition = done.pressPosition;
            e.hit = done.hit;
            if (!done.upSent) Dispatch(PointerEventKind::Up, done.downTarget.get(), e);
            // Tested again at the release: a click needs the finger to come up over the same click
            // target that it went down on.
            GameObject* under = FindHandler(PointerEventKind::Click, Raycast(q.position));
            if (done.eligibleForClick && done.clickTarget && under == done.clickTarget.get())
                Dispatch(PointerEventKind::Click, done.clickTarget.get(), e);
            if (done.dragging) Dispatch(PointerEventKind::EndDrag, done.dragTarget.get(), e);
            break;
        }
    }
}

void UiService::Pump() {
    // Handlers may queue more touches; a bound keeps a handler that always does from hanging a frame.
    for (int n = 0; !queue_.empty() && n < 10000; ++n) {
        // Copied and removed before handling, because handlers may add to the queue. Touches left
        // when the bound is reached wait for the next frame.
        const Queued q = queue_.front();
        queue_.pop_front();
        Handle(q);
    }
}

// ---------------------------------------------------------------- layout and frames

void UiService::Relayout() {
    for (auto* c : std::vector<Canvas*>(canvases_)) {
        if (!c->isRootCanvas()) continue;
        // The canvas goes first and its elements follow, from the top down, as each reads its
        // parent's rectangle.
        c->PlaceRoot();
        for (auto* ch : c->gameObject().children())
            if (auto* rt = ch->GetComponent<RectTransform>()) rt->LayoutTree();
    }
}

void UiService::OnFrameBegin() {
    const auto& d = world_.Service<Display>();
    if (d.version() != layoutVersion_) {
        layoutVersion_ = d.version();
        Relayout();
    } else {
        // With the display unchanged only camera canvases are placed again, since their camera may
        // have moved. Their elements follow through the parent transform and need no layout.
        for (auto* c : canvases_)
            if (c->renderMode == CanvasRenderMode::ScreenSpaceCamera && c->isRootCanvas()) c->PlaceRoot();
    }
    Pump();
}

void UiService::OnAfterFrame() {
    // Walks a copy, so registering a scroll rectangle during ReportChange does not disturb the
    // loop.
    for (auto* s : std::vector<ScrollRect*>(scrolls_)) s->ReportChange();
}

bool UiService::HasFont(std::string_view name) {
    if (!fontsLoaded_) {
        // Set before reading, so the file is tried once. Without a data directory or the file, the
        // list stays empty and no font is known.
        fontsLoaded_ = true;
        const auto& dir = world_.content().dataDir();
        std::error_code ec;
        if (!dir.empty() && std::filesystem::is_regular_file(dir / "fonts.json", ec)) {
            const auto j = world_.content().ReadJson("fonts.json");
            const std::string file = (dir / "fonts.json").string();
            if (!j.is_array()) throw LoadError(file + ": a list of font names");
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_string() || j[i].get<std::string>().empty())
                    throw LoadError(file + ": entry " + std::to_string(i) + " is not a font name");
                fonts_.push_back(j[i].get<std::string>());
            }
        }
    }
    return std::find(fonts_.begin(), fonts_.end(), name) != fonts_.end();
}

void RegisterUiTypes(World& world) {
    Content& c = world.content();
    c.RegisterType<Canvas>();
    c.RegisterType<RectTransform>();
    c.RegisterType<CanvasGroup>();
    c.RegisterType<RectMask2D>();
    c.RegisterType<Image>();
    c.RegisterType<RawImage>();
    c.RegisterType<Text>();
    c.RegisterType<Button>();
    c.RegisterType<Toggle>();
    c.RegisterType<ToggleGroup>();
    c.RegisterType<Slider>();
    c.RegisterType<InputField>();
    c.RegisterType<ScrollRect>();
    World* w = &world;
    // The service is looked up when a font name is checked, not here. The captured pointer
    // requires the world to outlive this check.
    c.RegisterAssetKind("font", [w](std::string_view name) { return w->Service<UiService>().HasFont(name); });
}

}  // namespace cf
