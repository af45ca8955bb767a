// Armour, helmet and medicine: their points and the HUD that shows them, wearing and taking
// off (mirrored to every copy online), the equipment a match starts with, and the kits and
// drinks with their cool-downs.

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/math/smoothing.h"
#include "engine/text/number_text.h"
#include "game/core/audio_clip_manager.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/player/player_calls.h"
#include "game/player/player_core.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/player_settings.h"
#include "game/player/shop_show.h"

namespace game {

namespace {
// Keeps the points of armour and helmet and the counts of medicine, and shows them on the HUD.
// ArHp and HlHp store a value, then the controlling copy redraws the text and, online, sends the
// pair to the copies, where SetArValue and SetHlValue just store it. HelmetInit fills everything
// from the stored purchases, the chosen shop helmet and the character. The damage code lowers
// points through the same setters and calls the UnEquip methods when they run out. UseMedical is
// meant to run every frame, since it reads button presses, heals in steps and draws the
// cool-downs.
constexpr std::string_view kOnlineMatchScene = "MainScene";
constexpr std::string_view kOfflineMatchScene = "MainScene_Offline";
constexpr float kOneMatchHelmet = 100;
constexpr float kOneMatchArmour = 120;
constexpr float kHealStep = 3;  // points per frame, not per second
// HUD icons of worn equipment.
constexpr std::int32_t kHelmetIcon = 24, kArmourIcon = 27, kShopHelmetIcon = 47;
constexpr std::int32_t kHeroArmourIcon = 87, kHeroHelmetIcon = 93;
// Six heroes take icons 87 to 92 for armour and 93 to 98 for helmets. The ranges touch, so a
// seventh hero would run the armour icons into the helmet icons.
constexpr std::int32_t kFirstHero = 6, kLastHero = 11;

// Each slot has a worn image and an empty one; they are switched as a pair so that one replaces
// the other.
void ShowWorn(const cf::Ref<cf::Image>& shown, const cf::Ref<cf::Image>& none) {
    if (shown) shown->gameObject().Show();
    if (none) none->gameObject().Hide();
}
void ShowEmpty(const cf::Ref<cf::Image>& shown, const cf::Ref<cf::Image>& none) {
    if (shown) shown->gameObject().Hide();
    if (none) none->gameObject().Show();
}
// An index outside the HUD's list leaves the previous sprite in place.
void SetIcon(MatchHudPanel& hud, const cf::Ref<cf::Image>& image, std::int32_t index) {
    if (image && index >= 0 && static_cast<std::size_t>(index) < hud.Weapons.size())
        image->SetSprite(hud.Weapons[static_cast<std::size_t>(index)]);
}
}  // namespace

// ---------------------------------------------------------------- points and counts

void PlayerCore::ArHp(float value) {
    // Each copy stores the value, but only the controlling one goes on; otherwise another player's
    // copy would write its points over the local HUD and send them again.
    arHp = value;
    if (online_ && !Controlling()) return;
    // Points are rounded down for display, so 37.8 reads 37, while arHp keeps the fraction for the
    // next hit.
    if (auto* hud = MatchHudPanel::Instance())
        hud->SetArHpText(std::to_string(static_cast<long long>(std::floor(arHp))), cf::FormatFloatShortest(arMaxHp));
    if (online_) CallOnCopies<&PlayerCore::SetArValue>(*this, RpcTargets::All, arHp, arMaxHp);
}

// Works as ArHp does. The text and the message also carry hlMaxHp, so a caller that changes the
// maximum must set it first.
void PlayerCore::HlHp(float value) {
    hlHp = value;
    if (online_ && !Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance())
        hud->SetHlHpText(std::to_string(static_cast<long long>(std::floor(hlHp))), cf::FormatFloatShortest(hlMaxHp));
    if (online_) CallOnCopies<&PlayerCore::SetHlValue>(*this, RpcTargets::All, hlHp, hlMaxHp);
}

// The count is not sent to the copies; it matters only to the player who holds the kits.
void PlayerCore::Medical(std::int32_t value) {
    medical = value;
    if (online_ && !Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetMedicalText(std::to_string(value));
}

void PlayerCore::Agentia(std::int32_t value) {
    agentia = value;
    if (auto* hud = MatchHudPanel::Instance()) hud->SetAgentiaText(std::to_string(value));
}

// Assigns the fields directly. Going through ArHp would make the controlling copy answer its own
// message with another one, without end.
void PlayerCore::SetArValue(float hp, float maxhp) {
    arHp = hp;
    arMaxHp = maxhp;
}

void PlayerCore::SetHlValue(float hp, float maxhp) {
    hlMaxHp = maxhp;
    hlHp = hp;
}

// ---------------------------------------------------------------- wearing

bool PlayerCore::IsEquipArmour() const { return Armour && Armour->activeSelf(); }

// A helmet counts as worn either through the model on the head or through a shop helmet marked as
// equipped. The damage code relies on this to decide whether the helmet takes the hit.
bool PlayerCore::IsEquipHelmet() const {
    if (Helmet && Helmet->activeSelf()) return true;
    const ShopShow* shop = ShopHelmet();
    return shop && shop->IsEquip;
}

// The active model is itself the worn state that IsEquipArmour reads; points and HUD images are
// set separately by the caller.
void PlayerCore::EquipArmour() {
    if (Armour) Armour->Show();
}

void PlayerCore::EquipHelmet() {
    if (Helmet) Helmet->Show();
    // Offline the ordinary helmet takes the place of a shop helmet; -1 selects none.
    if (!online_)
        if (ShopShow* shop = ShopHelmet()) shop->selectHelmet(-1);
}

// The points are not touched here; TakeDamage has already set them to 0. The model is hidden on
// whichever copy runs this, the HUD changes only for the controlling one.
void PlayerCore::UnEquipArmour() {
    if (Armour) Armour->Hide();
    if (online_ && !Controlling()) return;
    if (auto* hud = MatchHudPanel::Instance()) ShowEmpty(hud->ArImg, hud->NoneArImg);
}

void PlayerCore::UnEquipHelmet() {
    if (Helmet) Helmet->Hide();
    if (!online_ || Controlling())
        if (auto* hud = MatchHudPanel::Instance()) ShowEmpty(hud->HlImg, hud->NoneHlImg);
    // IsEquipHelmet also looks at the shop helmet, so hiding the model alone would not end the
    // wearing of one.
    ShopShow* shop = ShopHelmet();
    if (!shop) return;
    if (online_) {
        RPCSender::CallRPC<&ShopShow::selectHelmet>(shop->GetComponent<NetworkView>(), *shop, RpcTargets::All, -1);
    } else {
        shop->selectHelmet(-1);
    }
}

// Online each player carries its own shop helmet; offline the match controller holds the single
// one, and the result is null when there is no match.
ShopShow* PlayerMoveControl::ShopHelmet() const { return myHelmet.get(); }

ShopShow* PlayerMoveControlOffline::ShopHelmet() const {
    auto* match = OfflineMatchController::Instance();
    return match ? match->myHelmet.get() : nullptr;
}

// ---------------------------------------------------------------- the start of a match

void PlayerCore::HelmetInit() {
    // Online only the owner's copy reads this device's purchases: another device's settings
    // say nothing about this player.
    if (online_ && !Controlling()) return;
    auto& settings = world().settings();
    const std::int32_t shopHelmet = keys::ChosenShopHelmet(settings);
    const std::int32_t skin = keys::ChosenCharacter(settings);
    // Outside the match scene hud stays null, so points and models are still set up but the icons
    // below are skipped.
    const bool inMatch = world().activeScene() == (online_ ? kOnlineMatchScene : kOfflineMatchScene);
    auto* hud = inMatch ? MatchHudPanel::Instance() : nullptr;
    // The bought helmet and armour apply only when no shop helmet is chosen, which is stored as
    // -1.
    if (cf::Get(settings, keys::kBuyHelmet) == 1 && shopHelmet == -1) {
        // The maximum comes before HlHp, which shows and sends both numbers; the other order would
        // show the old maximum.
        hlMaxHp = kOneMatchHelmet;
        HlHp(kOneMatchHelmet);
        CallOnCopies<&PlayerCore::EquipHelmet>(*this, RpcTargets::All);
        if (hud) {
            SetIcon(*hud, hud->HlImg, kHelmetIcon);
            ShowWorn(hud->HlImg, hud->NoneHlImg);
        }
    }
    if (cf::Get(settings, keys::kBuyArmour) == 1 && shopHelmet == -1) {
        arMaxHp = kOneMatchArmour;
        ArHp(kOneMatchArmour);
        CallOnCopies<&PlayerCore::EquipArmour>(*this, RpcTargets::All);
        if (hud) {
            SetIcon(*hud, hud->ArImg, kArmourIcon);
            ShowWorn(hud->ArImg, hud->NoneArImg);
        }
    }
    if (cf::Get(settings, keys::kBuyMedical) == 1) {
        // The kit is added to those already held. The purchase flag is only read here;
        // ClearOneMatchPurchases resets it after a death.
        Medical(medical + 1);
        if (hud) ShowWorn(hud->MeImg, hud->NoneMeImg);
    }
    // Characters up to 5 wear the chosen shop helmet, with points stored per helmet index.
    if (shopHelmet >= 0 && skin <= 5) {
        hlMaxHp = static_cast<float>(cf::Get(settings, keys::kHelmetHp, shopHelmet));
        HlHp(hlMaxHp);
    }
    // This runs after the purchases, so a hero's own maxima replace the 100 and 120 points of a
    // bought helmet and armour.
    if (skin > 5) {
        // A hero brings its own helmet and armour; put on here, not mirrored.
        hlMaxHp = static_cast<float>(cf::Get(settings, keys::kHelmetProperties, skin));
        HlHp(hlMaxHp);
        EquipHelmet();
        arMaxHp = static_cast<float>(cf::Get(settings, keys::kArmourProperties, skin));
        ArHp(arMaxHp);
        EquipArmour();
        if (hud && skin >= kFirstHero && skin <= kLastHero) {
            // The hero's offset from 6 picks both icons: character 8 gets armour icon 87 + 2 = 89
            // and helmet icon 93 + 2 = 95.
            SetIcon(*hud, hud->ArImg, kHeroArmourIcon + (skin - kFirstHero));
            ShowWorn(hud->ArImg, hud->NoneArImg);
            SetIcon(*hud, hud->HlImg, kHeroHelmetIcon + (skin - kFirstHero));
            ShowWorn(hud->HlImg, hud->NoneHlImg);
        }
    }
    if (online_ && skin <= 5 && hud && shopHelmet >= 0) {
        // Shop helmet 3 takes icon 47 + 3 = 50.
        SetIcon(*hud, hud->HlImg, kShopHelmetIcon + shopHelmet);
        ShowWorn(hud->HlImg, hud->NoneHlImg);
    }
}

// ---------------------------------------------------------------- medicine

void PlayerCore::UseMedical() {
    auto& in = world().Service<cf::InputService>();
    auto* hud = MatchHudPanel::Instance();
    auto click = [] {
        if (auto* clips = AudioClipManager::Instance()) clips->PlayClick();
    };
    // Offline the cast gives null and nothing is sent. The empty name tells UpdateHP that there is
    // no killer.
    auto sendHealth = [this] {
        if (auto* online = dynamic_cast<PlayerMoveControl*>(this))
            CallOnCopies<&PlayerMoveControl::UpdateHP>(*this, RpcTargets::All, online->Hp, arHp, hasArmour,
                                                        std::string());
    };
    // One step of healing per call. The flag is taken by reference, so reaching the target ends
    // the healing for later frames too.
    auto heal = [&](float target, bool& running) {
        // MoveTowards does not pass its target, so the exact comparison below can succeed: from 95
        // towards 100 the steps are 98 and 100.
        WriteHp(cf::MoveTowards(CurrentHp(), target, kHealStep));
        // Offline the Hp setter moves the slider itself.
        if (online_ && hud && hud->playerHpSlider && maxHp != 0) hud->playerHpSlider->SetValue(CurrentHp() / maxHp);
        if (CurrentHp() == target) {
            running = false;
            Report("is healed to " + cf::FormatFloatShortest(target));
        }
    };
    const float threeQuarters = 0.75f * maxHp;

    // A kit is refused at full health, so it is not wasted, and until the timer has passed the
    // whole cool-down.
    if (in.GetButtonDown("Medical") && medical > 0 && CurrentHp() < maxHp && medicalTimer > medicalColdTime) {
        click();
        Report("uses a medical kit at health " + cf::FormatFloatShortest(CurrentHp()));
        Medical(medical - 1);
        if (medical == 0 && hud) ShowEmpty(hud->MeImg, hud->NoneMeImg);
        sendHealth();  // the values before healing
        // Resetting the timer both blocks the next kit and starts the cool-down picture at full.
        medicalTimer = 0;
        isMedicalCold = true;
        AddHpFull = true;
        if (hud) hud->SetMedicalColdImageOn();
    }
    if (AddHpFull) heal(maxHp, AddHpFull);
    if (isMedicalCold) {
        // The share still to wait, from 1 down to 0: with a cool-down of 10 and the timer at 4,
        // 0.6 is left.
        const float left = 1 - medicalTimer / medicalColdTime;
        if (hud) hud->SetMedicalCold(left);
        if (left <= 0) {
            if (hud) {
                hud->SetMedicalFill();
                hud->SetMedicalColdImageOff();
            }
            isMedicalCold = false;
        }
    }

    // A drink works only below three quarters of the maximum: with 100 points, 74 is accepted and
    // 75 refused.
    if (in.GetButtonDown("Agentia") && agentia > 0 && CurrentHp() < maxHp && CurrentHp() < threeQuarters &&
        agentiaTimer > agentiaColdTime) {
        click();
        Report("drinks at health " + cf::FormatFloatShortest(CurrentHp()));
        Agentia(agentia - 1);
        if (agentia == 0 && hud) ShowEmpty(hud->AgImg, hud->NoneAgImg);
        sendHealth();
        agentiaTimer = 0;
        isAgentiaCold = true;
        AddHpHalf = true;
        if (hud) hud->SetAgentiaColdImageOn();
    }
    // The drink stops at three quarters: from 60 of 100 it goes 63, 66, 69, 72, 75 in five frames.
    if (AddHpHalf) heal(threeQuarters, AddHpHalf);
    // Drinks have their own timer and flag, so a kit's cool-down does not hold them back.
    if (isAgentiaCold) {
        const float left = 1 - agentiaTimer / agentiaColdTime;
        if (hud) hud->SetAgentiaCold(left);
        if (left <= 0) {
            if (hud) {
                hud->SetAgentiaFill();
                hud->SetAgentiaColdImageOff();
            }
            isAgentiaCold = false;
        }
    }
}

}  // namespace game
