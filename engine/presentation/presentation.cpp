/*
 * Makes component types known to the given world by passing it to the render, animation, sound, UI
 * and input registrations in turn.
 */
#include "engine/presentation/presentation.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/render/render_service.h"
#include "engine/sound/sound.h"
#include "engine/ui/ui_service.h"

namespace cf {

void RegisterPresentationTypes(World& world) {
    RegisterRenderTypes(world);
    RegisterAnimationTypes(world);
    RegisterSoundTypes(world);
    RegisterUiTypes(world);
    RegisterInputTypes(world);
}

}  // namespace cf
