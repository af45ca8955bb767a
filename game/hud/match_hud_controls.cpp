// Counters and texts, weapon-slot icons, cool-down fills, the elements simply shown and
// hidden, the timed notices, the pause and end panels with their host events, the in-match
// settings, and the panel's field registry.
#include "engine/host/host.h"
#include "engine/settings/setting_key.h"
#include "game/core/audio_clip_manager.h"
#include "game/core/send_to_android.h"
#include "game/hud/hud_links.h"
#include "game/hud/match_hud_panel.h"

namespace game {

namespace {
inline constexpr cf::SettingKey<float> kLingMin{"LingMin", 1.5f};
inline constexpr cf::SettingKey<std::string> kPlayerName{"PlayerName", ""};
constexpr float kPoisonNoticeSeconds = 5;
constexpr float kParadropNoticeSeconds = 5;
constexpr float kBombNoticeSeconds = 10;
}  // namespace

// The event codes are non-static members of the service, so a caller passes a pointer to the
// member and the number is read from this world's instance. Passing the address of PauseScene, for
// example, sends 6.
void MatchHudPanel::SendHostEvent(const std::int32_t SendToAndroid::*code) {
    auto& host = SendToAndroid::Instance(world());
    host.SendToAndroidWithItemInfo(host.*code);
}

// ---------------------------------------------------------------- texts and slots

void MatchHudPanel::Count(const cf::Ref<cf::Text>& t, std::string s, std::string_view what) {
    // An unset text is skipped. The log line is written only when the text differs, so a counter
    // refreshed with the same value adds nothing to the log. The comparison and the log come
    // before the move, which gives the string away.
    if (!t) return;
    if (t->text != s) world().Log("hud").debug("{}: {}", what, s);
    t->SetText(std::move(s));
}

void MatchHudPanel::Cooldown(const cf::Ref<cf::Image>& image, bool on, std::string_view what) {
    // The image is switched in either case, but the log line depends on what Show or Hide returns.
    if (on ? Show(image) : Hide(image)) world().Log("hud").debug("{} cool-down {}", what, on ? "starts" : "ends");
}

void MatchHudPanel::SetArHpText(std::string armourHP, std::string) { Write(arHp, std::move(armourHP)); }
void MatchHudPanel::SetHlHpText(std::string helmetHP, std::string) { Write(hlHp, std::move(helmetHP)); }

// The name is read from the stored settings at the moment of the call, so a name changed
// afterwards appears only after another call.
void MatchHudPanel::EndPlayerName() { Write(playerNameText, cf::Get(world().settings(), kPlayerName)); }

void MatchHudPanel::SetIcon(const cf::Ref<cf::Image>& image, std::int32_t index) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An index outside the list leaves the current sprite in place: with 8 sprites, 0 to 7
    // are accepted and 8 is ignored.
    if (!image || index < 0 || static_cast<std::size_t>(index) >= Weapons.size()) return;
    image->SetSprite(Weapons[static_cast<std::size_t>(index)]);
}

void MatchHudPanel::SetSelect(std::int32_t useWeaponNum) {
    // All markers go off before the range check, so at most one is lit afterwards, and a number
    // outside the list, such as -1, clears the selection. Unset entries are passed over in both
    // steps.
    for (const auto& image : SelectImg)
        if (image) image->SetEnabled(false);
    if (useWeaponNum < 0 || static_cast<std::size_t>(useWeaponNum) >= SelectImg.size()) return;
    if (const auto& image = SelectImg[static_cast<std::size_t>(useWeaponNum)]) image->SetEnabled(true);
}

// ---------------------------------------------------------------- shown and hidden

void MatchHudPanel::SetWaitTimeOff() {
    Hide(waitTime);
    Hide(waitTimeCount);
}

// Sets both views rather than just one, so the outcome is the same whichever of them was showing
// before. SetBigMapOff is its mirror image.
void MatchHudPanel::SetBigMapOn() {
    Show(bigMap);
    Hide(miniMap);
}

void MatchHudPanel::SetBigMapOff() {
    Hide(bigMap);
    Show(miniMap);
}

