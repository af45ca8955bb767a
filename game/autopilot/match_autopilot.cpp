#include "game/autopilot/match_autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/math/rotation.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_service.h"
#include "game/hud/match_hud_panel.h"
#include "game/items/items.h"
#include "game/match/match_controller.h"
#include "game/match/match_names.h"
#include "game/match/poison_circle.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control_offline.h"

namespace game {

namespace {

constexpr cf::LayerMask kItemMask = 256;  // the items' layer, as the pick list reads it
constexpr float kPickReach = 2.5f;         // the offline pick list's sphere
constexpr float kItemSight = 40;
constexpr float kDetour = 40;          // how far off its way it goes for an item outside the circle
constexpr float kFarSight = 300;       // items seen from afar (a house with things about it)
constexpr float kSkySight = 800;       // and from the sky, where it steers its fall to them
constexpr float kFarLookEvery = 2;
constexpr float kRimMargin = 8;
constexpr float kRimLead = 15;         // seconds of the circle's shrinking it keeps ahead of
constexpr float kEnemySight = 70;
constexpr float kCloseEnough = 25;     // no nearer to a bot it shoots at
constexpr float kWanderShare = 0.5f;   // wander points lie this far out at most
constexpr float kItemPatience = 20;    // seconds to reach an item before it gives up on it
constexpr float kStuckEvery = 3;       // seconds between two looks at the distance walked
constexpr float kStuckDistance = 1;
constexpr float kResultWait = 3;       // seconds the result stays up before the claim
constexpr float kJumpDelayMax = 12;    // seconds after the jump button shows at most
constexpr float kTapEvery = 0.4f;
constexpr float kTurnGain = 0.6f;      // axis per degree off
constexpr float kTurnMost = 8;         // the fastest swipe, in axis units
constexpr float kBodyHalfWidth = 0.3f; // a bot's half width, for the angle it fills
constexpr float kReserveWanted = 90;   // rounds in reserve below which ammunition is worth a pick
constexpr float kFleeBelow = 0.4f;     // share of full health under which it leaves a fight to heal
constexpr float kTriggerRest = 0.15f;  // a tap-fired gun needs the trigger let go between shots
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kChest{0, 1.2f, 0};

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}

bool Shown(const cf::GameObject* o) { return o && o->activeInHierarchy(); }

template <class T>
bool Shown(const cf::Ref<T>& c) {
    return c && c->gameObject().activeInHierarchy();
}

// The slot of a gun with rounds left, or -1.
int ArmedSlot(const PlayerMoveControlOffline& p) {
    for (int s = 0; s < 2; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (i >= p.weaponIDs.size() || p.weaponIDs[i] == 0) continue;
        const float magazine = i < p.realUseBullet.size() ? p.realUseBullet[i] : 0;
        const float reserve = i < p.weaponBulletCount.size() ? p.weaponBulletCount[i] : 0;
        if (magazine + reserve > 0) return s;
    }
    return -1;
}

bool SlotDrawn(const PlayerMoveControlOffline& p, int slot) {
    return slot == 0 ? p.weapon01IsUse : slot == 1 ? p.weapon02IsUse : p.weapon03IsUse;
}

// Whether the item lying there is worth a pick: a gun for an empty slot or the same gun
// again, ammunition, medicine up to a few, armour and a helmet when none is worn.
bool Wanted(const cf::GameObject& item, const PlayerMoveControlOffline& p) {
    const std::string& tag = item.tag();
    if (tag == "Weapon") {
        const auto* d = item.GetComponent<WeaponData>();
        if (!d || p.weaponIDs.size() < 2) return false;
        return p.weaponIDs[0] == 0 || p.weaponIDs[1] == 0 || d->weaponID == p.weaponIDs[0] ||
               d->weaponID == p.weaponIDs[1];
    }
    if (tag == "BulletBox") {
        const int slot = ArmedSlot(p);
        if (slot < 0) return !p.weaponIDs.empty() && p.weaponIDs[0] != 0;
        const auto i = static_cast<std::size_t>(slot);
        return i >= p.weaponBulletCount.size() || p.weaponBulletCount[i] < kReserveWanted;
    }
    if (tag == "Medical") return p.medical < 3;
    if (tag == "Agentia") return p.agentia < 3;
    if (tag == "Armour") return p.arHp <= 0;
    if (tag == "Helmet") return p.hlHp <= 0;
    return false;
}

}  // namespace

