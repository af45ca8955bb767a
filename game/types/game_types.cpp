#include "game/types/game_types.h"

#include "game/core/audio_clip_manager.h"
#include "game/core/localization.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/hud/sound_dir_hide.h"
#include "game/match/match_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/player/player_audio_play.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_move_control_offline.h"

namespace game {

void RegisterGameTypes(cf::Content& content) {
    content.RegisterType<LODManager>();
    content.RegisterType<TerrainManager>();
    content.RegisterType<GameControlReceiver>();
    content.RegisterType<GameLanguageController>();
    content.RegisterType<Localization>();
    content.RegisterType<AudioClipManager>();
    content.RegisterType<playAudio>();
    content.RegisterType<MatchHudPanel>();
    content.RegisterType<SoundDirHide>();
    content.RegisterType<WuXiaoControl>();
    content.RegisterType<MiniMapCamera>();
    content.RegisterType<MapLine>();
    content.RegisterType<PlayerCamera>();
    content.RegisterType<PlayerConvas>();
    content.RegisterType<SeeCamera>();
    content.RegisterType<PlayerAudioPlay>();
    content.RegisterType<PlayerMoveControl>();
    content.RegisterType<PlayerMoveControlOffline>();
    content.RegisterType<OnlineControlSyem>();
    content.RegisterType<OfflineMatchController>();
    content.RegisterType<SafeArea>();
}

}  // namespace game
