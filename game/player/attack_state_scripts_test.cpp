// The shipped animator controllers load with the game's attack timing scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "engine/anim/animator_controller.h"
#include "game/player/melee_attack_state_script.h"
#include "game/player/range_throw_attack_state_script.h"

namespace game {
namespace {

// Loads every JSON controller in the content folder together with the clips beside it. A
// controller naming a state behaviour that cannot be resolved should surface in the printed load
// errors.
TEST(ShippedControllers, LoadWithTheGamesStateBehaviours) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BT_CONTENT_DIR "/controllers")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    bt::ControllerLoad load = bt::load_controller_file(entry.path(), bt::clips_beside(entry.path()));
    EXPECT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
  }
  // Without this, an empty folder would pass, since the loop would check nothing.
  EXPECT_GT(files, 0);
}

TEST(ShippedControllers, ThePlayersSwingsAndThrowCarryTheirTimingScripts) {
  const char* player_controller = BT_CONTENT_DIR "/controllers/Player.json";  // with the clips it plays
  bt::ControllerLoad load = bt::load_controller_file(player_controller, bt::clips_beside(player_controller));
  ASSERT_TRUE(load.controller);
  const bt::AnimatorLayer& base = load.controller->layers[0];
  // Pairs each state with the class descriptor its script registers. The descriptors are compared
  // by address, so the same class object must be found, not just an equal name.
  const std::pair<const char*, const bt::BehaviourClass*> expected[] = {
      {"AttackA", &MeleeAttack_StateScript::static_behaviour()},
      {"AttackB", &MeleeAttack_StateScript::static_behaviour()},
      {"ThrowBlades", &RangeThrowAttack_StateScript::static_behaviour()}};
  for (const auto& [state, cls] : expected) {
    int index = base.find_state(state);
    // Fatal, because a negative index would be used to read the states array on the next line.
    ASSERT_GE(index, 0) << state;
    // Exactly one behaviour is required, which also makes reading element 0 below valid.
    ASSERT_EQ(base.states[index].behaviours.size(), 1u) << state;
    EXPECT_EQ(base.states[index].behaviours[0].cls, cls) << state;
  }
}

}  // namespace
}  // namespace game
