#pragma once
// The analytics events the game sends, with their names and parameters exactly as the
// dashboards expect them.

#include <string>

#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "game/front_end/progress_keys.h"

namespace game::analytics {

inline constexpr const char* kLevelProgression = "LevelProgression";

// "LevelProgression" with the action as parameter name and "Level" + stored "currLevel"
// (read without default, so Level0 before any level was started) as its value.
inline void send_level_progression(bt::World& world, const std::string& action) {
  auto* a = world.system<bt::Analytics>();
  if (!a) return;
  a->log_event(kLevelProgression, action, "Level" + std::to_string(world.store().get_int(progress::kCurrLevel)));
}

// An engine analytics event without parameters.
inline void send_named_event(bt::World& world, const std::string& name) {
  if (auto* a = world.system<bt::Analytics>()) a->custom_event(name);
}

}  // namespace game::analytics
