// Large trigger volumes over moving participants: what a volume holds whole skips the
// narrow phase, and the events are those of the full computation (every collider awake).

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace cf::test {
namespace {

using Strings = std::vector<std::string>;

enum class VolumeKind { Circle, Box, Prism, OpenSheet };

struct Case {
    const char* name;
    VolumeKind kind;
};

// A convex prism of `sides` corners of radius r between y = -h and y = h, faces outwards.
void Prism(MeshCollider& m, float r, float h, int sides, bool closed) {
    std::vector<glm::vec3> v;
    for (float y : {-h, h})
        for (int i = 0; i < sides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
            v.emplace_back(r * std::cos(a), y, r * std::sin(a));
        }
    std::vector<int> t;
    const int n = sides;
    for (int i = 1; i + 1 < n; ++i) {
        t.insert(t.end(), {0, i, i + 1});
        t.insert(t.end(), {n, n + i + 1, n + i});
    }
    if (closed)
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            t.insert(t.end(), {i, n + j, j});
            t.insert(t.end(), {i, n + i, n + j});
        }
    m.SetMesh(std::move(v), std::move(t));
    m.SetConvex(true);
}

struct Crossing {
    TestWorld w;
    std::vector<GameObject*> movers;
    float markerLeft = -1;  // where the marker was when the volume saw it leave

    explicit Crossing(VolumeKind kind, bool awake) {
        RegisterPhysicsTypes(w->content());
        w.Register<PhysicsRecorder>();
        Physics(w.world()).SetAlwaysAwake(awake);
        GameObject& volume = w->CreateObject("Volume");
        volume.AddComponent<PhysicsRecorder>();
        switch (kind) {
            case VolumeKind::Circle: {
                auto& cap = volume.AddComponent<CapsuleCollider>();
                cap.SetRadius(4);
                cap.SetHeight(100);
                cap.SetTrigger(true);
                volume.transform().SetLocalScale(glm::vec3(5));  // radius 20
                break;
            }
            case VolumeKind::Box: {
                auto& box = volume.AddComponent<BoxCollider>();
                box.SetSize({40, 40, 40});
                box.SetTrigger(true);
                volume.transform().SetRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)));
                break;
            }
            case VolumeKind::Prism:
            case VolumeKind::OpenSheet: {
                auto& mesh = volume.AddComponent<MeshCollider>();
                Prism(mesh, 20, 20, 7, kind == VolumeKind::Prism);
                mesh.SetTrigger(true);
                break;
            }
        }
        // A bot: a kinematic body with a body capsule and a head sphere, moved by writes.
        GameObject& bot = w->CreateObject("Bot");
        bot.AddComponent<Rigidbody>().SetKinematic(true);
        bot.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        GameObject& head = w->CreateObject("Head");
        head.SetParent(&bot);
        head.transform().SetLocalPosition({0, 1.8f, 0});
        head.AddComponent<SphereCollider>().SetRadius(0.25f);
        // A collider without a body, moved by writes, and a simulated body in free flight.
        GameObject& marker = w->CreateObject("Marker");
        marker.AddComponent<BoxCollider>().SetSize({1, 1, 1});
        GameObject& ball = w->CreateObject("Ball");
        ball.AddComponent<SphereCollider>().SetRadius(0.5f);
        auto& rb = ball.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        for (GameObject* o : {&bot, &marker, &ball}) {
            o->AddComponent<PhysicsRecorder>();
            movers.push_back(o);
        }
        bot.transform().SetPosition({-40, 0, 0.3f});
        marker.transform().SetPosition({0, -40, 1.7f});
        ball.transform().SetPosition({0.5f, 2, -40});
        rb.SetVelocity({0, 0, 25});
    }

    // Crosses the volume: in, deep inside, out again, and a rest inside on the way.
    void Play() {
        const float dt = w->time().fixedDeltaTime;
        for (int step = 0; step < 200; ++step) {
            if (step < 60 || step > 100) {
                movers[0]->transform().Translate({0.5f, 0, 0});
                movers[1]->transform().Translate({0, 0.5f, 0});
            }
            w.RunFrames(1, dt);
            const auto& events = w.Get<PhysicsRecorder>("Volume").events;
            if (!events.empty() && events.back() == "Volume.exit:Marker" && markerLeft < 0)
                markerLeft = movers[1]->transform().position().y;
        }
    }

    Strings Seen() {
        Strings all;
        for (const char* n : {"Volume", "Bot", "Marker", "Ball"}) {
            const auto& r = w.Get<PhysicsRecorder>(n);
            all.insert(all.end(), r.events.begin(), r.events.end());
            all.push_back(std::string(n) + " stays " + std::to_string(r.stays));
        }
        return all;
    }
};

TEST(TriggerVolumes, WhatAVolumeHoldsWholeSeesTheEventsOfTheFullComputation) {
    const Case cases[] = {
        {"a scaled capsule circle", VolumeKind::Circle},
        {"a turned box", VolumeKind::Box},
        {"a convex mesh of two open faces", VolumeKind::OpenSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crossing fast(c.kind, false), full(c.kind, true);
        fast.Play();
        full.Play();
        EXPECT_EQ(fast.Seen(), full.Seen());
        if (c.kind == VolumeKind::OpenSheet) continue;
        // Each crossed it once; the bot's head and body are two colliders of one body.
        const auto& volume = fast.w.Get<PhysicsRecorder>("Volume").events;
        for (const char* who : {"Bot", "Head", "Marker", "Ball"})
            EXPECT_EQ(std::count(volume.begin(), volume.end(), std::string("Volume.enter:") + who), 1) << who;
        for (const char* who : {"Bot", "Ball"})
            EXPECT_EQ(std::count(volume.begin(), volume.end(), std::string("Volume.exit:") + who), 1) << who;
    }
}

// The full computation keeps contact points of a convex mesh a step past the parting now
// and then; a pair held by the volume meets its edge with fresh ones.
TEST(TriggerVolumes, AConvexMeshVolumeSeesAColliderLeaveInTheStepItIsClear) {
    Crossing fast(VolumeKind::Prism, false);
    fast.Play();
    const auto& volume = fast.w.Get<PhysicsRecorder>("Volume").events;
    for (const char* who : {"Bot", "Head", "Marker", "Ball"}) {
        EXPECT_EQ(std::count(volume.begin(), volume.end(), std::string("Volume.enter:") + who), 1) << who;
        EXPECT_EQ(std::count(volume.begin(), volume.end(), std::string("Volume.exit:") + who), 1) << who;
    }
    // The unit box leaves the top face at y = 20 once its centre is past 20.5.
    EXPECT_FLOAT_EQ(fast.markerLeft, 21.0f);
}

}  // namespace
}  // namespace cf::test
