/*
 * Fills a cf::Content with the game's component types, one RegisterType call per type, and adds
 * one asset kind that brings its own test for names. Two helpers then do their registering on the
 * content's world. The function returns nothing and keeps no state of its own; the results live in
 * the content and world handed in. A type added to the list needs its header among the includes
 * above, because the template argument has to be a known type.
 */
#include "game/types/game_types.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "game/autopilot/match_autopilot.h"
#include "game/bots/ai_anim.h"
#include "game/bots/ai_motor.h"
#include "game/bots/ai_path.h"
#include "game/bots/character_target_list.h"
#include "game/bots/enemy.h"
#include "game/bots/enemy_behavior_state.h"
#include "game/bots/enemy_creat_trigger_offline.h"
#include "game/bots/player_locked.h"
#include "game/bots/enemy_audio.h"
#include "game/bots/enemy_controller.h"
#include "game/bots/enemy_creat_trigger.h"
#include "game/bots/ragdoll_replace.h"
#include "game/core/audio_clip_manager.h"
#include "game/core/effect_pools.h"
#include "game/core/localization.h"
#include "game/core/name_library_system.h"
#include "game/core/send_to_android.h"
#include "game/core/world_environment.h"
#include "game/hud/followers.h"
#include "game/hud/match_hud_panel.h"
#include "game/hud/sound_dir_hide.h"
#include "game/match/airship.h"
#include "game/player/bomb_boom.h"
#include "game/player/down_creat.h"
#include "game/core/plant_reset.h"
#include "game/match/item_catalogue.h"
#include "game/match/loot.h"
#include "game/match/supply_crate.h"
#include "game/match/match_controller.h"
#include "game/menus/lobby_panel.h"
#include "game/online/account_controller.h"
#include "game/online/game_control_receiver.h"
#include "game/online/link_manager.h"
#include "game/online/net_details.h"
#include "game/online/scene_loading.h"
#include "game/player/bullet_trigger.h"
#include "game/player/player_audio_play.h"
#include "game/player/player_camera.h"
#include "game/player/player_move_control.h"
#include "game/player/player_fire_timer.h"
#include "game/player/player_move_control_offline.h"
#include "game/player/summon_data.h"
#include "game/player/weapon_models.h"
#include "game/vehicles/vehicles.h"
#include "game/player/shop_show.h"
#include "game/player/select_mesh.h"
#include "game/player/death_crate.h"
#include "game/items/items.h"

namespace game {

void RegisterGameTypes(cf::Content& content) {
    content.RegisterType<LODManager>();
    content.RegisterType<TerrainManager>();
    content.RegisterType<GameControlReceiver>();
    content.RegisterType<AccountController>();
    content.RegisterType<LinkManager>();
    content.RegisterType<LoadMain>();
    content.RegisterType<LoadBegin>();
    content.RegisterType<NetDetails>();
    content.RegisterType<LobbyPanel>();
    content.RegisterType<ScreenResolutionController>();
    content.RegisterType<QuitOnEscapeOrBack>();
    content.RegisterType<NameLibrarySystem>();
    // Text files named by their path under the data folder, inside it only.
    content.RegisterAssetKind(std::string(NameListAsset::kind), [&content](std::string_view name) {
        const std::filesystem::path p(name);
        // In std::filesystem, joining an absolute path to a folder drops the folder, so such a
        // name could point anywhere on the disk. It is refused before Resolve sees it.
        if (p.is_absolute()) return false;
        // Compares whole path parts, not raw text: "lists/../../x.txt" has a part equal to ".."
        // and is refused, while "a..b.txt" is a single part and passes. A plain search for two
        // dots would turn away the second name too.
        for (const auto& part : p)
            if (part == "..") return false;
        // A missing file and a folder both give false, so a name passes if it leads to an existing
        // regular file at the time of asking.
        return std::filesystem::is_regular_file(content.Resolve(p));
    });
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
    // The online and offline variants are separate types with separate entries; registering one
    // does not cover the other. The same goes for the other pairs in this list whose second name
    // ends in Offline.
    content.RegisterType<PlayerMoveControlOffline>();
    content.RegisterType<SummonData>();
    content.RegisterType<ShopShow>();
    content.RegisterType<SelectMesh>();
    content.RegisterType<Box>();
    content.RegisterType<WeaponData>();
    content.RegisterType<BulletBox>();
    content.RegisterType<AimPoint>();
    content.RegisterType<EqiupmemtLevel>();
    content.RegisterType<NetItemData>();
    content.RegisterType<OnlineControlSyem>();
    content.RegisterType<OfflineMatchController>();
    content.RegisterType<SafeArea>();
    content.RegisterType<DuQuanTrigger>();
    content.RegisterType<DuQuanTriggerOffline>();
    content.RegisterType<DuWuWall>();
    content.RegisterType<RandomSafeArea>();
    content.RegisterType<PoisonCircleTrigger>();
    content.RegisterType<Airship>();
    content.RegisterType<PlaneAnim>();
    content.RegisterType<LandTrigger>();
    content.RegisterType<LandTriggerOffline>();
    // --- bots
    content.RegisterType<AIAnim>();
    content.RegisterType<CharacterTargetList>();
    content.RegisterType<AIMotor>();
    content.RegisterType<Enemy>();
    content.RegisterType<EnemyBehaviorState>();
    content.RegisterType<PlayerLocked>();
    content.RegisterType<EnemyCreatTriggerOffline>();
    content.RegisterType<DownCreatOffline>();
    content.RegisterType<EnemyAudio>();
    content.RegisterType<EnemyController>();
    content.RegisterType<Paths>();
    content.RegisterType<AIPath>();
    content.RegisterType<AIWayPaths>();
    content.RegisterType<EnemyCreatTrigger>();
    content.RegisterType<RagdollReplace>();
    content.RegisterType<AIDeathDrop>();
    content.RegisterType<AIHead>();
    // Weapons, shots and what they hit.
    content.RegisterType<SetWeaponPos>();
    content.RegisterType<ComPonentControl>();
    content.RegisterType<AutoFireTimer>();
    content.RegisterType<ItemSpawner>();
    content.RegisterType<BombBoom>();
    content.RegisterType<BombBoomOffline>();
    content.RegisterType<TimedRemoval>();
    content.RegisterType<Paradrop>();
    content.RegisterType<ParadropOffline>();
    content.RegisterType<ParadropCanvas>();
    content.RegisterType<PlantReset>();
    content.RegisterType<DownCreat>();
    content.RegisterType<GameItemDataManager>();
    content.RegisterType<BulletTrigger>();
    content.RegisterType<BulletTriggerOffline>();
    content.RegisterType<PoolController>();
    content.RegisterType<AutoRecycleEffect>();
    content.RegisterType<FXPoolManager>();
    content.RegisterType<FXDisable>();
    content.RegisterType<RandomFakeImpact>();
    // The car and the tank are listed, but their shared base VehicleHealth is not. Its fields
    // still reach both through the Base call in their Describe functions, so a new shared field is
    // described there and needs no line here.
    content.RegisterType<CarControll>();
    content.RegisterType<TankControl>();
    // These two take the world instead of the content, so what they register is set in their own
    // functions and not in the list above.
    RegisterWeaponBehaviours(content.world());
    RegisterAutopilots(content.world());
}

}  // namespace game
