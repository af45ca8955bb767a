#pragma once
// The automatic-fire timer on the match screen: a filled image that rises while the aim
// rests on a target and holds back automatic sniper and rocket shots until it is full.

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace game {

class AutoFireTimer : public cf::Component, public cf::SingleInstance<AutoFireTimer> {
public:
    static constexpr float kFillPerSecond = 1.2f;
    static constexpr float kEmptyPerSecond = 0.5f;

    cf::Ref<cf::Image> TimerImg;
    bool TimerStart = false;
    bool TimerReturn = false;
    bool Done = false;  // full; kept until an automatic shot takes it

    void SetTimer();
    void SetTimerReturn();
    void ResetTimer();

    void OnFrame();
    static void Describe(cf::TypeBuilder<AutoFireTimer>& t);
};

}  // namespace game
