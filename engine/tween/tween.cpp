/*
 * Changes values over time: each frame OnFrameUpdate adds the frame's time to the pending tweens,
 * turns it into a loop number and a fraction, shapes the fraction with EaseValue and passes it to
 * the tween's Apply. The shortcuts build tweens from a getter, a setter and an end value; handles
 * and the kill methods adjust or end them later. Finish settles a tween whether time or a caller
 * ends it. Ending and removal are separate steps: a done tween stays in tweens_ until a later
 * purge drops it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/rotation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"

namespace cf {

float EaseValue(Ease e, float t) {
    // The clamp also lets the exact comparisons with 0 and 1 in the Expo cases catch anything at
    // or beyond the ends.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        // The formula alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to
        // keep the value from jumping.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // Dips below 0 early on, as OutBack rises above 1 near its end, so Apply must cope with
        // fractions outside 0..1.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::OutBounce: {
            // Four parabolas that meet at 1: the first reaches it at t = 1 / 2.75, then the later
            // ones dip to 0.75, 0.9375 and 0.984375.
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) return n * (t - 1.5f / d) * (t - 1.5f / d) + 0.75f;
            if (t < 2.5f / d) return n * (t - 2.25f / d) * (t - 2.25f / d) + 0.9375f;
            return n * (t - 2.625f / d) * (t - 2.625f / d) + 0.984375f;
        }
    }
    return t;
}

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::SetEase(Ease e) {
    // The handle doesn't own the tween, so once the tween has been released the setters do nothing
    // and chaining still works.
    if (auto t = t_.lock()) t->ease = e;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float s) {
    if (auto t = t_.lock()) t->delay = s > 0 ? s : 0;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto t = t_.lock()) {
        // A negative count means endless; 0 is taken as a single pass.
        t->loops = loops == 0 ? 1 : loops;
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> f) {
    if (auto t = t_.lock()) t->onComplete = std::move(f);
    return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool u) {
    if (auto t = t_.lock()) t->unscaled = u;
    return *this;
}
void TweenHandle::Kill(bool complete) {
    if (auto t = t_.lock(); t && !t->done) t->service->Finish(*t, complete);
}
void TweenHandle::Complete() { Kill(true); }
bool TweenHandle::active() const {
    auto t = t_.lock();
    return t && !t->done;
}

// ---------------------------------------------------------------- tween

void detail::TweenBase::ApplyEnd() {
    // An endless tween has no last loop, so it settles at the end of the current one. With delay
    // 1, duration 2 and elapsed 4, loop is floor(3 / 2) = 1, which under Yoyo runs backwards and
    // ends on fraction 0. The max keeps loop at 0 when completion comes during the delay.
    if (loops < 0) {
        const int loop = duration > 0 ? static_cast<int>(std::floor(std::max(0.0, elapsed - delay) / duration)) : 0;
        const bool back = loopType == LoopType::Yoyo && loop % 2 == 1;
        Apply(EaseValue(ease, back ? 0.0f : 1.0f), loop);
        return;
    }
    // An even number of Yoyo passes finishes where it began: 2 loops end on fraction 0, 3 loops on
    // fraction 1.
    if (loopType == LoopType::Yoyo) Apply(EaseValue(ease, loops % 2 == 0 ? 0.0f : 1.0f), loops - 1);
    else Apply(EaseValue(ease, 1.0f), loops - 1);
}

// ---------------------------------------------------------------- service

TweenHandle TweenService::Add(std::shared_ptr<detail::TweenBase> t) {
    // Kill on a handle reaches Finish through this pointer, so it must be set before the handle is
    // given out.
    t->service = this;
    tweens_.push_back(t);
    return TweenHandle(t);
}

void TweenService::Finish(detail::TweenBase& t, bool complete) {
    if (t.done) return;
    // Set before anything else runs, so a completion callback that kills or completes the same
    // tween returns at the check above instead of recursing.
    t.done = true;
    if (!complete || t.TargetGone()) return;
    // A tween completed during its delay hasn't started yet, so Start runs here to keep the order
    // Start, then Apply.
    if (!t.started) {
        t.started = true;
        t.Start();
    }
    t.ApplyEnd();
    if (t.onComplete) world_.Guard(nullptr, "tween completion", [&] { t.onComplete(); });
}

void TweenService::OnFrameUpdate() {
    const Time& time = world_.time();
    const std::size_t n = tweens_.size();  // tweens made by callbacks start next frame
    // The second bound is needed because a callback may call Kill, which erases entries and can
    // shrink the list below n.
    for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
        auto t = tweens_[i];  // a copy: a callback may clear the list
        if (t->done) continue;
        if (t->TargetGone()) {
            t->done = true;
            continue;
        }
        // Elapsed time includes the delay, which is taken off again below.
        t->elapsed += t->unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (t->elapsed < t->delay) continue;
        if (!t->started) {
            t->started = true;
            t->Start();
        }
        const double local = t->elapsed - t->delay;
        // Handled first because the loop number divides by the duration. A tween without duration
        // finishes here even if its loop count is endless.
        if (t->duration <= 0) {
            Finish(*t, true);
            continue;
        }
        // With delay 1, duration 2 and elapsed 6, local is 5, loop is 2 and frac is (5 - 4) / 2 =
        // 0.5. If loops were 2, the tween would finish instead, landing on its exact end value.
        const int loop = static_cast<int>(std::floor(local / t->duration));
        if (t->loops >= 0 && loop >= t->loops) {
            Finish(*t, true);
            continue;
        }
        float frac = static_cast<float>((local - loop * static_cast<double>(t->duration)) / t->duration);
        // Reversed before easing, so the way back retraces the outward curve.
        if (t->loopType == LoopType::Yoyo && loop % 2 == 1) frac = 1 - frac;
        t->Apply(EaseValue(t->ease, frac), loop);
    }
    // Purging only after the loop keeps the indices steady while this method itself finishes
    // tweens.
    std::erase_if(tweens_, [](const auto& t) { return t->done; });
}

int TweenService::Complete(const void* target) { return Kill(target, true); }

int TweenService::Kill(const void* target, bool complete) {
    int n = 0;
    // Iterates over a copy because Finish runs callbacks that may add or erase tweens. The copied
    // pointers keep each tween alive, and tweens added by those callbacks are left running.
    for (auto t : std::vector<std::shared_ptr<detail::TweenBase>>(tweens_)) {
        if (t->done || t->target != target) continue;
        Finish(*t, complete);
        ++n;
    }
    std::erase_if(tweens_, [](const auto& t) { return t->done; });
    return n;
}

int TweenService::CompleteAll() { return KillAll(true); }

int TweenService::KillAll(bool complete) {
    int n = 0;
    for (auto t : std::vector<std::shared_ptr<detail::TweenBase>>(tweens_)) {
        if (t->done) continue;
        Finish(*t, complete);
        ++n;
    }
    std::erase_if(tweens_, [](const auto& t) { return t->done; });
    return n;
}

std::size_t TweenService::activeCount() const {
    // Done tweens can still be in the list, for instance after a handle's Kill, so they have to be
    // filtered out.
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done; }));
}

std::size_t TweenService::ActiveOn(const void* target) const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) { return !t->done && t->target == target; }));
}

// ---------------------------------------------------------------- shortcuts

namespace {
// These references are weak, so a running tween doesn't prolong its target's life. The lambdas
// below hold raw pointers, and the service checks TargetGone before applying values.
std::weak_ptr<const void> LifeOf(const GameObject& o) { return o.life().Watch(); }
std::weak_ptr<const void> LifeOf(const Component& c) { return c.life().Watch(); }
}  // namespace

TweenHandle TweenService::Move(Transform& t, const Vec3& to, float d) {
    Transform* p = &t;
    return To<Vec3>(p, LifeOf(t.gameObject()), [p] { return p->position(); }, [p](const Vec3& v) { p->SetPosition(v); }, to, d);
}

TweenHandle TweenService::MoveX(Transform& t, float x, float d) {
    // The setter reads the position afresh and replaces one axis, so MoveX, MoveY and MoveZ can
    // run together on one transform, whereas Move writes all three axes.
    Transform* p = &t;
    return To<float>(p, LifeOf(t.gameObject()), [p] { return p->position().x; },
                     [p](const float& v) { Vec3 q = p->position(); q.x = v; p->SetPosition(q); }, x, d);
}

TweenHandle TweenService::MoveY(Transform& t, float y, float d) {
    Transform* p = &t;
    return To<float>(p, LifeOf(t.gameObject()), [p] { return p->position().y; },
                     [p](const float& v) { Vec3 q = p->position(); q.y = v; p->SetPosition(q); }, y, d);
}

TweenHandle TweenService::MoveZ(Transform& t, float z, float d) {
    Transform* p = &t;
    return To<float>(p, LifeOf(t.gameObject()), [p] { return p->position().z; },
                     [p](const float& v) { Vec3 q = p->position(); q.z = v; p->SetPosition(q); }, z, d);
}

TweenHandle TweenService::LocalMove(Transform& t, const Vec3& to, float d) {
    Transform* p = &t;
    return To<Vec3>(p, LifeOf(t.gameObject()), [p] { return p->localPosition(); },
                    [p](const Vec3& v) { p->SetLocalPosition(v); }, to, d);
}

TweenHandle TweenService::Scale(Transform& t, const Vec3& to, float d) {
    Transform* p = &t;
    return To<Vec3>(p, LifeOf(t.gameObject()), [p] { return p->localScale(); }, [p](const Vec3& v) { p->SetLocalScale(v); }, to, d);
}

TweenHandle TweenService::Rotate(Transform& t, const Vec3& euler, float d) {
    Transform* p = &t;
    // The angles become one quaternion when the tween is made, so it runs between two orientations
    // and not angle by angle.
    return To<Quat>(p, LifeOf(t.gameObject()), [p] { return p->rotation(); }, [p](const Quat& q) { p->SetRotation(q); },
                    cf::Euler(euler), d);
}

TweenHandle TweenService::LocalRotate(Transform& t, const Vec3& euler, float d) {
    Transform* p = &t;
    return To<Quat>(p, LifeOf(t.gameObject()), [p] { return p->localRotation(); },
                    [p](const Quat& q) { p->SetLocalRotation(q); }, cf::Euler(euler), d);
}

TweenHandle TweenService::ColorTo(Graphic& g, const Color& to, float d) {
    // Writes the whole colour, alpha included, so running it beside Fade on the same graphic makes
    // the two compete for alpha.
    Graphic* p = &g;
    return To<Color>(p, LifeOf(g), [p] { return p->color; }, [p](const Color& c) { p->color = c; }, to, d);
}

TweenHandle TweenService::Fade(Graphic& g, float alpha, float d) {
    Graphic* p = &g;
    return To<float>(p, LifeOf(g), [p] { return p->color.a; }, [p](const float& a) { p->color.a = a; }, alpha, d);
}

TweenHandle TweenService::Fade(CanvasGroup& g, float alpha, float d) {
    CanvasGroup* p = &g;
    return To<float>(p, LifeOf(g), [p] { return p->alpha; }, [p](const float& a) { p->alpha = a; }, alpha, d);
}

TweenHandle TweenService::FillAmount(Image& i, float to, float d) {
    Image* p = &i;
    return To<float>(p, LifeOf(i), [p] { return p->GetFillAmount(); }, [p](const float& v) { p->SetFillAmount(v); }, to, d);
}

TweenHandle TweenService::AnchorPos(RectTransform& r, const Vec2& to, float d) {
    RectTransform* p = &r;
    return To<Vec2>(p, LifeOf(r), [p] { return p->GetAnchoredPosition(); }, [p](const Vec2& v) { p->SetAnchoredPosition(v); }, to, d);
}

TweenHandle TweenService::ScrollHorizontal(ScrollRect& s, float to, float d) {
    ScrollRect* p = &s;
    return To<float>(p, LifeOf(s), [p] { return p->horizontalNormalizedPosition(); },
                     [p](const float& v) { p->SetHorizontalNormalizedPosition(v); }, to, d);
}

TweenHandle TweenService::ScrollVertical(ScrollRect& s, float to, float d) {
    ScrollRect* p = &s;
    return To<float>(p, LifeOf(s), [p] { return p->verticalNormalizedPosition(); },
                     [p](const float& v) { p->SetVerticalNormalizedPosition(v); }, to, d);
}

TweenHandle TweenService::ScrollNormalized(ScrollRect& s, const Vec2& to, float d) {
    ScrollRect* p = &s;
    return To<Vec2>(p, LifeOf(s), [p] { return p->normalizedPosition(); }, [p](const Vec2& v) { p->SetNormalizedPosition(v); }, to, d);
}

TweenHandle TweenService::Value(float from, float to, float d, std::function<void(float)> onUpdate) {
    // Getter and setter share this cell, which stands in for a target's property: the getter
    // yields from until the first update, then the latest value. With no target object, there is
    // no life to watch.
    auto cell = std::make_shared<float>(from);
    return To<float>(nullptr, {}, [cell] { return *cell; },
                     [cell, f = std::move(onUpdate)](const float& v) {
                         *cell = v;
                         // An empty onUpdate is allowed; the cell still advances.
                         if (f) f(v);
                     },
                     to, d);
}

}  // namespace cf
