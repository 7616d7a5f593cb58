#include "app/window/keyboard_router.h"

#include <gtest/gtest.h>

namespace bt::window {
namespace {

// Each step: a key going down (+) or up (-), and the script lines it gives.
struct Step {
  const char* key;
  bool down;
  std::vector<std::string> lines;
};

std::vector<std::string> lines(const std::vector<InputAction>& actions) {
  std::vector<std::string> out;
  for (const auto& a : actions) out.push_back(a.line());
  return out;
}

TEST(KeyboardRouter, KeysBecomeTheActionsAScriptWouldWrite) {
  const std::vector<std::vector<Step>> sessions = {
      {{"Escape", true, {"key Escape"}}, {"Escape", false, {}}},
      {{"Keypad Enter", true, {"key Return"}}, {"Return", true, {"key Return"}}},
      {{"Left", true, {"hold Horizontal -1"}}, {"Left", false, {"release Horizontal"}}},
      // Both sides held cancel out; letting one go steers to the other.
      {{"A", true, {"hold Horizontal -1"}}, {"D", true, {"release Horizontal"}}, {"A", false, {"hold Horizontal 1"}},
       {"D", false, {"release Horizontal"}}},
      // Two keys for one side: the second changes nothing, and the axis rests once both are up.
      {{"W", true, {"hold Vertical 1"}}, {"Up", true, {}}, {"W", false, {}}, {"Up", false, {"release Vertical"}}},
      {{"S", false, {}}, {"Q", true, {}}, {"F5", true, {}}},
  };
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    KeyboardRouter router;
    for (const Step& step : sessions[s])
      EXPECT_EQ(lines(step.down ? router.down(step.key) : router.up(step.key)), step.lines)
          << "session " << s << ", " << step.key << (step.down ? " down" : " up");
  }
}

}  // namespace
}  // namespace bt::window