void MatchAutopilot::Drive(cf::World& world, cf::InputSink& sink) {
    if (world.scenesLoaded() != scenesSeen_) {
        // A new scene: the stick and buttons let go, and nothing seen in the last one holds.
        Stop(sink);
        *this = MatchAutopilot{};
        scenesSeen_ = world.scenesLoaded();
    }
    now_ = world.time().time;
    if (world.activeScene() != kOfflineMatchScene) return;
    auto* hud = MatchHudPanel::Instance();
    if (hud && Shown(hud->deathPanel.get())) {
        AtResult(world, sink);
        return;
    }
    auto* player = PlayerMoveControlOffline::Instance();
    if (!player) {
        InPlane(world, sink);
        return;
    }
    auto* match = OfflineMatchController::Instance();
    if (player->isDeath) {
        Stop(sink);
        return;
    }
    if (match && match->isFly) {
        Falling(world, sink, *player);
        return;
    }
    OnGround(world, sink, *player);
}

void MatchAutopilot::InPlane(cf::World& world, cf::InputSink& sink) {
    auto* hud = MatchHudPanel::Instance();
    if (!hud || !Shown(hud->leaveButton)) return;
    // The jump comes a while after the button shows, as a person takes their time.
    if (jumpAt_ < 0) jumpAt_ = now_ + world.random().Range(0.0f, kJumpDelayMax);
    if (now_ < jumpAt_) return;
    world.Service<cf::UiService>().Click(hud->leaveButton->gameObject());
    jumpAt_ = now_ + kTapEvery;
    Stop(sink);
}

void MatchAutopilot::AtResult(cf::World& world, cf::InputSink& sink) {
    Stop(sink);
    if (resultSince_ < 0) resultSince_ = now_;
    if (now_ - resultSince_ < kResultWait) return;
    auto* hud = MatchHudPanel::Instance();
    if (cf::GameObject* claim = hud->deathPanel->FindPath("BackButton")) world.Service<cf::UiService>().Click(*claim);
    resultSince_ = now_;  // once more later, should the first press not have taken
}

void MatchAutopilot::Stop(cf::InputSink& sink) {
    sink.SetAxis("Horizontal", 0);
    sink.SetAxis("Vertical", 0);
    sink.SetAxis("TouchHorizontal", 0);
    sink.SetAxis("TouchVertical", 0);
    if (firing_) sink.Release("Fire");
    if (fast_) sink.Release("Fast");
    firing_ = fast_ = false;
}

void MatchAutopilot::Tap(cf::World&, cf::InputSink& sink, std::string_view button) {
    if (now_ < nextTap_) return;
    sink.Tap(button);
    nextTap_ = now_ + kTapEvery;
}

bool MatchAutopilot::HasAmmo(const PlayerMoveControlOffline& player) const {
    const int slot = ArmedSlot(player);
    return slot >= 0 && SlotDrawn(player, slot);
}

// ---------------------------------------------------------------- looking around

cf::GameObject* MatchAutopilot::NearestWanted(cf::World& world, const PlayerMoveControlOffline& player, float reach) const {
    const glm::vec3 at = player.transform().position();
    cf::GameObject* found = nullptr;
    float nearest = reach;
    for (cf::Collider* c : cf::Physics(world).OverlapSphere(at, reach, kItemMask)) {
        cf::GameObject& o = c->gameObject();
        if (!o.activeInHierarchy() || !Wanted(o, player)) continue;
        if (std::find_if(givenUp_.begin(), givenUp_.end(), [&](const auto& r) { return r.get() == &o; }) !=
            givenUp_.end())
            continue;
        const float d = Flat(o.transform().position(), at);
        if (d < nearest) {
            nearest = d;
            found = &o;
        }
    }
    return found;
}

void MatchAutopilot::Falling(cf::World& world, cf::InputSink& sink, PlayerMoveControlOffline& player) {
    auto* camera = PlayerCamera::Instance();
    if (!camera) return;
    if (now_ >= nextLook_) {
        LookAround(world, player, true);
        nextLook_ = now_ + kLookEvery;
    }
    // The fall glides the way the stick points: towards the things it saw below.
    if (!item_) {
        Stop(sink);
        return;
    }
    const glm::vec3 at = player.transform().position();
    const glm::vec3 to = item_->transform().position();
    AimAt(world, sink, *camera, {to.x, at.y, to.z});
    WalkTo(sink, *camera, at, to, false);
}

