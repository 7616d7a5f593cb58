#pragma once
// The small steps every menu and dialog component takes, each skipping a reference that is not
// set: activate an object, toggle its panel animation, set a text, make a button interactable.
// They are the game's null-safe steps (game/common/null_safe.h), under the menus' names.

#include "game/common/null_safe.h"

namespace game::ui {

using game::set_active;
using game::set_interactable;
using game::set_text;
using game::toggle;

}  // namespace game::ui
