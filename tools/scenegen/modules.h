#pragma once
// Which engine and game modules the files may name component types of. A file names a
// type only once its module is in the tree and registers it; until then the objects are
// laid out (names, tags, layers, hierarchy, poses) without those components, and turning a
// module on here fills them in.
namespace cf::scenegen {

inline constexpr bool kPhysicsTypes = false;    // colliders, rigid bodies, the character controller
inline constexpr bool kAnimationTypes = false;  // the animator
inline constexpr bool kSoundTypes = false;      // sound sources
inline constexpr bool kRenderTypes = false;     // cameras, renderers
inline constexpr bool kUiTypes = false;         // canvases and interface elements
inline constexpr bool kGameTypes = false;       // the player, match controllers, HUD panel, world managers

}  // namespace cf::scenegen