void MatchHudPanel::SetOverRange(bool state, std::string value) {
    // The text is written for either state, also when the panel is being hidden. The panel may be
    // unset, and the text is still updated.
    if (overRange) overRange->SetActive(state);
    Write(overRangeText, std::move(value));
}

void MatchHudPanel::SetPickList() {
    if (!PickRect) return;
    cf::GameObject& panel = PickRect->gameObject();
    // Flips the panel's own flag, not its visibility in the scene: under a hidden parent the flag
    // still changes, though nothing is seen until the parent is shown.
    panel.SetActive(!panel.activeSelf());
}

// ---------------------------------------------------------------- timed notices

void MatchHudPanel::SetPoisonTextOn() {
    Show(poisonText);
    // The hide is requested on every call, also when the notice is already up.
    CallLater<&MatchHudPanel::SetPoisonTextOff>(kPoisonNoticeSeconds);
}

void MatchHudPanel::SetParadropTextOn() {
    // The notice sits inside a frame, its parent object, which has to be shown as well or the text
    // would stay invisible. Both steps are skipped while the notice is up, but the delayed hide
    // below is requested either way.
    if (paradropText && !Shown(paradropText)) {
        Show(paradropText);
        if (auto* frame = paradropText->gameObject().parent()) frame->Show();
    }
    CallLater<&MatchHudPanel::SetParadropTextOff>(kParadropNoticeSeconds);
}

// Works like the parachute-drop notice, with its own text and frame, but asks for the hide after
// 10 seconds instead of 5.
void MatchHudPanel::SetBombTextOn() {
    if (bombText && !Shown(bombText)) {
        Show(bombText);
        if (auto* frame = bombText->gameObject().parent()) frame->Show();
    }
    CallLater<&MatchHudPanel::SetBombTextOff>(kBombNoticeSeconds);
}

void MatchHudPanel::HideWithFrame(const cf::Ref<cf::Text>& notice) {
    // The frame is touched only when Hide returns true for the text. With a false result it keeps
    // its state.
    if (!Hide(notice)) return;
    if (auto* frame = notice->gameObject().parent()) frame->Hide();
}

// ---------------------------------------------------------------- pause and death panels

void MatchHudPanel::SetDeathpanel() {
    // Show's result guards the rest: when it is false, the player panel is left alone and no event
    // goes to the host. A caller may therefore ask again without repeating the event, as long as
    // Show reports no change.
    if (!Show(deathPanel)) return;
    // The player panel is optional; the host event below is sent with or without it.
    if (playerPanel) playerPanel->SetActive(false);
    SendHostEvent(&SendToAndroid::MissionCompleteScene);
}

void MatchHudPanel::SetPausePanelOn() {
    // Same guard as in the death panel: the event goes out only when Show returns true.
    if (!Show(pausePanel)) return;
    SendHostEvent(&SendToAndroid::PauseScene);
}

// ---------------------------------------------------------------- in-match settings

void MatchHudPanel::ToggleMusic() {
    // The old state is kept because the flag is flipped before the volume is chosen: music that
    // was on goes to volume 0, music that was off goes to 1. The flag flips even when no source is
    // found.
    const bool wasOn = MusicON;
    MusicON = !MusicON;
    auto* links = world().FindService<HudLinks>();
    // Both the service and its function pointer may be null, since the pointer stays null until
    // the match side fills it in. The source found may be null as well, hence the separate test
    // below.
    cf::AudioSource* music = links && links->musicSource ? links->musicSource(world()) : nullptr;
    if (music) music->SetVolume(wasOn ? 0.0f : 1.0f);
}

void MatchHudPanel::ToggleSound() {
    const bool wasOn = SoundON;
    SoundON = !SoundON;
    // The sound source sits on the clip manager's own object, so no link to the match is needed
    // here. Only that one source changes volume; sources on other objects are not touched by this
    // switch.
    auto* sounds = AudioClipManager::Instance();
    auto* source = sounds ? sounds->GetComponent<cf::AudioSource>() : nullptr;
    if (source) source->SetVolume(wasOn ? 0.0f : 1.0f);
}

