#pragma once
// The match screen's panel. This is its start: the on-foot controls, the three movement
// buttons, the counters and the poison overlay that the player core and the match
// controllers drive. Every show and hide tests the element's state first.

#include <string>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace game {

class MatchHudPanel : public cf::Component, public cf::SingleInstance<MatchHudPanel> {
public:

    // Movement buttons: images whose object also carries the button.
    cf::Ref<cf::Image> AutoMovesBtn;
    cf::Ref<cf::Image> CrouchBtn;
    cf::Ref<cf::Image> CrawlBtn;
    cf::Ref<cf::GameObject> playerPanel;  // the on-foot controls
    cf::Ref<cf::GameObject> aim;          // the crosshair
    cf::Ref<cf::GameObject> leaveButton;  // jump from the plane
    cf::Ref<cf::GameObject> inPosion;     // the in-poison overlay
    cf::Ref<cf::Text> killText;
    cf::Ref<cf::Text> aliveText;
    cf::Ref<cf::Slider> playerHpSlider;


    void SetplayerPanelOn() { Show(playerPanel); }
    void SetplayerPanelOff() { Hide(playerPanel); }
    void SetAimOn() { Show(aim); }
    void SetAimOff() { Hide(aim); }
    void SetLeaveButtonOn() { Show(leaveButton); }
    void SetLeaveButtonOff() { Hide(leaveButton); }
    void SetPosionOn() { Show(inPosion); }
    void SetPosionOff() { Hide(inPosion); }
    void SetKillText(const std::string& number);
    void SetAliveText(const std::string& number);
    // The crosshair's spread and tint, filled by the crosshair code.
    void AimOffset() {}
    void AimColorChange(bool isAim) { (void)isAim; }

    static void Describe(cf::TypeBuilder<MatchHudPanel>& t);

private:
    static void Show(const cf::Ref<cf::GameObject>& o) {
        if (o && !o->activeSelf()) o->SetActive(true);
    }
    static void Hide(const cf::Ref<cf::GameObject>& o) {
        if (o && o->activeSelf()) o->SetActive(false);
    }
};

}  // namespace game
