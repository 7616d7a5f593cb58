// The game's null-safe steps and the descendant search.
#include "game/common/null_safe.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace game {
namespace {

TEST(FindDescendant, DepthFirstInChildOrderInactiveIncluded) {
  bt::World world;
  auto& root = world.create_object("Panel");
  auto& a = world.create_object("A", &root);
  auto& deep = world.create_object("OK", &a);
  auto& b = world.create_object("OK", &root);  // shallower, but after A's subtree
  auto& hidden = world.create_object("Hidden", &b);
  // Hidden sits below this object, so the search for it has to pass through an inactive parent.
  b.set_active(false);
  // A's whole subtree is searched before the root's second child, so the deeper match wins over
  // the shallower one.
  EXPECT_EQ(find_descendant(&root, "OK"), &deep);
  EXPECT_EQ(find_descendant(&root, "Hidden"), &hidden);
  EXPECT_EQ(find_descendant(&root, "Panel"), nullptr) << "the root itself is not its descendant";
  EXPECT_EQ(find_descendant(&root, "A/OK"), nullptr) << "a name, not a path";
  EXPECT_EQ(find_descendant(nullptr, "OK"), nullptr);
}

TEST(NullSafeSteps, NullDoesNothingAndAHolderWithoutTheComponentToo) {
  bt::World world;
  bt::AudioSystem::install(world).set_clip("horn", 1);
  auto& bare = world.create_object("Bare");
  set_active(nullptr, false);
  toggle(nullptr);
  // Not null, so this gets past the first guard and tests the second: no PanelAnimation is found.
  // stop(&bare) does the same for AudioSource.
  toggle(&bare);
  set_text(nullptr, "x");
  set_interactable(nullptr, true);
  play(nullptr);
  stop(&bare);
  // Creating the object and setting the clip leave no entries either, so the whole trace can be
  // compared with empty.
  EXPECT_TRUE(world.trace().entries().empty());

  auto& horn = world.create_object("Horn");
  auto& source = horn.add_component<bt::AudioSource>();
  source.clip.name = "horn";
  // With automatic play off, is_playing below can only be the result of the play step.
  source.play_on_awake = false;
  play(&horn);
  EXPECT_TRUE(source.is_playing());
  stop(&horn);
  EXPECT_FALSE(source.is_playing());
  set_active(&horn, false);
  EXPECT_FALSE(horn.active_self());
}

}  // namespace
}  // namespace game
