/*
 * Moves the fill of TimerImg up or down frame by frame. SetTimer and SetTimerReturn each switch
 * one direction on and the other off, and OnFrame does the moving. A full image raises Done and is
 * emptied at once; clearing Done is left to whoever takes the shot.
 */
#include "game/player/player_fire_timer.h"

#include <algorithm>

namespace game {

void AutoFireTimer::SetTimer() {
    TimerStart = true;
    TimerReturn = false;
}

void AutoFireTimer::SetTimerReturn() {
    TimerStart = false;
    TimerReturn = true;
}

void AutoFireTimer::ResetTimer() {
    // Done is left alone, otherwise the full signal would be lost in the frame that raised it.
    TimerStart = false;
    if (TimerImg) TimerImg->SetFillAmount(0);
}

void AutoFireTimer::OnFrame() {
    if (!TimerImg) return;
    const float dt = world().time().deltaTime;
    if (TimerStart) {
        TimerImg->SetFillAmount(std::clamp(TimerImg->fillAmount + dt * kFillPerSecond, 0.0f, 1.0f));
        if (TimerImg->fillAmount >= 1) {
            Done = true;
            ResetTimer();
        }
    }
    if (TimerReturn) {
        TimerImg->SetFillAmount(std::clamp(TimerImg->fillAmount - dt * kEmptyPerSecond, 0.0f, 1.0f));
        if (TimerImg->fillAmount <= 0) ResetTimer();
    }
}

void AutoFireTimer::Describe(cf::TypeBuilder<AutoFireTimer>& t) {
    CF_FIELD(t, TimerImg);
    CF_FIELD(t, TimerStart);
    CF_FIELD(t, TimerReturn);
    CF_FIELD(t, Done);
    CF_METHOD(t, SetTimer);
    CF_METHOD(t, SetTimerReturn);
    CF_METHOD(t, ResetTimer);
}

}  // namespace game
