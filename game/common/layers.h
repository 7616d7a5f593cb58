#pragma once
// The game's physics layers by name. The numbers come from the build settings ("layers"), so
// what the engine knows of the game's layers is what the build settings say.

#include <string_view>

#include "engine/core/world.h"

namespace game::layers {

inline constexpr std::string_view kTrack = "Track";
inline constexpr std::string_view kWheels = "Wheels";

// Every name above, for the check that the build settings name them all.
inline constexpr std::string_view kAll[] = {kTrack, kWheels};

// The layer's number in this World's build settings; -1 when they do not name it.
inline int number(bt::World& world, std::string_view name) { return world.tags_and_layers().name_to_layer(name); }

}  // namespace game::layers
