// Quitting and vibrating: what the trace shows and what the run sees.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/services/device.h"

namespace bt {
namespace {

// Counts calls of the quit hook, so that a hook run twice shows up as 2 and not just as "was
// called".
class QuitWatcher : public Component {
  BT_COMPONENT(QuitWatcher, Component)
 public:
  int quits = 0;
  void on_application_quit() override { ++quits; }
};
BT_REGISTER_COMPONENT(QuitWatcher)
void QuitWatcher::reflect(ClassBuilder<QuitWatcher>&) {}

TEST(Device, QuittingEndsTheRunOnce) {
  World world;
  auto& watcher = world.create_object("Exit").add_component<QuitWatcher>();
  quit_application(world);
  // The repeated call must leave both counts below at 1: one hook run and one trace line.
  quit_application(world);
  EXPECT_TRUE(world.quit_requested());
  EXPECT_EQ(watcher.quits, 1);
  EXPECT_EQ(world.trace().count("app", "application quit"), 1);
}

TEST(Device, EachVibrationIsTraced) {
  World world;
  vibrate(world);
  // Equal records are not merged: two calls must leave two identical lines in the trace.
  vibrate(world);
  EXPECT_EQ(world.trace().count("vibrate", "device vibrated"), 2);
}

}  // namespace
}  // namespace bt
