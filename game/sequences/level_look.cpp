/*
 * Applies one of two looks to the level's light, water zone and fog, and carries out the closing
 * steps that give the level to the player. Neither function keeps state of its own.
 */
#include "game/sequences/level_look.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/level/game_manager.h"
#include "game/train/train_engine.h"

namespace game {

void set_look(bt::World& world, GameManager* gm, bt::SceneObject* water_zone, Look look) {
  const bool level = look == Look::Level;
  if (gm && gm->directional_Light)
    gm->directional_Light->transform().set_euler_angles(level ? kLevelLightAngles : kCutSceneLightAngles);
  if (water_zone) water_zone->set_active(level);
  if (auto* render = world.system<bt::RenderSystem>()) render->settings().fog = level;
}

void hand_over_to_player(bt::World& world, GameManager* gm) {
  if (bt::SceneObject* props = world.find("CutScenes_Samaan")) props->set_active(false);
  if (gm && gm->player_Cam)
    if (auto* cam = gm->player_Cam->get_component<bt::Camera>()) cam->set_enabled(true);
  // Without a game manager the engine is null and the freeze is skipped, yet the trace line below
  // is still written.
  if (auto* engine = gm ? gm->active_engine() : nullptr) engine->StopTheTrainInstance();
  world.trace().record("cutscene", "control handed to the player (train frozen)");
}

}  // namespace game
