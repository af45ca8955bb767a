#pragma once
// The match screen's panel: one per match scene, holding every element of the screen and
// the small operations that show, hide, fill and colour them. It has no per-frame step; the
// local player, the match controllers, the bots and the vehicles call it, and the delayed
// calls it schedules on itself take down what it showed. Every show tests first that the
// element is hidden, every hide that it is shown; timed hides are never cancelled.
//
// The fight feedback (crosshair, hit number, head-shot banner, hurt and shot-direction
// arrows, kill feed) is in match_hud_feeds.cpp; counters, buttons, cool-downs, notices, the
// pause and end panels and the in-match settings in match_hud_controls.cpp.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/render/color_field.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"

namespace game {

class SendToAndroid;

class MatchHudPanel : public cf::Component, public cf::SingleInstance<MatchHudPanel> {
public:

    // --- buttons and panels of the controls
    cf::Ref<cf::Button> leaveButton;  // jump from the plane
    cf::Ref<cf::Button> driveButton;
    cf::Ref<cf::Button> OfflineEndAdsBtom, OnlineEndAdsBtom;  // rewarded video of the end panels
    cf::Ref<cf::GameObject> playerPanel;  // the on-foot controls
    cf::Ref<cf::GameObject> drivePanel;
    cf::Ref<cf::GameObject> lookAround;
    cf::Ref<cf::Button> tankFireButton;
    cf::Ref<cf::Button> pickButton;
    cf::Ref<cf::Image> FireBtn, CrouchBtn, CrawlBtn, AutoMovesBtn, AimBtn;
    cf::Ref<cf::Toggle> autoFire;
    cf::Ref<cf::Image> ToggleOff;  // drawn while auto-fire is off
    cf::Ref<cf::Slider> linMin;    // look sensitivity

    // --- crosshair and scope
    cf::Ref<cf::GameObject> aim;       // four bars and the centre
    cf::Ref<cf::GameObject> aimPanel;  // scope overlay
    cf::Ref<cf::Image> up, down, left, right, mid;
    cf::Color aimEnemy{1, 0, 0, 1};
    cf::Color notAimEnemy{1, 1, 1, 1};
    glm::vec3 upPos{0}, downPos{0}, leftPos{0}, rightPos{0};                          // rest positions
    glm::vec3 upPosOffset{0}, downPosOffset{0}, leftPosOffset{0}, rightPosOffset{0};  // current ones
    std::vector<cf::AssetRef<cf::SpriteAsset>> aimPointImg;
    cf::Ref<cf::Image> AimImage;
    std::vector<cf::Ref<cf::Image>> aimPointIcon;
    cf::Ref<cf::GameObject> tankAim;

    // --- hit feedback, hurt and shot-direction arrows, kill feed
    cf::Ref<cf::Text> hitDamage;
    cf::Ref<cf::Image> headShot;
    cf::Ref<cf::Image> leftHurt, rightHurt, upHurt, downHurt;
    float seeTime = 2;        // seconds of a kill line and the head-shot banner
    float hurtSeeTime = 0.5f; // seconds of a hurt arrow
    std::vector<cf::Ref<cf::Image>> SoundDir;  // templates: 0 left, 1 right, 2 in front, 3 behind
    std::vector<cf::Ref<cf::GameObject>> L_SoundDirObj, R_SoundDirObj, U_SoundDirObj, D_SoundDirObj;  // spares
    cf::Ref<cf::Text> killReport;  // with a Localization; its parent carries the frame image

    // --- counters and item slots
    cf::Ref<cf::Slider> playerHpSlider;
    cf::Ref<cf::Text> bulletCount01, bulletCount02;  // magazine, reserve
    cf::Ref<cf::Text> arHp, hlHp, medical, agentia;
    cf::Ref<cf::Text> killText, aliveText;
    cf::Ref<cf::Image> weapon01, weapon02, weapon03;
    std::vector<cf::AssetRef<cf::SpriteAsset>> Weapons;  // icons by item id
    std::vector<cf::Ref<cf::Image>> SelectImg;           // slot highlights, in slot order
    cf::Ref<cf::Image> ArImg, HlImg, MeImg, AgImg;
    cf::Ref<cf::Image> NoneArImg, NoneHlImg, NoneMeImg, NoneAgImg;
    std::vector<cf::Ref<cf::GameObject>> itemList;  // pick-list rows
    cf::Ref<cf::RectTransform> PickRect;
    std::vector<cf::AssetRef<cf::SpriteAsset>> PickBg;

    // --- cool-downs (filled images)
    cf::Ref<cf::Image> medicalColdIma, agentiaColdIma, tankFireColdIma, fireColdIma;
    cf::Ref<cf::Image> SummonClodDown;

