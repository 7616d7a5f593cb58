/*
 * Feeds short scripts to the parser and checks both results it can give: the sorted events, or the
 * exact fault messages. No file is read, since the name passed in serves the messages alone.
 */
#include "app/window/synthetic_events.h"

#include <gtest/gtest.h>

namespace bt::window {
namespace {

TEST(SyntheticEvents, ReadsEventsInTimeOrder) {
  std::vector<std::string> errors;
  // The key at 5.5 is written after the click at 6, so it has to move to the front. The two events
  // at 6 must not swap.
  auto events = parse_synthetic_events(
      "# a click and a drag\n"
      "at 6 down 10 20\n"
      "at 5.5 key Escape   # before it\n"
      "\n"
      "at 6 up 10.5 20\n"
      "at 7 move 300 20\n",
      "events.txt", errors);
  ASSERT_TRUE(events) << errors.front();
  ASSERT_EQ(events->size(), 4u);
  EXPECT_EQ((*events)[0].kind, SyntheticEvent::Kind::Key);
  EXPECT_EQ((*events)[0].key, "Escape");
  EXPECT_EQ((*events)[1].kind, SyntheticEvent::Kind::Down);
  EXPECT_EQ((*events)[2].kind, SyntheticEvent::Kind::Up) << "ties keep their written order";
  EXPECT_EQ((*events)[2].point, (Vec2{10.5f, 20}));
  EXPECT_EQ((*events)[3].at, 7);
}

TEST(SyntheticEvents, EachFaultIsOneLineWithItsPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"down 1 2", "events.txt:1: expected 'at <seconds> down|move|up <x> <y>' or 'at <seconds> key <name>'"},
      {"at -1 down 1 2", "events.txt:1: expected 'at <seconds> down|move|up <x> <y>' or 'at <seconds> key <name>'"},
      {"at 1 down 1", "events.txt:1: expected 'down <x> <y>' with two numbers"},
      {"at 1 move 1 y", "events.txt:1: expected 'move <x> <y>' with two numbers"},
      {"at 1 key Tab", "events.txt:1: expected 'key Escape', 'key Return', 'key Space' or 'key F1'"},
      {"at 1 drag 1 2", "events.txt:1: unknown event 'drag' (down, move, up or key)"},
      {"at nan up 1 2", "events.txt:1: expected 'at <seconds> down|move|up <x> <y>' or 'at <seconds> key <name>'"},
  };
  for (auto [text, fault] : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(parse_synthetic_events(text, "events.txt", errors)) << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_EQ(errors[0], fault);
  }
  std::vector<std::string> errors;
  // The first line is good. "jump" passes the check of time and word count and fails as an unknown
  // event, while F2 fails as a key; the good line does not rescue the result.
  EXPECT_FALSE(parse_synthetic_events("at 1 up 1 2\nat 2 jump\nat 3 key F2\n", "e.txt", errors));
  EXPECT_EQ(errors.size(), 2u) << "every faulty line is reported, the good ones are not";
}

}  // namespace
}  // namespace bt::window
