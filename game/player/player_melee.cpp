// The close-combat blow of the swing and punch clips, and the hands pinned to the gun in
// the animator's inverse-kinematics pass.

#include <string>

#include "engine/physics/physics_world.h"
#include "engine/text/number_text.h"
#include "game/hud/match_hud_panel.h"
#include "game/online/rpc_sender.h"
#include "game/player/bot_target.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/vehicles/vehicles.h"

namespace game {

namespace {

// The head turns toward a point this far along the screen-centre ray, see OnAnimatorIK.
constexpr float kLookDistance = 100;
// Unarmed blows: a body blow and a head blow.
constexpr float kBareBody = 10;
constexpr float kBareHead = 20;
// StrikeVehicle writes this value out as "10" in the HUD number and the log lines, so a new value
// has to be put there too.
constexpr float kVehicleBlow = 10;
// The cast picks one signature of TakeDamage so that it can serve as a template argument of
// CallRPC. Describe registers the same signature, and the two must stay equal.
constexpr auto kTakeNamedDamage =
    static_cast<void (PlayerMoveControl::*)(float, std::string)>(&PlayerMoveControl::TakeDamage);

// A slot outside the list gives a zero value instead of a read past the end: with three entries,
// slot 3 or slot -1 yields 0. The sign is tested before the cast, which would turn -1 into a huge
// index.
template <class T>
T SlotValue(const std::vector<T>& list, std::int32_t slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < list.size() ? list[static_cast<std::size_t>(slot)] : T{};
}

void ShowNumber(const std::string& text) {
    if (auto* hud = MatchHudPanel::Instance()) hud->SetHitDamage(text);
}

void HeadShotNotice() {
    if (auto* hud = MatchHudPanel::Instance()) hud->SetHeadShotText();
}

// Layer 0 states in which the hands follow the animation: stances and the jump with a gun.
constexpr std::string_view kLooseBaseStates[] = {"CrouchIdle", "CrouchMove", "CrouchDown",       "CrouchUp",
                                                 "CrawlIdle",  "CrawlMove",  "CrawlDownWithGun", "CrawlUpWithGun",
                                                 "CrawlShoot", "JumpWithGun"};
// Layer 1 states of the reloads.
constexpr std::string_view kReloadStates[] = {"Handgun_Reload", "AK47_Auto_Reload", "M4_Auto_Reload", "Shotgun_Reload",
                                              "reload",         "reload 0",         "UZI_Reload",     "站立换弹"};

// One matching name is enough, and an empty list matches nothing.
bool InAny(const cf::AnimatorStateInfo& state, std::span<const std::string_view> names) {
    for (std::string_view n : names)
        if (state.IsName(n)) return true;
    return false;
}

}  // namespace

// The third slot counts as drawn for the damage of a blow, while OnAnimatorIK pins the hands for
// the first two slots only.
bool PlayerCore::SlotDrawn() const { return weapon01IsUse || weapon02IsUse || weapon03IsUse; }

// Without a camera the ray starts at the body and runs along its forward direction. With one,
// fireRayDir is overwritten on each call, which is why the method is not const.
cf::Ray PlayerCore::ScreenCentreRay() {
    if (!playerCamera) return cf::Ray{transform().position(), transform().forward()};
    // Whole-number halves of the screen, as a touch point is.
    fireRayDir = glm::vec3(static_cast<float>(playerCamera->pixelWidth() / 2),
                           static_cast<float>(playerCamera->pixelHeight() / 2), 0);
    // On a screen 1081 pixels high the point lies at 540, not 540.5.
    return playerCamera->ScreenPointToRay(fireRayDir);
}

// ---------------------------------------------------------------- the blow

void PlayerCore::MeleeAttackAni() {
    // Every copy plays the clip; only the controlling one strikes.
    if (!Controlling()) return;
    // The ray and the hit are members because MeleeBlowOn takes no hit argument: it reads fireHit
    // for the blood and the damage package. Both must be filled before it is called.
    fireRay = ScreenCentreRay();
    // Cleared first, so that a miss does not leave the hit of an earlier ray behind.
    fireHit = cf::RaycastHit{};
    // The reach counts from the origin of the ray, so with a camera set it is not measured from
    // the body.
    if (!cf::Physics(world()).Raycast(fireRay.origin, fireRay.direction, &fireHit, meleeAttackDis)) return;
    if (cf::GameObject* struck = fireHit.gameObject()) MeleeBlowOn(*struck);
}

// Online form of the blow. The struck object is sorted by tag or name in separate tests, not in an
// else chain, and one that matches none of them is left alone. Bots get a DamagePackage, players
// get RPCs, and vehicles go to StrikeVehicle.
void PlayerMoveControl::MeleeBlowOn(cf::GameObject& o) {
    auto& log = world().Log("player");
    // Whole numbers, toward zero.
    const bool drawn = SlotDrawn();
    // A slot damage of 33.7 strikes for 33, and the HUD shows the same 33. A drawn slot without an
    // entry in the list strikes for 0, not for the bare-handed value.
    const auto body = drawn ? static_cast<std::int32_t>(SlotValue(damage, useWeaponID)) : static_cast<std::int32_t>(kBareBody);
    const auto head =
        drawn ? static_cast<std::int32_t>(SlotValue(HeadShotDamage, useWeaponID)) : static_cast<std::int32_t>(kBareHead);
    // Built at the moment of the call from the current fireHit, with the striker named by
    // playerName.
    auto package = [&](std::int32_t d) {
        DamagePackage p;
        p.Position = fireHit.point;
        p.Normal = fireHit.normal;
        p.Damage = d;
        p.ID = playerName;
        p.Team = kTeamPlayer;
        return p;
    };
    if (o.CompareTag("Enemy")) {
        if (auto* bot = o.GetComponent<BotTarget>()) {
            ShowBlood(fireHit.point);
            ShowNumber(std::to_string(body));
            log.info("{} strikes {} in the body for {}", gameObject().name(), bot->ShownName(), body);
            bot->OnHit(package(body));
        }
    }
    if (o.CompareTag("EnemyHead")) {
        // The head is an object of its own below the bot, so the component is looked up at the
        // root of the hierarchy and not on the struck object.
        if (auto* bot = o.root()->GetComponent<BotTarget>()) {
            ShowBlood(fireHit.point);
            // Read before OnHit, so the test uses the health that the blow meets: 20 health
            // against a bare-handed 20 shows the notice, 21 does not.
            if (bot->Health() - head <= 0) HeadShotNotice();
            log.info("{} strikes {} on the head for {}", gameObject().name(), bot->ShownName(), head);
            bot->OnHit(package(head));
            ShowNumber(std::to_string(head));
        }
    }
    // Another living player: every copy of it is told where the blow came from, then how hard.
    auto strike = [&](PlayerMoveControl& victim, std::int32_t d, bool onHead) {
        ShowBlood(fireHit.point);
        // The health tested is the one held by this client's copy of the victim, read before the
        // damage is sent.
        if (onHead && victim.Hp - static_cast<float>(d) <= 0) HeadShotNotice();
        // Set on this client's copy only; the RPCs below carry the position and the name instead.
        victim.lastHitEnemy = this;
        log.info("{} strikes {} {} for {}", gameObject().name(), victim.playerName, onHead ? "on the head" : "in the body", d);
        RPCSender::CallRPC<&PlayerMoveControl::SetHurtUI>(victim.View(), victim, RpcTargets::All, transform().position());
        RPCSender::CallRPC<kTakeNamedDamage>(victim.View(), victim, RpcTargets::All, static_cast<float>(d), playerName);
        ShowNumber(std::to_string(d));
    };
    // A player cannot strike itself, and one without health left takes no further blows.
    if (o.CompareTag("Player") && &o != &gameObject())
        if (auto* victim = o.GetComponent<PlayerMoveControl>(); victim && victim->Hp > 0) strike(*victim, body, false);
    // A player's head is known by its object name, not by a tag, and the player component is
    // expected on its direct parent. The parent test also keeps the striker's own head out.
    if (o.name() == "PlayerHead" && o.parent() && o.parent() != &gameObject())
        if (auto* victim = o.parent()->GetComponent<PlayerMoveControl>(); victim && victim->Hp > 0) strike(*victim, head, true);
    StrikeVehicle(o);
}

// Offline form: damage stays a fraction and goes to the bot by direct calls, with the striker
// handed over through HurtBy before the damage.
void PlayerMoveControlOffline::MeleeBlowOn(cf::GameObject& o) {
    auto& log = world().Log("player");
    const bool drawn = SlotDrawn();
    const float body = SlotValue(damage, useWeaponID);
    const float head = SlotValue(HeadShotDamage, useWeaponID);
    if (o.CompareTag("Enemy")) {
        if (auto* bot = o.GetComponent<BotTargetOffline>()) {
            ShowBlood(fireHit.point);
            bot->HurtBy(gameObject());
            const float d = drawn ? body : kBareBody;
            log.info("{} strikes {} in the body for {}", gameObject().name(), bot->ShownName(), cf::FormatFloatShortest(d));
            bot->TakeDamage(d);
            ShowNumber(cf::FormatFloatShortest(d));
        }
    }
    if (o.CompareTag("EnemyHead")) {
        if (auto* bot = o.root()->GetComponent<BotTargetOffline>()) {
            ShowBlood(fireHit.point);
            bot->HurtBy(gameObject());
            // A helmet stands between the blow and the health. With 30 helmet points and a body
            // damage of 40, the first blow leaves the helmet at -10 and the health untouched, the
            // second only knocks the helmet off, and the third reaches the health.
            if (!bot->IsEquipHelmet()) {
                log.info("{} strikes {} on the head for {}", gameObject().name(), bot->ShownName(),
                         cf::FormatFloatShortest(drawn ? head : kBareHead));
                if (drawn) {
                    // Asked before TakeDamage, while the health is still the one that the blow
                    // meets.
                    if (bot->Health() - head <= 0) HeadShotNotice();
                    bot->TakeDamage(head);
                    ShowNumber(cf::FormatFloatShortest(head));
                } else {
                    bot->TakeDamage(kBareHead);
                    ShowNumber(cf::FormatFloatShortest(kBareHead));
                    // Tested on the health already lowered, so a survivor may see the banner.
                    if (bot->Health() - kBareHead <= 0) HeadShotNotice();
                }
            } else if (bot->HlHp() > 0) {
                // The helmet takes the slot's body damage, drawn or not, and may go below nothing.
                bot->HlHp(bot->HlHp() - body);
                log.info("{} strikes {}'s helmet for {}", gameObject().name(), bot->ShownName(), cf::FormatFloatShortest(body));
                ShowNumber(cf::FormatFloatShortest(body));
            } else {
                log.info("{} knocks {}'s helmet off", gameObject().name(), bot->ShownName());
                bot->UnEquipHelmet();
            }
        }
    }
}

// A vehicle takes the same blow whatever the hands hold. The tag alone is not enough: without the
// component nothing is damaged and no number is shown.
void PlayerCore::StrikeVehicle(cf::GameObject& o) {
    auto& log = world().Log("player");
    if (o.CompareTag("Car")) {
        if (auto* car = o.GetComponent<CarControll>()) {
            car->takeCarDamage(kVehicleBlow);
            ShowNumber("10");
            log.info("{} strikes car {} for 10", gameObject().name(), o.name());
        }
    }
    if (o.CompareTag("Tank")) {
        if (auto* tank = o.GetComponent<TankControl>()) {
            tank->takeTankDamage(kVehicleBlow);
            ShowNumber("10");
            log.info("{} strikes tank {} for 10", gameObject().name(), o.name());
        }
    }
}

// ---------------------------------------------------------------- the hands

bool PlayerCore::CanUseIK() const {
    // Says whether the hands may be pinned to the gun. Without an animator there are no states to
    // read, so the answer is no.
    if (!playerAni) return false;
    if (InAny(playerAni->GetCurrentAnimatorStateInfo(0), kLooseBaseStates)) return false;
    // The flags are tested besides the clip states above, because a flag and its clip need not
    // change in the same frame.
    if (isAutoMove || isCrawl || isCrouch) return false;
    if (InAny(playerAni->GetCurrentAnimatorStateInfo(1), kReloadStates)) return false;
    // On a mount the hands follow the animation.
    return !curSummon;
}

// The holder is the grandparent of the first weapon. Moving the holder to another parent leaves
// this chain as it is, so the same object is found in each pass. The result may be null, and the
// caller tests for that.
cf::GameObject* PlayerCore::WeaponHolder() const {
    if (weapons.empty() || !weapons[0] || !weapons[0]->parent()) return nullptr;
    return weapons[0]->parent()->parent();
}

// Each pass ends in one of two states: hand targets and weapon holder under the body and the hands
// pinned to them, or all three under RigPistolRight at their rest pose. The layer argument is not
// used.
void PlayerCore::OnAnimatorIK(int) {
    if (!Controlling() || !playerAni) return;
    cf::Animator& ani = *playerAni;
    ani.SetLookAtWeight(0.7f, 0, 1, 1);
    // Set before the hand targets are checked, so the look works without them.
    ani.SetLookAtPosition(ScreenCentreRay().GetPoint(kLookDistance));
    cf::GameObject* holder = WeaponHolder();
    if (!LeftHand || !RightHand) return;
    const bool gunDrawn = weapon01IsUse || weapon02IsUse;
    if (gunDrawn && ani.GetCurrentAnimatorStateInfo(3).IsName("null") && CanUseIK()) {
        // The parent test lets this block run only on the way into the pinned state, and it waits
        // until layers 0 and 1 have finished blending.
        if (LeftHand->parent() != &gameObject() && !ani.IsInTransition(0) && !ani.IsInTransition(1)) {
            // Pinned: the targets move with the body, not with the animated hand.
            LeftHand->SetParent(&gameObject());
            RightHand->SetParent(&gameObject());
            if (holder) holder->SetParent(&gameObject());
            // A zero left-hand position means that no pose has been taken yet. In that case the
            // targets are only moved to the new parent, and the pose is taken further down.
            if (OutLeftHandPos != glm::vec3(0)) {
                LeftHand->transform().SetLocalPosition(OutLeftHandPos);
                LeftHand->transform().SetLocalRotation(OutLeftHandRot);
                RightHand->transform().SetLocalPosition(OutRightHandPos);
                RightHand->transform().SetLocalRotation(OutRightHandRot);
                if (holder) {
                    holder->transform().SetLocalPosition(OutWeaponsPos);
                    holder->transform().SetLocalRotation(OutWeaponsRot);
                }
            }
        }
        // Set in each pinned pass, also while a transition still holds back the change of parent
        // above.
        ani.SetIKPositionWeight(cf::AvatarIKGoal::LeftHand, 1);
        ani.SetIKPosition(cf::AvatarIKGoal::LeftHand, LeftHand->transform().position());
        ani.SetIKPositionWeight(cf::AvatarIKGoal::RightHand, 1);
        ani.SetIKPosition(cf::AvatarIKGoal::RightHand, RightHand->transform().position());
        // The body-relative pose is taken once, standing still with the gun held.
        if (OutLeftHandPos == glm::vec3(0) && ani.GetFloat("Speed") < 0.01f &&
            !ani.GetCurrentAnimatorStateInfo(1).IsName("Idle") && !ani.IsInTransition(1) && !ani.IsInTransition(3) &&
            ani.GetCurrentAnimatorStateInfo(3).IsName("null")) {
            // OutLeftHandPos is the mark for the whole pose: once it is not zero, none of these
            // values is taken again. Whoever resets the pose must set it back to zero.
            OutLeftHandPos = LeftHand->transform().localPosition();
            OutLeftHandRot = LeftHand->transform().localRotation();
            OutRightHandPos = RightHand->transform().localPosition();
            OutRightHandRot = RightHand->transform().localRotation();
            if (holder) {
                OutWeaponsPos = holder->transform().localPosition();
                OutWeaponsRot = holder->transform().localRotation();
            }
        }
        // Without this return the code below would undo the pinning in the same pass.
        return;
    }
    // Following: back under the animated hand at the rest pose.
    if (!RigPistolRight) return;
    // The parent comes first, since the local positions and rotations below are relative to it.
    // This runs again in each pass that is not pinned, so the targets are held at the rest pose.
    LeftHand->SetParent(RigPistolRight.get());
    RightHand->SetParent(RigPistolRight.get());
    if (holder) holder->SetParent(RigPistolRight.get());
    LeftHand->transform().SetLocalPosition(LeftHandPos);
    LeftHand->transform().SetLocalRotation(LeftHandRot);
    RightHand->transform().SetLocalPosition(RightHandPos);
    RightHand->transform().SetLocalRotation(RightHandRot);
    if (holder) {
        holder->transform().SetLocalPosition(WeaponsPos);
        holder->transform().SetLocalRotation(WeaponsRot);
    }
}

}  // namespace game
