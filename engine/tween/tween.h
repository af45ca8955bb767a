#pragma once
// Tweens: a value driven from where it is to a target over a time, with an ease curve, a
// delay, loops and a completion callback, on scaled or real time. The start value is taken
// when the tween starts (after its delay). A tween whose target is destroyed ends silently.
// Completing a tween puts the end value in place at once and runs its callback; killing it
// stops it where it is.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace cf {

class Graphic;
class Image;
class CanvasGroup;
class RectTransform;
class ScrollRect;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InBack, OutBack, OutBounce };
float EaseValue(Ease e, float t);

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct TweenBase;
}

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::TweenBase> t) : t_(std::move(t)) {}

    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    // loops < 0: for ever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& OnComplete(std::function<void()> f);
    TweenHandle& SetUnscaled(bool unscaled = true);

    void Kill(bool complete = false);
    void Complete();
    bool active() const;

private:
    std::weak_ptr<detail::TweenBase> t_;
};

class TweenService : public WorldService {
public:
    explicit TweenService(World& world) : world_(world) {}

    template <class T>
    TweenHandle To(const void* target, std::weak_ptr<const void> life, std::function<T()> get, std::function<void(const T&)> set,
                   T to, float duration);

    TweenHandle Move(Transform& t, const Vec3& to, float duration);
    TweenHandle MoveX(Transform& t, float x, float duration);
    TweenHandle MoveY(Transform& t, float y, float duration);
    TweenHandle MoveZ(Transform& t, float z, float duration);
    TweenHandle LocalMove(Transform& t, const Vec3& to, float duration);
    TweenHandle Scale(Transform& t, const Vec3& to, float duration);
    TweenHandle Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }
    // To a rotation given as Euler degrees, the short way round.
    TweenHandle Rotate(Transform& t, const Vec3& euler, float duration);
    TweenHandle LocalRotate(Transform& t, const Vec3& euler, float duration);
    TweenHandle ColorTo(Graphic& g, const Color& to, float duration);
    TweenHandle Fade(Graphic& g, float alpha, float duration);
    TweenHandle Fade(CanvasGroup& g, float alpha, float duration);
    TweenHandle FillAmount(Image& i, float to, float duration);
    TweenHandle AnchorPos(RectTransform& r, const Vec2& to, float duration);
    TweenHandle ScrollHorizontal(ScrollRect& s, float to, float duration);
    TweenHandle ScrollVertical(ScrollRect& s, float to, float duration);
    TweenHandle ScrollNormalized(ScrollRect& s, const Vec2& to, float duration);
    // A plain number from one value to another, handed to onUpdate every frame.
    TweenHandle Value(float from, float to, float duration, std::function<void(float)> onUpdate);

    // Each returns how many tweens it ended. The target is what the tween was made on (the
    // transform, the graphic, the scroll view, ...).
    int Complete(const void* target);
    int Kill(const void* target, bool complete = false);
    int CompleteAll();
    int KillAll(bool complete = false);
    std::size_t activeCount() const;
    std::size_t ActiveOn(const void* target) const;

    void OnFrameUpdate() override;
    FrameSection profileSection() const override { return FrameSection::Animation; }

    void Finish(detail::TweenBase& t, bool complete);

private:
    TweenHandle Add(std::shared_ptr<detail::TweenBase> t);
    World& world_;
    std::vector<std::shared_ptr<detail::TweenBase>> tweens_;
};

namespace detail {

struct TweenBase {
    virtual ~TweenBase() = default;
    virtual void Start() = 0;
    virtual void Apply(float t, int loop) = 0;  // t: eased progress of this loop

    TweenService* service = nullptr;
    const void* target = nullptr;
    std::weak_ptr<const void> life;
    bool hasLife = false;
    Ease ease = Ease::Linear;
    float delay = 0;
    float duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete;
    double elapsed = 0;
    bool started = false;
    bool done = false;

    bool TargetGone() const { return hasLife && life.expired(); }
    // The progress at the end of the tween, by loop type and count (the current loop's end
    // for a tween that loops for ever).
    void ApplyEnd();
};

template <class T>
T Blend(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, Quat>) return glm::slerp(a, b, t);
    else if constexpr (std::is_same_v<T, Color>) return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    else return a + (b - a) * t;
}

template <class T>
T Add(const T& a, const T& d, int times) {
    if constexpr (std::is_same_v<T, Quat>) return a;
    else if constexpr (std::is_same_v<T, Color>) return Color{a.r + d.r * times, a.g + d.g * times, a.b + d.b * times, a.a + d.a * times};
    else return a + d * static_cast<float>(times);
}

template <class T>
T Diff(const T& to, const T& from) {
    if constexpr (std::is_same_v<T, Quat>) return to;
    else if constexpr (std::is_same_v<T, Color>) return Color{to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
    else return to - from;
}

template <class T>
struct TweenOf final : TweenBase {
    std::function<T()> get;
    std::function<void(const T&)> set;
    T from{}, to{};
    void Start() override { from = get(); }
    void Apply(float t, int loop) override {
        if (loopType == LoopType::Incremental && loop > 0) {
            const T d = Diff(to, from);
            set(Blend(Add(from, d, loop), Add(to, d, loop), t));
        } else {
            set(Blend(from, to, t));
        }
    }
};

}  // namespace detail

template <class T>
TweenHandle TweenService::To(const void* target, std::weak_ptr<const void> life, std::function<T()> get,
                             std::function<void(const T&)> set, T to, float duration) {
    auto t = std::make_shared<detail::TweenOf<T>>();
    t->target = target;
    t->hasLife = !life.expired();
    t->life = std::move(life);
    t->get = std::move(get);
    t->set = std::move(set);
    t->to = to;
    t->duration = duration > 0 ? duration : 0;
    return Add(std::move(t));
}

}  // namespace cf