void MatchAutopilot::LookAround(cf::World& world, PlayerMoveControlOffline& player, bool falling) {
    auto& physics = cf::Physics(world);
    const glm::vec3 at = player.transform().position();
    const glm::vec3 eye = at + kUp * 1.5f;

    // A bot in sight: nothing solid on the line to its chest.
    auto inSight = [&](const cf::GameObject& o) {
        const glm::vec3 chest = o.transform().position() + kChest;
        cf::RaycastHit hit;
        if (!physics.Linecast(eye, chest, &hit, std::nullopt, cf::QueryTriggers::Ignore)) return true;
        const cf::GameObject* h = hit.gameObject();
        while (h && h != &o) h = h->parent();
        return h != nullptr;
    };
    // It keeps to the bot it fights while it can see it, or its aim never settles; else the
    // nearest in sight.
    const bool keep = enemy_ && enemy_->activeInHierarchy() &&
                      glm::length(enemy_->transform().position() + kChest - eye) < kEnemySight && inSight(*enemy_);
    if (!keep) {
        enemy_ = nullptr;
        float best = kEnemySight;
        for (cf::Collider* c : physics.OverlapSphere(at, kEnemySight, cf::kAllLayers, cf::QueryTriggers::Ignore)) {
            cf::GameObject& o = c->gameObject();
            if (!o.CompareTag("Enemy") || !o.activeInHierarchy()) continue;
            const float d = glm::length(o.transform().position() + kChest - eye);
            if (d >= best || !inSight(o)) continue;
            best = d;
            enemy_ = &o;
        }
    }

    // The nearest item worth having that it has not given up on.
    if (item_ && (!item_->activeInHierarchy() || !Wanted(*item_, player))) item_ = nullptr;
    if (!item_) {
        item_ = NearestWanted(world, player, kItemSight);
        if (!item_ && now_ >= nextFarLook_) {
            // Nothing close: the nearest things in view further off, from the air the furthest.
            nextFarLook_ = now_ + kFarLookEvery;
            item_ = NearestWanted(world, player, falling ? kSkySight : kFarSight);
        }
        // Time enough to walk there at a slow pace, and some to spare.
        if (item_) itemDeadline_ = now_ + kItemPatience + Flat(item_->transform().position(), player.transform().position()) / 2;
    }

    // The circle as the map shows it, from the landing on.
    circleKnown_ = false;
    if (auto* match = OfflineMatchController::Instance(); match && Shown(match->duQuan.get()))
        if (auto* trigger = match->duQuan->GetComponent<DuQuanTrigger>()) {
            circleCentre_ = match->duQuan->transform().position();
            const float radius = trigger->duQuanRadius();
            // How fast the rim comes in, from the last two looks at it.
            if (circleRadius_ > 0 && now_ > circleSeenAt_) {
                const float rate = std::max(0.0f, (circleRadius_ - radius) / static_cast<float>(now_ - circleSeenAt_));
                rimMargin_ = kRimMargin + rate * kRimLead;
            }
            circleRadius_ = radius;
            circleSeenAt_ = now_;
            circleKnown_ = circleRadius_ > 0;
        }
}

// ---------------------------------------------------------------- on the ground

void MatchAutopilot::Equip(cf::World& world, cf::InputSink& sink, PlayerMoveControlOffline& player) {
    const int slot = ArmedSlot(player);
    if (slot < 0) return;
    if (!SlotDrawn(player, slot)) {
        static constexpr std::array<const char*, 3> kSlotButtons = {"Weapon01", "Weapon02", "Weapon03"};
        Tap(world, sink, kSlotButtons[static_cast<std::size_t>(slot)]);
        return;
    }
    const auto i = static_cast<std::size_t>(slot);
    if (!player.isReload && player.realUseBullet[i] <= 0 && player.weaponBulletCount[i] > 0) Tap(world, sink, "Reload");
}

