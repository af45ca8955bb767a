#include "game/types/game_types.h"

#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

void RegisterGameTypes(cf::Content& content) {
    content.RegisterType<LODManager>();
    content.RegisterType<TerrainManager>();
    content.RegisterType<GameControlReceiver>();
    content.RegisterType<MatchHudPanel>();
    content.RegisterType<WuXiaoControl>();
    content.RegisterType<MiniMapCamera>();
    content.RegisterType<MapLine>();
    content.RegisterType<PlayerCamera>();
    content.RegisterType<PlayerConvas>();
    content.RegisterType<PlayerMoveControl>();
    content.RegisterType<PlayerMoveControlOffline>();
    content.RegisterType<OnlineControlSyem>();
    content.RegisterType<OfflineMatchController>();
    content.RegisterType<SafeArea>();
}

}  // namespace game
