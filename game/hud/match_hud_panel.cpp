/*
 * Writes the kill and alive counters straight to their text elements, skipping an absent one, and
 * registers with the type builder some of the panel's fields and the methods that show or hide the
 * on-foot controls, crosshair and jump button.
 */
#include "game/hud/match_hud_panel.h"

namespace game {

void MatchHudPanel::SetKillText(const std::string& number) {
    if (killText) killText->SetText(number);
}

void MatchHudPanel::SetAliveText(const std::string& number) {
    if (aliveText) aliveText->SetText(number);
}

void MatchHudPanel::Describe(cf::TypeBuilder<MatchHudPanel>& t) {
    CF_FIELD(t, AutoMovesBtn);
    CF_FIELD(t, CrouchBtn);
    CF_FIELD(t, CrawlBtn);
    CF_FIELD(t, playerPanel);
    CF_FIELD(t, aim);
    CF_FIELD(t, leaveButton);
    CF_FIELD(t, inPosion);
    CF_FIELD(t, killText);
    CF_FIELD(t, aliveText);
    CF_FIELD(t, playerHpSlider);
    CF_METHOD(t, SetplayerPanelOn);
    CF_METHOD(t, SetplayerPanelOff);
    CF_METHOD(t, SetAimOn);
    CF_METHOD(t, SetAimOff);
    CF_METHOD(t, SetLeaveButtonOn);
    CF_METHOD(t, SetLeaveButtonOff);
}

}  // namespace game
