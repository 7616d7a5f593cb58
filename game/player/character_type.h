#pragma once
// Whose animator an attack timing script sits on.

#include "engine/core/reflection.h"

namespace game {

enum class CharacterType { Player = 0, EnemyAlternate_AI = 1 };

}  // namespace game

BT_ENUM_NAMES(game::CharacterType, {"Player", 0}, {"EnemyAlternate_AI", 1})
