// A cash pickup walked into by the player.
#include "game/player/money_script.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

TEST(MoneyScript, OnlyThePlayerPicksItUpAndItIsGoneTwoSecondsLater) {
  testing::LevelFixture f;
  f.start();
  auto& cash = f.world.create_object("Cash");
  cash.add_component<bt::BoxCollider>().is_trigger = true;
  auto& renderer = cash.add_component<bt::MeshRenderer>();
  auto& money = cash.add_component<MoneyScript>();
  money.amount = 50;
  auto& npc = f.world.create_object("Walker");
  auto& npc_collider = npc.add_component<bt::BoxCollider>();
  auto& player = f.world.create_object("Player");
  player.set_tag("Player");
  auto& player_collider = player.add_component<bt::BoxCollider>();
  // The pickup was added after the level had started, so a frame has to pass for its own start to
  // find the GameManager; without gm the touch would add nothing.
  f.frame();
  float before = f.gm->cashEarned;
  money.on_trigger_enter(npc_collider);
  EXPECT_EQ(f.gm->cashEarned, before);
  money.on_trigger_enter(player_collider);
  EXPECT_EQ(f.gm->cashEarned, before + 50);
  EXPECT_FALSE(renderer.enabled());
  EXPECT_FALSE(cash.get_component<bt::Collider>()->enabled());
  // The Ref turns false once the object is destroyed, so the checks need not touch cash itself.
  bt::Ref<bt::SceneObject> kept(&cash);
  f.world.time().time_scale = 1;
  // 1.9 s falls short of kGoneAfter and 1.9 + 0.2 = 2.1 s passes it.
  f.seconds(1.9);
  EXPECT_TRUE(kept);
  f.seconds(0.2);
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace game
