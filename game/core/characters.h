#pragma once
// How many playable characters there are: the player templates `playerPrefabs`, chosen by
// the stored "Skin". Free of any other header, so the receiver table can bound by it too.

namespace game {

inline constexpr int kCharacterCount = 12;

}  // namespace game
