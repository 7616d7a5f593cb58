// Level 1 as shipped: the same content, input script and seed give the same trace, byte for
// byte, and the walkthrough reaches the complete panel.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"

namespace bt {
namespace {

std::string run_level1(std::uint64_t seed) {
  std::vector<std::string> errors;
  RuntimeOptions options;
  options.seed = seed;
  auto runtime = Runtime::create(options, errors);
  EXPECT_TRUE(runtime) << (errors.empty() ? "" : errors.front());
  if (!runtime) return {};
  World& world = runtime->world();
  auto script = load_input_script(std::string(BT_CONTENT_DIR) + "/walkthroughs/level01.txt", errors);
  world.system<InputSystem>()->add_script(*script);
  world.load_scene_now(1);
  auto faults = runtime->take_load_errors();
  EXPECT_TRUE(faults.empty()) << faults.front();
  for (int i = 0; i < 120 * 60; ++i) world.run_frame(1.0f / 60);
  std::string dump;
  for (const TraceEntry& e : world.trace().entries()) dump += Trace::to_json(e).dump() + "\n";
  return dump;
}

TEST(Determinism, TwoRunsOfLevelOneGiveTheSameTrace) {
  std::string a = run_level1(7), b = run_level1(7);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("LevelCompletePanel shown"), std::string::npos) << "the run reached the end";
}

}  // namespace
}  // namespace bt