    // --- maps, vehicles and notices
    cf::Ref<cf::GameObject> miniMap, bigMap;
    cf::Ref<cf::GameObject> overRange;
    cf::Ref<cf::Text> overRangeText;
    cf::Ref<cf::Slider> carHP;
    cf::Ref<cf::Text> dangerous;
    cf::Ref<cf::Image> inPosion;
    cf::Ref<cf::GameObject> poisonText;
    cf::Ref<cf::Text> paradropText, bombText;  // each on its notice frame
    cf::Ref<cf::Text> waitTime, waitTimeCount;

    // --- pause, death and end panels
    cf::Ref<cf::GameObject> pausePanel;
    cf::Ref<cf::GameObject> deathPanel;
    cf::Ref<cf::GameObject> SpectatingPanel;
    cf::Ref<cf::Text> playerNameText;
    cf::Ref<cf::Text> dapaiming, xiaopaiming, paimingdefen, jishashu, jishadefen, zongdefen, jiangli;
    cf::Ref<cf::Text> Diamond;
    cf::Ref<cf::Text> EndTips;  // with a Localization ("Sorry" at death, "isFirst" for the winner)
    bool MusicON = true;
    bool SoundON = true;

    void OnCreate();

    // --- crosshair and scope
    void AimOffset();
    void AimColorChange(bool isAim);
    void SetAimOn() { Show(aim); }
    void SetAimOff() { Hide(aim); }
    void SetAimPanelOn() { Show(aimPanel); }
    void SetAimPanelOff() { Hide(aimPanel); }

    // --- hit feedback and arrows
    void SetHitDamage(std::string Damage);
    void SethitDamageFalse() { Hide(hitDamage); }
    void SetHeadShotText();
    void SetHeadShotTextDown() { Hide(headShot); }
    void SetUpHurtOn();
    void SetDownHurtOn();
    void SetLeftHurtOn();
    void SetRightHurtOn();
    void SetUpHurtOff() { Hide(upHurt); }
    void SetDownHurtOff() { Hide(downHurt); }
    void SetLeftHurtOff() { Hide(leftHurt); }
    void SetRightHurtOff() { Hide(rightHurt); }
    void SetSoundDirShow(std::int32_t index);
    cf::GameObject* SoundDirInstantiate(cf::GameObject* arrowTemplate, std::int32_t dir);
    void SoundDirDisable(cf::GameObject* arrow, std::int32_t dir);
    // The shown line replaces the previous one; markup in a name shows as text.
    void SetKillReport(std::string KillerName, std::string VictimName, std::int32_t KillType);
    void SetReportOff();

    // --- texts and counters
    void SetBulletText01(std::string bulletCount) { Count(bulletCount01, std::move(bulletCount), "magazine"); }
    void SetBulletText02(std::string bulletCount) { Count(bulletCount02, std::move(bulletCount), "reserve"); }
    void SetMedicalText(std::string medicalCount) { Count(medical, std::move(medicalCount), "medical kits"); }
    void SetAgentiaText(std::string AgentiaCount) { Count(agentia, std::move(AgentiaCount), "drinks"); }
    // The maximum is never shown.
    void SetArHpText(std::string armourHP, std::string armourMaxHP);
    void SetHlHpText(std::string helmetHP, std::string helmetMaxHp);
    void SetKillText(std::string number) { Count(killText, std::move(number), "kills"); }
    void SetAliveText(std::string number) { Count(aliveText, std::move(number), "alive"); }
    void SetWaitTimeCount(std::string time) { Count(waitTimeCount, std::move(time), "countdown"); }
    void DaPaiMing(std::string a) { Write(dapaiming, std::move(a)); }
    void XiaoPaiMing(std::string a) { Write(xiaopaiming, std::move(a)); }
    void PaiMingDeFen(std::string a) { Write(paimingdefen, std::move(a)); }
    void JiShaShu(std::string a) { Write(jishashu, std::move(a)); }
    void JiShaDeFen(std::string a) { Write(jishadefen, std::move(a)); }
    void ZongDeFen(std::string a) { Write(zongdefen, std::move(a)); }
    void JiangLi(std::string a) { Write(jiangli, std::move(a)); }
    void EndPlayerName();

    // --- weapon slots
    void SetWeapon01Image(std::int32_t index) { SetIcon(weapon01, index); }
    void SetWeapon02Image(std::int32_t index) { SetIcon(weapon02, index); }
    void SetWeapon03Image(std::int32_t index) { SetIcon(weapon03, index); }
    void SetSelect(std::int32_t useWeaponNum);

