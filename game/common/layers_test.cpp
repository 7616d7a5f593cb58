// The layers the game names exist in the shipped build settings.
#include "game/common/layers.h"

#include <gtest/gtest.h>

#include "engine/scene/content.h"

namespace game {
namespace {

TEST(GameLayers, TheShippedBuildSettingsNameEveryLayerTheGameUses) {
  std::vector<std::string> errors;
  auto content = bt::Content::open(BT_CONTENT_DIR, errors);
  ASSERT_TRUE(content) << errors.front();
  bt::World world;
  // Looked up before the settings are applied, to show that the numbers found below come from the
  // content.
  EXPECT_EQ(layers::number(world, layers::kWheels), -1) << "a World knows no game layer by itself";
  content->apply_tags_and_layers(world.tags_and_layers());
  // Above 0 rules out both -1, the answer for an unknown name, and layer 0.
  for (std::string_view name : layers::kAll) EXPECT_GT(layers::number(world, name), 0) << name;
  // Two names sharing one number would pass the loop above.
  EXPECT_NE(layers::number(world, layers::kTrack), layers::number(world, layers::kWheels));
}

}  // namespace
}  // namespace game
