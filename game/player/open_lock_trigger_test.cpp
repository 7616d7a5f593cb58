// The lock at a door: one use, with the player's lock picks.
#include "game/player/open_lock_trigger.h"

#include <gtest/gtest.h>

#include "engine/lockpick/lock_pick.h"
#include "engine/physics/box_collider.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

TEST(OpenLockTrigger, ThePlayerStartsThePickingOnceWithThePicksHeld) {
  testing::LevelFixture f;
  f.start();
  auto& door = f.world.create_object("Gate");
  auto& lock = door.add_component<bt::LockPick>();
  auto& trigger_obj = f.world.create_object("GateLock");
  trigger_obj.add_component<bt::BoxCollider>().is_trigger = true;
  auto& trigger = trigger_obj.add_component<Open_Lock_Trigger>();
  trigger.DoorObj = &lock;
  int entered = 0;
  trigger.OnEnterEvenst.add_listener([&] { ++entered; });
  auto& walker = f.world.create_object("Walker");
  auto& player = f.world.create_object("Player");
  player.set_tag("Player");
  // The picks are handed out before the touch, because the trigger reads lockpickCount at the
  // moment it begins the lock.
  f.gm->AddLockPick(3);

  // The walker has no "Player" tag, so the handler returns before the events and the lock.
  trigger.on_trigger_enter(walker.add_component<bt::BoxCollider>());
  EXPECT_FALSE(lock.active());
  trigger.on_trigger_enter(player.add_component<bt::BoxCollider>());
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(lock.active());
  EXPECT_EQ(lock.picks, 3);
  EXPECT_FALSE(trigger_obj.active_self());
  ASSERT_TRUE(lock.on_pick_broken);
  // Plays the part of a breaking pick. The callback ignores its argument and takes one pick from
  // the GameManager, so 3 becomes 2 whatever number is passed.
  lock.on_pick_broken(2);
  EXPECT_EQ(f.gm->lockpickCount, 2);
}

}  // namespace
}  // namespace game
