#pragma once
// The fade of one shown shot-direction arrow: one alpha unit per second, then the arrow goes
// back to its side's spare list on the match screen.

#include <cstdint>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace game {

class SoundDirHide : public cf::Component {
public:
    cf::Ref<cf::Image> image;
    std::int32_t dir = 0;  // 0 left, 1 right, 2 up, 3 down

    void OnStart() { image = GetComponent<cf::Image>(); }
    void OnFrame();
    static void Describe(cf::TypeBuilder<SoundDirHide>& t);
};

}  // namespace game