    // --- cool-downs
    void SetMedicalColdImageOn() { Cooldown(medicalColdIma, true, "medical kit"); }
    void SetMedicalColdImageOff() { Cooldown(medicalColdIma, false, "medical kit"); }
    void SetMedicalCold(float coldValue) { Fill(medicalColdIma, coldValue); }
    void SetMedicalFill() { Fill(medicalColdIma, 1); }
    void SetAgentiaColdImageOn() { Cooldown(agentiaColdIma, true, "drink"); }
    void SetAgentiaColdImageOff() { Cooldown(agentiaColdIma, false, "drink"); }
    void SetAgentiaCold(float coldValue) { Fill(agentiaColdIma, coldValue); }
    void SetAgentiaFill() { Fill(agentiaColdIma, 1); }
    void SetTankFireColdOn() { Cooldown(tankFireColdIma, true, "tank gun"); }
    void SetTankFireColdOff() { Cooldown(tankFireColdIma, false, "tank gun"); }
    void SetTankFill(float coldValue) { Fill(tankFireColdIma, coldValue); }
    void SetFireColdOn() { Cooldown(fireColdIma, true, "gun"); }
    void SetFireColdOff() { Cooldown(fireColdIma, false, "gun"); }
    void SetFireColdFill(float coldValue) { Fill(fireColdIma, coldValue); }

    // --- elements shown and hidden
    void SetLeaveButtonOn() { Show(leaveButton); }
    void SetLeaveButtonOff() { Hide(leaveButton); }
    void SetplayerPanelOn() { Show(playerPanel); }
    void SetplayerPanelOff() { Hide(playerPanel); }
    void SetPickButtonOn() { Show(pickButton); }
    void SetPickButtonOff() { Hide(pickButton); }
    void SetLookAroundOn() { Show(lookAround); }
    void SetLookAroundOff() { Hide(lookAround); }
    void SetDrivePanelOn() { Show(drivePanel); }
    void SetDrivePanelOff() { Hide(drivePanel); }
    void SetDriveButtonOn() { Show(driveButton); }
    void SetDriveButtonOff() { Hide(driveButton); }
    void SetTankFireButtonOn() { Show(tankFireButton); }
    void SetTankFireButtonOff() { Hide(tankFireButton); }
    void SetDangerOn() { Show(dangerous); }
    void SetDangerOff() { Hide(dangerous); }
    void SetPosionOn() { Show(inPosion); }
    void SetPosionOff() { Hide(inPosion); }
    void SetWaitTimeOff();
    void SetBigMapOn();
    void SetBigMapOff();
    void SetOverRange(bool state, std::string value);
    void SetPickList();

    // --- timed notices
    void SetPoisonTextOn();
    void SetPoisonTextOff() { Hide(poisonText); }
    void SetParadropTextOn();
    void SetParadropTextOff() { HideWithFrame(paradropText); }
    void SetBombTextOn();
    void SetBombTextOff() { HideWithFrame(bombText); }

    // --- death and pause panels
    void SetDeathpanel();
    void SetPausePanelOn();
    void SetPausePanelOff() { Hide(pausePanel); }

    // --- in-match settings
    void ToggleMusic();
    void ToggleSound();
    void OnSensitivityChanged();
    void ZidongFireIt();
    void OnBattleModeButton();

    static void Describe(cf::TypeBuilder<MatchHudPanel>& t);

private:
    static cf::GameObject* ObjectOf(const cf::Ref<cf::GameObject>& o) { return o.get(); }
    template <class T>
    static cf::GameObject* ObjectOf(const cf::Ref<T>& c) {
        return c ? &c->gameObject() : nullptr;
    }
    template <class R>
    static bool Show(const R& element) {
        cf::GameObject* o = ObjectOf(element);
        if (!o || o->activeSelf()) return false;
        o->SetActive(true);
        return true;
    }
    template <class R>
    static bool Hide(const R& element) {
        cf::GameObject* o = ObjectOf(element);
        if (!o || !o->activeSelf()) return false;
        o->SetActive(false);
        return true;
    }
    template <class R>
    static bool Shown(const R& element) {
        cf::GameObject* o = ObjectOf(element);
        return o && o->activeSelf();
    }
    static void Write(const cf::Ref<cf::Text>& t, std::string s) {
        if (t) t->SetText(std::move(s));
    }
    static void Fill(const cf::Ref<cf::Image>& i, float v) {
        if (i) i->SetFillAmount(v);
    }
    // A counter's text; a change is logged at debug level.
    void Count(const cf::Ref<cf::Text>& t, std::string s, std::string_view what);
    void Cooldown(const cf::Ref<cf::Image>& image, bool on, std::string_view what);
    void SetIcon(const cf::Ref<cf::Image>& image, std::int32_t index);
    void HideWithFrame(const cf::Ref<cf::Text>& notice);
    // One of the host bridge's event codes, by its field.
    void SendHostEvent(const std::int32_t SendToAndroid::*code);
    void SetupCrosshairAndPanels();
    bool WriteKillLine(std::string_view KillerName, std::string_view VictimName, std::int32_t KillType);
};

}  // namespace game
