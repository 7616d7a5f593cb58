#include "game/front_end/main_menu_controller.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(MainMenuController)
void MainMenuController::reflect(bt::ClassBuilder<MainMenuController>&) {}

}  // namespace game
