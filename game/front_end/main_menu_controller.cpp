#include "game/front_end/main_menu_controller.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(MainMenuController)
void MainMenuController::reflect(bt::ClassBuilder<MainMenuController>&) {}

MainMenuController::Shared& MainMenuController::shared(bt::World& world) { return world.state<Shared>(); }

}  // namespace game