void MatchHudPanel::OnSensitivityChanged() {
    // Without the slider there is no value to read, and returning here keeps the stored
    // sensitivity from being overwritten.
    if (!linMin) return;
    const float value = linMin->value;
    // The camera gets the value at once if its link is set. The value is stored in either case, so
    // a change made while there is no camera link is not lost.
    if (auto* links = world().FindService<HudLinks>(); links && links->setLookSensitivity)
        links->setLookSensitivity(world(), value);
    cf::Set(world().settings(), kLingMin, value);
}

void MatchHudPanel::ZidongFireIt() {
    // A missing toggle counts as off, so the player's flag is then cleared rather than left as it
    // was.
    const bool on = autoFire && autoFire->isOn;
    if (auto* links = world().FindService<HudLinks>(); links && links->setAutoFire) links->setAutoFire(world(), on);
    // The off icon follows the toggle and not the link's answer: it changes even when there is no
    // local player to take the flag.
    if (ToggleOff) ToggleOff->SetEnabled(!on);
}

void MatchHudPanel::OnBattleModeButton() { SendHostEvent(&SendToAndroid::BattleModeBtn); }

// ---------------------------------------------------------------- registry

void MatchHudPanel::Describe(cf::TypeBuilder<MatchHudPanel>& t) {
    // Fields in the panel's own order.
    CF_FIELD(t, leaveButton);
    CF_FIELD(t, driveButton);
    CF_FIELD(t, OfflineEndAdsBtom);
    CF_FIELD(t, OnlineEndAdsBtom);
    CF_FIELD(t, playerPanel);
    CF_FIELD(t, drivePanel);
    CF_FIELD(t, aim);
    CF_FIELD(t, lookAround);
    CF_FIELD(t, deathPanel);
    CF_FIELD(t, SpectatingPanel);
    CF_FIELD(t, aimPanel);
    CF_FIELD(t, miniMap);
    CF_FIELD(t, bigMap);
    CF_FIELD(t, tankAim);
    CF_FIELD(t, overRange);
    CF_FIELD(t, overRangeText);
    CF_FIELD(t, tankFireButton);
    CF_FIELD(t, pickButton);
    CF_FIELD(t, playerHpSlider);
    CF_FIELD(t, bulletCount01);
    CF_FIELD(t, bulletCount02);
    CF_FIELD(t, waitTime);
    CF_FIELD(t, waitTimeCount);
    CF_FIELD(t, headShot);
    CF_FIELD(t, arHp);
    CF_FIELD(t, hlHp);
    CF_FIELD(t, medical);
    CF_FIELD(t, agentia);
    CF_FIELD(t, killText);
    CF_FIELD(t, aliveText);
    CF_FIELD(t, playerNameText);
    CF_FIELD(t, hitDamage);
    CF_FIELD(t, medicalColdIma);
    CF_FIELD(t, agentiaColdIma);
    CF_FIELD(t, tankFireColdIma);
    CF_FIELD(t, fireColdIma);
    CF_FIELD(t, killReport);
    CF_FIELD(t, leftHurt);
    CF_FIELD(t, rightHurt);
    CF_FIELD(t, upHurt);
    CF_FIELD(t, downHurt);
    CF_FIELD(t, weapon01);
    CF_FIELD(t, weapon02);
    CF_FIELD(t, weapon03);
    // SetIcon uses a weapon's index as the position in this list, so reordering the list changes
    // the picture shown for each index.
    CF_FIELD(t, Weapons);
    CF_FIELD(t, pausePanel);
    CF_FIELD(t, dapaiming);
    CF_FIELD(t, xiaopaiming);
    CF_FIELD(t, paimingdefen);
    CF_FIELD(t, jishashu);
    CF_FIELD(t, jishadefen);
    CF_FIELD(t, zongdefen);
    CF_FIELD(t, jiangli);
    CF_FIELD(t, Diamond);
    CF_FIELD(t, carHP);
    CF_FIELD(t, dangerous);
    CF_FIELD(t, inPosion);
    CF_FIELD(t, up);
    CF_FIELD(t, down);
    CF_FIELD(t, left);
    CF_FIELD(t, right);
    CF_FIELD(t, mid);
    CF_FIELD(t, autoFire);
    CF_FIELD(t, aimEnemy);
    CF_FIELD(t, notAimEnemy);
    CF_FIELD(t, linMin);
    CF_FIELD(t, poisonText);
    CF_FIELD(t, paradropText);
    CF_FIELD(t, bombText);
    CF_FIELD(t, EndTips);
    CF_FIELD(t, itemList);
    // A scene value here decides what the first press does: loaded as false, the first ToggleMusic
    // sets the flag to true and the volume to 1. SoundON behaves the same way for ToggleSound.
    CF_FIELD(t, MusicON);
    CF_FIELD(t, SoundON);
    CF_FIELD(t, ToggleOff);
    CF_FIELD(t, ArImg);
    CF_FIELD(t, HlImg);
    CF_FIELD(t, MeImg);
    CF_FIELD(t, AgImg);
    CF_FIELD(t, NoneArImg);
    CF_FIELD(t, NoneHlImg);
    CF_FIELD(t, NoneMeImg);
    CF_FIELD(t, NoneAgImg);
    CF_FIELD(t, seeTime);
    CF_FIELD(t, hurtSeeTime);
    CF_FIELD(t, upPos);
    CF_FIELD(t, downPos);
    CF_FIELD(t, leftPos);
    CF_FIELD(t, rightPos);
    CF_FIELD(t, upPosOffset);
    CF_FIELD(t, downPosOffset);
    CF_FIELD(t, leftPosOffset);
    CF_FIELD(t, rightPosOffset);
    CF_FIELD(t, aimPointImg);
    CF_FIELD(t, AimImage);
    CF_FIELD(t, aimPointIcon);
    CF_FIELD(t, SummonClodDown);
    // The map camera turns the parent of the first entry, so with an empty list or an unset first
    // entry the arrow templates do not turn with the map.
    CF_FIELD(t, SoundDir);
    CF_FIELD(t, FireBtn);
    CF_FIELD(t, CrouchBtn);
    CF_FIELD(t, CrawlBtn);
    CF_FIELD(t, AutoMovesBtn);
    CF_FIELD(t, AimBtn);
    CF_FIELD(t, PickRect);
    CF_FIELD(t, PickBg);
    CF_FIELD(t, L_SoundDirObj);
    CF_FIELD(t, R_SoundDirObj);
    CF_FIELD(t, U_SoundDirObj);
    CF_FIELD(t, D_SoundDirObj);
    // The position in this list is the weapon number that SetSelect takes: number 0 lights the
    // first marker.
    CF_FIELD(t, SelectImg);

    // Operations that scenes bind to their controls, delayed calls and callers by name.
    CF_METHOD(t, AimColorChange);
    // Because these are found by name, renaming a method also means changing every scene control
    // or caller that still holds the old name.
    CF_METHOD(t, SetAimOn);
    CF_METHOD(t, SetAimOff);
    CF_METHOD(t, SetAimPanelOn);
    CF_METHOD(t, SetAimPanelOff);
    CF_METHOD(t, SetHitDamage);
    CF_METHOD(t, SethitDamageFalse);
    CF_METHOD(t, SetHeadShotText);
    CF_METHOD(t, SetHeadShotTextDown);
    CF_METHOD(t, SetUpHurtOn);
    CF_METHOD(t, SetDownHurtOn);
    CF_METHOD(t, SetLeftHurtOn);
    CF_METHOD(t, SetRightHurtOn);
    CF_METHOD(t, SetUpHurtOff);
    CF_METHOD(t, SetDownHurtOff);
    CF_METHOD(t, SetLeftHurtOff);
    CF_METHOD(t, SetRightHurtOff);
    CF_METHOD(t, SetSoundDirShow);
    CF_METHOD(t, SetKillReport);
    CF_METHOD(t, SetReportOff);
    CF_METHOD(t, SetBulletText01);
    CF_METHOD(t, SetBulletText02);
    CF_METHOD(t, SetMedicalText);
    CF_METHOD(t, SetAgentiaText);
    CF_METHOD(t, SetArHpText);
    CF_METHOD(t, SetHlHpText);
    CF_METHOD(t, SetKillText);
    CF_METHOD(t, SetAliveText);
    CF_METHOD(t, SetWaitTimeCount);
    CF_METHOD(t, DaPaiMing);
    CF_METHOD(t, XiaoPaiMing);
    CF_METHOD(t, PaiMingDeFen);
    CF_METHOD(t, JiShaShu);
    CF_METHOD(t, JiShaDeFen);
    CF_METHOD(t, ZongDeFen);
    CF_METHOD(t, JiangLi);
    CF_METHOD(t, EndPlayerName);
    CF_METHOD(t, SetWeapon01Image);
    CF_METHOD(t, SetWeapon02Image);
    CF_METHOD(t, SetWeapon03Image);
    CF_METHOD(t, SetSelect);
    CF_METHOD(t, SetMedicalColdImageOn);
    CF_METHOD(t, SetMedicalColdImageOff);
    CF_METHOD(t, SetMedicalCold);
    CF_METHOD(t, SetMedicalFill);
    CF_METHOD(t, SetAgentiaColdImageOn);
    CF_METHOD(t, SetAgentiaColdImageOff);
    CF_METHOD(t, SetAgentiaCold);
    CF_METHOD(t, SetAgentiaFill);
    CF_METHOD(t, SetTankFireColdOn);
    CF_METHOD(t, SetTankFireColdOff);
    CF_METHOD(t, SetTankFill);
    CF_METHOD(t, SetFireColdOn);
    CF_METHOD(t, SetFireColdOff);
    CF_METHOD(t, SetFireColdFill);
    CF_METHOD(t, SetLeaveButtonOn);
    CF_METHOD(t, SetLeaveButtonOff);
    CF_METHOD(t, SetplayerPanelOn);
    CF_METHOD(t, SetplayerPanelOff);
    CF_METHOD(t, SetPickButtonOn);
    CF_METHOD(t, SetPickButtonOff);
    CF_METHOD(t, SetLookAroundOn);
    CF_METHOD(t, SetLookAroundOff);
    CF_METHOD(t, SetDrivePanelOn);
    CF_METHOD(t, SetDrivePanelOff);
    CF_METHOD(t, SetDriveButtonOn);
    CF_METHOD(t, SetDriveButtonOff);
    CF_METHOD(t, SetTankFireButtonOn);
    CF_METHOD(t, SetTankFireButtonOff);
    CF_METHOD(t, SetDangerOn);
    CF_METHOD(t, SetDangerOff);
    CF_METHOD(t, SetPosionOn);
    CF_METHOD(t, SetPosionOff);
    CF_METHOD(t, SetWaitTimeOff);
    CF_METHOD(t, SetBigMapOn);
    CF_METHOD(t, SetBigMapOff);
    CF_METHOD(t, SetOverRange);
    CF_METHOD(t, SetPickList);
    CF_METHOD(t, SetPoisonTextOn);
    // The Off methods of the three notices are what the On methods hand to CallLater, so each pair
    // belongs together.
    CF_METHOD(t, SetPoisonTextOff);
    CF_METHOD(t, SetParadropTextOn);
    CF_METHOD(t, SetParadropTextOff);
    CF_METHOD(t, SetBombTextOn);
    CF_METHOD(t, SetBombTextOff);
    CF_METHOD(t, SetDeathpanel);
    CF_METHOD(t, SetPausePanelOn);
    CF_METHOD(t, SetPausePanelOff);
    CF_METHOD(t, ToggleMusic);
    CF_METHOD(t, ToggleSound);
    // This and ZidongFireIt take no arguments: each reads its control's present value itself, so
    // the control must already hold the new value when the call arrives.
    CF_METHOD(t, OnSensitivityChanged);
    CF_METHOD(t, ZidongFireIt);
    CF_METHOD(t, OnBattleModeButton);
}

}  // namespace game