void MatchAutopilot::OnGround(cf::World& world, cf::InputSink& sink, PlayerMoveControlOffline& player) {
    auto* camera = PlayerCamera::Instance();
    if (!camera) return;
    if (now_ >= nextLook_) {
        LookAround(world, player, false);
        nextLook_ = now_ + kLookEvery;
    }
    const glm::vec3 at = player.transform().position();
    Equip(world, sink, player);

    // Medicine when hurt: the kit below half health, the drink below three quarters.
    if (player.maxHp > 0 && !enemy_) {
        if (player.Hp() < player.maxHp * 0.5f && player.medical > 0) Tap(world, sink, "Medical");
        else if (player.Hp() < player.maxHp * 0.75f && player.agentia > 0) Tap(world, sink, "Agentia");
    }
    // The pick list's rows, in the order the list shows them.
    {
        const auto inReach = cf::Physics(world).OverlapSphere(at, kPickReach, kItemMask);
        for (std::size_t r = 0; r < inReach.size() && r < 3; ++r)
            if (Wanted(inReach[r]->gameObject(), player)) {
                Tap(world, sink, "Pick" + std::to_string(r));
                break;
            }
    }

    bool shooting = false;
    // Near the rim, or outside, it heads for the centre, taking only what lies close to its
    // way; inside it goes only for things that lie inside as well.
    const float safe = circleRadius_ - rimMargin_;
    const bool outside = circleKnown_ && Flat(at, circleCentre_) > safe;
    const bool itemNear = item_ && (outside ? Flat(at, item_->transform().position()) < kDetour
                                            : !circleKnown_ || Flat(item_->transform().position(), circleCentre_) < safe);
    // Badly hurt with medicine at hand, it runs out of the bots' sight to use it.
    const bool hurt = player.maxHp > 0 && player.Hp() < player.maxHp * kFleeBelow && (player.medical > 0 || player.agentia > 0);
    if (enemy_ && hurt) {
        const glm::vec3 from = enemy_->transform().position();
        glm::vec3 away = at + glm::normalize(glm::vec3(at.x - from.x, 0, at.z - from.z) + glm::vec3(1e-3f, 0, 0)) * 30.0f;
        // Not out of the circle, though: then away from the bot and towards the centre.
        if (outside) away = circleCentre_;
        AimAt(world, sink, *camera, {away.x, at.y + 1.5f, away.z});
        WalkTo(sink, *camera, at, away, true);
    } else if (enemy_ && HasAmmo(player) && !(outside && player.Hp() < player.maxHp * 0.3f)) {
        const glm::vec3 chest = enemy_->transform().position() + kChest;
        const float range = std::max(glm::length(chest - camera->transform().position()), 1.0f);
        // Fires once the crosshair shows a bot, or when it is aimed well inside the body.
        const float width = glm::degrees(std::atan(kBodyHalfWidth / range));
        const bool aimed = AimAt(world, sink, *camera, chest, width, 2 * width);
        shooting = aimed || CrosshairOnEnemy();
        const float d = Flat(at, chest);
        if (d > kCloseEnough) WalkTo(sink, *camera, at, chest, false);
        else {
            // Side steps, every two seconds the other way.
            sink.SetAxis("Vertical", 0);
            sink.SetAxis("Horizontal", std::fmod(now_, 4.0) < 2.0 ? 1.0f : -1.0f);
        }
    } else if (itemNear) {
        const glm::vec3 to = item_->transform().position();
        AimAt(world, sink, *camera, to + kUp * 1.5f);
        WalkTo(sink, *camera, at, to, false);
        if (now_ > itemDeadline_) {
            givenUp_.push_back(item_);
            item_ = nullptr;
        }
    } else if (outside) {
        wandering_ = false;
        AimAt(world, sink, *camera, {circleCentre_.x, at.y + 1.5f, circleCentre_.z});
        WalkTo(sink, *camera, at, circleCentre_, true);
    } else {
        const glm::vec3 centre = circleKnown_ ? circleCentre_ : at;
        const float reach = circleKnown_ ? std::max(safe, 0.0f) * kWanderShare : 60.0f;
        if (!wandering_ || Flat(at, wander_) < 3 || (circleKnown_ && Flat(wander_, centre) > reach + 1)) {
            auto& random = world.random();
            wander_ = centre + glm::vec3(random.Range(-reach, reach), 0, random.Range(-reach, reach));
            wandering_ = true;
        }
        AimAt(world, sink, *camera, {wander_.x, at.y + 1.5f, wander_.z});
        WalkTo(sink, *camera, at, wander_, false);
    }
    // The trigger is let go now and then, for the guns that fire one round per press.
    const bool press = shooting && !(firing_ && now_ - pressedAt_ > kTriggerRest);
    if (press != firing_) {
        if (press) {
            sink.Press("Fire");
            pressedAt_ = now_;
        } else {
            sink.Release("Fire");
        }
        firing_ = press;
    }

    // Stuck against something: a hop, and somewhere else to go.
    if (now_ - checkTime_ >= kStuckEvery) {
        if (!shooting && Flat(at, checkedAt_) < kStuckDistance) {
            sink.Tap("Jump");
            if (item_) {
                givenUp_.push_back(item_);
                item_ = nullptr;
            }
            wandering_ = false;
        }
        checkedAt_ = at;
        checkTime_ = now_;
    }
}

