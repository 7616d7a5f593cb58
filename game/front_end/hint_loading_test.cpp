// Loading hints: the order they come in, the wrap, and real-time waits while time stands still.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/front_end/hint_loading.h"

namespace game {
namespace {

struct Hints {
  explicit Hints(std::vector<std::string> texts, bool linear = true) {
    auto& screen = world.create_object("LoadingScreen");
    auto& text_object = world.create_object("Hint", &screen);
    text = &text_object.add_component<bt::Text>();
    hints = &screen.add_component<hintLoading>();
    hints->hints = std::move(texts);
    hints->hint_text = &text_object;
    hints->isLinear = linear;
  }
  Hints& start() {
    hints->start_routine("ShowHints");
    return *this;
  }
  // The hint text at each of the next `n` 3-second marks.
  std::vector<std::string> every_three_seconds(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      for (int f = 0; f < 180; ++f) world.run_frame(1.0f / 60);
      out.push_back(text->text());
    }
    return out;
  }
  bt::World world;
  bt::Text* text = nullptr;
  hintLoading* hints = nullptr;
};

TEST(HintLoading, InListOrderFromIndexZeroHintOneComesFirstAndTheWrapSkipsAPass) {
  Hints h({"a", "b", "c"});
  h.start();
  EXPECT_EQ(h.every_three_seconds(6), (std::vector<std::string>{"b", "c", "c", "a", "b", "c"}));
}

TEST(HintLoading, KeepsChangingInRealTimeAtTimeScaleZero) {
  Hints h({"a", "b", "c"});
  h.world.time().time_scale = 0;  // when the pass begins: its wait is then in real time
  h.start();
  EXPECT_EQ(h.every_three_seconds(2), (std::vector<std::string>{"b", "c"}));
}

TEST(HintLoading, OneHintAtRandomEveryPassAndNoHintsNoChange) {
  Hints one({"only"}, false);
  one.start();
  EXPECT_EQ(one.every_three_seconds(2), (std::vector<std::string>{"only", "only"}));
  Hints none({});
  none.start();
  EXPECT_EQ(none.every_three_seconds(2), (std::vector<std::string>{"", ""}));
}

TEST(HintLoading, StopsWithItsObject) {
  Hints h({"a", "b", "c"});
  h.start();
  h.every_three_seconds(1);
  h.hints->object().set_active(false);
  h.hints->object().set_active(true);
  EXPECT_EQ(h.every_three_seconds(2), (std::vector<std::string>{"b", "b"}));
}

}  // namespace
}  // namespace game
