// Texts, images and the cursor: what reaches the trace, and what is clamped.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace bt {
namespace {

// Four set_text calls leave three lines: the second "19" equals the text already held, while the
// empty string differs from "19" and counts as a change.
TEST(Text, OnlyRealChangesAreRecorded) {
  World world;
  auto& t = world.create_object("Speed").add_component<Text>();
  t.set_text("19");
  t.set_text("19");
  t.set_text("");
  t.set_text("a\nb");
  auto lines = world.trace().of_kind("text");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->text, "Speed text \"19\"");
  EXPECT_EQ(lines[1]->text, "Speed text \"\"");
  // The readable line shows the newline as a backslash and an n; the data field below keeps the
  // raw character.
  EXPECT_EQ(lines[2]->text, "Speed text \"a\\nb\"");
  EXPECT_EQ(lines[2]->data["text"], "a\nb");
}

TEST(Text, SetTextIsCallableByName) {
  World world;
  auto& t = world.create_object("Cash").add_component<Text>();
  ASSERT_TRUE(t.call("set_text", std::string("500$")).ok);
  EXPECT_EQ(t.text(), "500$");
}

TEST(Image, FillAmountIsClampedToZeroToOne) {
  World world;
  auto& img = world.create_object("Bar").add_component<Image>();
  EXPECT_EQ(img.fill_amount(), 1);
  img.set_fill_amount(1.7f);
  EXPECT_EQ(img.fill_amount(), 1);
  img.set_fill_amount(-0.2f);
  EXPECT_EQ(img.fill_amount(), 0);
  // A value inside the range comes back unchanged, so the exact float compare holds; 1.7 and -0.2
  // above end on the bounds.
  img.set_fill_amount(0.35f);
  EXPECT_EQ(img.fill_amount(), 0.35f);
}

TEST(Cursor, ChangesAreRecordedAndRepeatsAreNot) {
  World world;
  UiSystem& ui = UiSystem::install(world);
  // A second install hands back the system already there.
  EXPECT_EQ(&UiSystem::install(world), &ui);
  ui.set_cursor_visible(true);  // already visible
  ui.set_cursor_visible(false);
  ui.set_cursor_visible(false);
  ui.set_cursor_visible(true);
  auto lines = world.trace().of_kind("screen");
  // Of four calls only two change the state: the cursor starts visible, and the second hide
  // repeats the first.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->text, "cursor hidden");
  EXPECT_EQ(lines[1]->text, "cursor shown");
}

}  // namespace
}  // namespace bt