void MatchAutopilot::WalkTo(cf::InputSink& sink, const PlayerCamera& camera, const glm::vec3& from,
                            const glm::vec3& to, bool fast) {
    // Walking is relative to the camera's heading, as the stick is.
    const glm::vec3 f = camera.transform().forward();
    glm::vec2 forward(f.x, f.z);
    glm::vec2 way(to.x - from.x, to.z - from.z);
    if (glm::length(forward) < 1e-4f || glm::length(way) < 0.5f) {
        sink.SetAxis("Horizontal", 0);
        sink.SetAxis("Vertical", 0);
        return;
    }
    forward = glm::normalize(forward);
    way = glm::normalize(way);
    const glm::vec2 right(forward.y, -forward.x);  // a quarter turn clockwise, seen from above
    float v = glm::dot(way, forward), h = glm::dot(way, right);
    const float m = std::max(std::abs(v), std::abs(h));
    v /= m;
    h /= m;
    sink.SetAxis("Vertical", v);
    sink.SetAxis("Horizontal", h);
    const bool run = fast && v > 0.7f;
    if (run != fast_) {
        if (run) sink.Press("Fast");
        else sink.Release("Fast");
        fast_ = run;
    }
}

bool MatchAutopilot::CrosshairOnEnemy() const {
    auto* hud = MatchHudPanel::Instance();
    return hud && hud->mid && cf::ApproxEqual(hud->mid->color, hud->aimEnemy) && !cf::ApproxEqual(hud->aimEnemy, hud->notAimEnemy);
}

bool MatchAutopilot::AimAt(cf::World&, cf::InputSink& sink, const PlayerCamera& camera, const glm::vec3& at,
                           float yawWithin, float pitchWithin) {
    // The camera orbits its look point and looks through it, so its centre ray passes through
    // the point when the look point, seen from the camera, lies in line with it.
    const glm::vec3 look = camera.target ? camera.target->transform().position() : camera.transform().position();
    glm::vec3 toward = at - look;
    if (glm::length(toward) < 1e-3f) return false;
    toward = glm::normalize(toward);
    // The orbit offset points away from where the camera looks; whichever of the yaw and
    // pitch readings matches the rotation the camera builds is the one wanted.
    const glm::vec3 offset = camera.distance >= 0 ? -toward : toward;
    const float yaw = glm::degrees(std::atan2(offset.x, offset.z));
    const float pitch = glm::degrees(std::asin(std::clamp(offset.y, -1.0f, 1.0f)));
    float bestYaw = yaw, bestPitch = pitch, bestError = 1e9f;
    for (float y : {yaw, -yaw, yaw + 180.0f})
        for (float p : {pitch, -pitch}) {
            const float e = glm::length(cf::Euler(p, y, 0) * glm::vec3(0, 0, 1) - offset);
            if (e < bestError) {
                bestError = e;
                bestYaw = y;
                bestPitch = p;
            }
        }
    const float yawOff = Wrap180(bestYaw - camera.x);
    const float pitchOff = bestPitch - camera.y;
    sink.SetAxis("TouchHorizontal", std::clamp(yawOff * kTurnGain, -kTurnMost, kTurnMost));
    sink.SetAxis("TouchVertical", std::clamp(pitchOff * kTurnGain, -kTurnMost, kTurnMost));
    return std::abs(yawOff) < yawWithin && std::abs(pitchOff) < pitchWithin;
}

void RegisterAutopilots(cf::World& world) {
    world.Service<cf::InputService>().RegisterAutopilot("match", [] { return std::make_unique<MatchAutopilot>(); });
}

}  // namespace game
