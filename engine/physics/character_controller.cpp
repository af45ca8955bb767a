// The character controller's move: sweeps of its capsule through the Bullet world in an
// up pass (the step offset), a sliding pass along the ground and a down pass that lands
// it, after pushing it out of anything it was left overlapping.

#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal.h"

namespace cf {

using namespace physics_detail;

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr std::uint8_t kRecoverEvery = 8;
constexpr std::uint8_t kRecoverNow = 255;

float StepTime(const World& w) {
    const Time& t = w.time();
    return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}

}  // namespace

std::uint8_t CharacterController::Move(const glm::vec3& motion) {
    if (!inWorld() || !isActiveAndEnabled()) return CollisionFlags::None;
    return world().Service<PhysicsWorld>().MoveCharacter(*this, motion);
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
    if (!inWorld() || !isActiveAndEnabled()) return false;
    if (!Finite(speed)) {
        if (!nanReported_) {
            nanReported_ = true;
            world().Log("physics").error("the speed of {} is not a finite number; it stays where it was",
                                         gameObject().path());
        }
        return isGrounded();
    }
    const float dt = StepTime(world());
    if (isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
    fallSpeed_ += Physics(world()).gravity().y * dt;
    Move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (isGrounded() && fallSpeed_ < 0) fallSpeed_ = 0;
    if ((flags_ & CollisionFlags::Above) && fallSpeed_ > 0) fallSpeed_ = 0;
    return isGrounded();
}

void CharacterController::SetHeight(float h) {
    if (!std::isfinite(h) || h < 0) return;
    height_ = h;
    Reshape();
}
void CharacterController::SetRadius(float r) {
    if (!std::isfinite(r) || r <= 0) return;
    radius_ = r;
    Reshape();
}
void CharacterController::SetStepOffset(float s) {
    if (std::isfinite(s)) stepOffset_ = std::max(0.0f, s);
}
void CharacterController::SetSlopeLimit(float degrees) {
    if (std::isfinite(degrees)) slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
}
void CharacterController::SetSkinWidth(float w) {
    if (std::isfinite(w)) skinWidth_ = std::max(0.0001f, w);
}
void CharacterController::SetMinMoveDistance(float d) {
    if (std::isfinite(d)) minMoveDistance_ = std::max(0.0f, d);
}

std::uint8_t PhysicsWorld::MoveCharacter(CharacterController& cc, const glm::vec3& motion) {
    Part* p = cc.part_;
    if (!p || !p->valid || !p->entry || !p->entry->inWorld) return CollisionFlags::None;
    if (!Finite(motion)) {
        impl_->ReportNan(cc.nanReported_, cc.gameObject(), "the move");
        return CollisionFlags::None;
    }
    if (cc.transform().version() != p->seenVersion) cc.sinceRecover_ = kRecoverNow;
    impl_->SyncPart(*p);  // a teleport by a transform write since the last move
    if (!p->entry || !p->entry->inWorld) return CollisionFlags::None;
    Entry& e = *p->entry;
    btCollisionObject& object = *e.object;
    const auto& shape = static_cast<const btConvexShape&>(*p->shape);
    const float skin = std::clamp(cc.skinWidth_, 0.001f, 0.5f);
    const float limit = std::clamp(cc.slopeLimit_, 0.0f, 90.0f);
    // Surfaces at least this upright are ground; anything steeper is a wall.
    const float walkable = std::max(std::cos(glm::radians(limit)), 0.01f);
    const bool wasGrounded = cc.isGrounded();

    if (glm::length(motion) < cc.minMoveDistance_) {
        cc.velocity_ = glm::vec3(0.0f);
        return cc.flags_;
    }

    glm::vec3 pos = ToGlm(object.getWorldTransform().getOrigin());
    const glm::vec3 start = pos;
    auto placeAt = [&](const glm::vec3& at) {
        btTransform t = object.getWorldTransform();
        t.setOrigin(ToBt(at));
        object.setWorldTransform(t);
    };

    Impl::SweepFilter filter;
    filter.self = &e;
    // A character is not blocked by its own hit boxes and other colliders beneath it.
    filter.owner = &cc.gameObject();
    filter.collisionLayer = cc.gameObject().layer();
    filter.onlyApproaching = true;
    auto sweep = [&](const glm::vec3& from, const glm::vec3& dir, float length) {
        filter.motion = ToBt(dir * length);
        btTransform a = object.getWorldTransform(), b = a;
        a.setOrigin(ToBt(from));
        b.setOrigin(ToBt(from + dir * length));
        return impl_->Sweep(shape, a, b, filter);
    };

    // Out of whatever a grown capsule, a teleport or a moving obstacle left it inside. The
    // moves themselves never end inside anything, so between those events every eighth
    // move looks, for what moved into it.
    const bool recover = cc.sinceRecover_ >= kRecoverEvery;
    cc.sinceRecover_ = recover ? 0 : static_cast<std::uint8_t>(cc.sinceRecover_ + 1);
    for (int i = 0; recover && i < kRecoverIterations; ++i) {
        placeAt(pos);
        struct Deepest final : btCollisionWorld::ContactResultCallback {
            const Impl* impl = nullptr;
            const Entry* self = nullptr;
            int layer = 0;
            float depth = -1e-4f;
            glm::vec3 push{0.0f};
            const GameObject* owner = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const Entry* o = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                return o && o != self && o->inWorld && !o->trigger && !impl->Ignored(layer, o->layer) &&
                       !(o->body && o->body->parts.empty()) && !Impl::OwnedBy(*o, owner);
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                const float d = cp.getDistance();
                if (d >= depth) return 0;
                depth = d;
                // The normal points from the second object to the first.
                const glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
                push = (EntryOf(w0->getCollisionObject()) == self ? n : -n) * -d;
                return 0;
            }
        } deepest;
        deepest.impl = impl_.get();
        deepest.self = &e;
        deepest.owner = &cc.gameObject();
        deepest.layer = cc.gameObject().layer();
        impl_->world->contactTest(&object, deepest);
        if (deepest.depth >= -1e-4f) break;
        pos += deepest.push;
    }

    // The capsule's round bottom meets a step's edge at a slant; the ground it stands on
    // is the face under the touching point, which a short ray finds.
    auto SurfaceUnder = [&](const Impl::SweepHit& hit, const glm::vec3& centre) {
        glm::vec3 probe = hit.point;
        // Just past the touching point, away from the capsule's axis: onto the face.
        glm::vec3 outward(probe.x - centre.x, 0, probe.z - centre.z);
        if (glm::length(outward) > 1e-5f) probe += glm::normalize(outward) * 0.02f;
        RaycastHit under;
        if (Raycast(probe + glm::vec3(0, 0.05f, 0), glm::vec3(0, -1, 0), &under, 0.1f, kAllLayers, QueryTriggers::Ignore) &&
            under.collider != &cc)
            return under.normal;
        return hit.normal;
    };

    // Met on the way, a step's edge looks like a gentle slope to the round capsule; what
    // decides is the face just ahead of the touching point, which a short ray finds.
    auto SurfaceAhead = [&](const Impl::SweepHit& hit, const glm::vec3& dir) {
        const glm::vec3 probe = hit.point - dir * 0.05f - glm::vec3(0, 0.01f, 0);
        RaycastHit ahead;
        if (Raycast(probe, dir, &ahead, 0.1f, kAllLayers, QueryTriggers::Ignore) && ahead.collider != &cc)
            return ahead.normal;
        return hit.normal;
    };

    const glm::vec3 horizontal(motion.x, 0, motion.z);
    const float up = std::max(0.0f, motion.y);
    const float down = std::max(0.0f, -motion.y);
    const bool moving = glm::length(horizontal) > 1e-6f;

    struct Outcome {
        glm::vec3 at;
        std::uint8_t flags = CollisionFlags::None;
        bool landed = false;
        bool blocked = false;  // the sliding pass met something
        Impl::SweepHit landing;
    };
    auto attempt = [&](float stepUp) {
        Outcome o;
        o.at = pos;
        glm::vec3& at = o.at;
        std::uint8_t& flags = o.flags;
        // Up: the move's own rise plus the step offset.
        float gained = 0;
        if (up + stepUp > 0) {
            const float want = up + stepUp;
            const auto hit = sweep(at, glm::vec3(0, 1, 0), want + skin);
            const float travel = hit.hit ? std::max(0.0f, hit.fraction * (want + skin) - skin) : want;
            if (hit.hit && travel < up) flags |= CollisionFlags::Above;
            at.y += travel;
            gained = std::max(0.0f, travel - up);
        }
        // Along: slide on what it meets.
        glm::vec3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-5f) break;
            const glm::vec3 dir = remaining / len;
            const auto hit = sweep(at, dir, len + skin);
            if (!hit.hit) {
                at += remaining;
                break;
            }
            o.blocked = true;
            const float travel = std::max(0.0f, hit.fraction * (len + skin) - skin);
            at += dir * travel;
            // The pass only slides sideways; rising onto steps and slopes is the lift's
            // and the landing's work, which checks the ground it lands on.
            if (SurfaceAhead(hit, dir).y < walkable) flags |= CollisionFlags::Sides;
            glm::vec3 n(hit.normal.x, 0, hit.normal.z);
            if (glm::length(n) < 1e-4f) break;
            n = glm::normalize(n);
            const glm::vec3 left = dir * (len - travel);
            remaining = left - n * glm::dot(left, n);
            if (glm::dot(remaining, horizontal) <= 0) break;
        }
        // Down: the move's own fall, what the step lifted, and on the ground a snap
        // that keeps it on a slope or stair going down.
        const float drop = down + gained;
        // Most moves need only the slope's fall over the move; a step down is looked for
        // beyond that only when nothing was found nearer.
        const bool snapping = wasGrounded && motion.y <= 0;
        const float slopeFall = glm::length(horizontal) * std::tan(glm::radians(std::min(limit, 75.0f)));
        const float stepSnap = snapping ? std::max(cc.stepOffset_, skin) : 0.0f;
        const float nearSnap = snapping ? std::min(stepSnap, slopeFall + skin) : 0.0f;
        auto land = [&](const glm::vec3& from, float length) {
            const auto hit = sweep(from, glm::vec3(0, -1, 0), length);
            if (!hit.hit) return false;
            // Landing a skin's width above the ground: nearer than that (after resting on
            // an edge) it rises back to it.
            at.y = from.y - std::max(-skin, hit.fraction * length - skin);
            o.landed = true;
            o.landing = hit;
            if (hit.normal.y > 1e-3f) flags |= CollisionFlags::Below;
            return true;
        };
        if (drop + stepSnap > 0) {
            const glm::vec3 from = at;
            if (!land(from, drop + nearSnap + skin) &&
                !(stepSnap > nearSnap && land(from + glm::vec3(0, -(drop + nearSnap), 0), stepSnap - nearSnap + skin)))
                at.y -= drop;
        }
        return o;
    };

    // First the plain move; only when its slide meets something is the move tried again
    // lifted, by a step or what a walkable slope rises over the move, whichever is more.
    Outcome result = attempt(0);
    const float slopeRise = glm::length(horizontal) * std::tan(glm::radians(std::min(limit, 75.0f)));
    const float stepUp = wasGrounded && moving && motion.y <= 0 ? std::max(cc.stepOffset_, slopeRise) : 0.0f;
    if (result.blocked && stepUp > 0) {
        const Outcome lifted = attempt(stepUp);
        // A lifted move must land on ground it may stand on. Where the capsule rests on a
        // face, it may rise a step or what a walkable slope climbs over the move; where it
        // rests on an edge, the edge itself may be no higher than a step above its feet.
        const float rise = lifted.at.y - pos.y;
        bool ok = true;
        if (rise > 1e-4f) {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            // Where its feet stand: the capsule rests a skin's width above the ground.
            const float feet = pos.y - capsule.getHalfHeight() - capsule.getRadius() - skin;
            const glm::vec3 ground = lifted.landed ? SurfaceUnder(lifted.landing, lifted.at) : glm::vec3(0.0f);
            const bool onFace = glm::dot(ground, lifted.landing.normal) > 0.996f;
            ok = lifted.landed && ground.y >= walkable &&
                 (onFace ? rise <= std::max(cc.stepOffset_, slopeRise) + 1e-3f
                         : lifted.landing.point.y - feet <= cc.stepOffset_ + 1e-3f);
        }
        const glm::vec3 along = glm::normalize(horizontal);
        if (ok && glm::dot(lifted.at - pos, along) > glm::dot(result.at - pos, along) + 1e-4f) result = lifted;
    }
    const glm::vec3 at = result.at;
    const std::uint8_t flags = result.flags;

    placeAt(at);
    impl_->world->updateSingleAabb(&object);
    impl_->Wake(e);
    Transform& t = cc.transform();
    const glm::vec3 offset = t.rotation() * (cc.center() * t.lossyScale());
    t.SetPosition(at - offset);
    p->seenVersion = t.version();
    const float dt = StepTime(world_);
    cc.velocity_ = dt > 0 ? (at - start) / dt : glm::vec3(0.0f);
    cc.flags_ = flags;
    return flags;
}

}  // namespace cf
