#pragma once
// The two looks a level switches between around its cut-scenes (the main light's rotation, fog
// and the water zone), and the hand-over that ends every cut-scene path: the cut-scenes' props
// put away, the player camera on and the train frozen until the player starts it.

#include "engine/core/math.h"

namespace bt {
class SceneObject;
class World;
}  // namespace bt

namespace game {

class GameManager;

enum class Look { Level, CutScene };

inline constexpr bt::Vec3 kLevelLightAngles{-6, 145.6f, 0};
inline constexpr bt::Vec3 kCutSceneLightAngles{65.2f, 145.6f, 0};

// Sets the light, fog and water zone of `look`; each missing part is skipped.
void set_look(bt::World& world, GameManager* gm, bt::SceneObject* water_zone, Look look);

// Deactivates "CutScenes_Samaan" if it exists, enables the player camera and freezes the train.
void hand_over_to_player(bt::World& world, GameManager* gm);

}  // namespace game
