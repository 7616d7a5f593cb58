// What a script expects of the store: its forms are checked before a run, and no form ends
// the program.
#include "app/expectations.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/services/memory_store.h"

namespace bt::app {
namespace {

// The place, "walk.txt:3", is what a fault line must begin with.
InputExpectation store(const std::string& value) { return {"store", {"EarnedCoins", value}, "walk.txt:3"}; }

// "+-3" is sound because its operand is -3, and "+" because it is too short to be a comparison and
// stays plain text. ">=+1" is refused for the second plus.
TEST(ExpectationsTest, StoreComparisonsNeedANumber) {
  struct Case {
    const char* value;
    bool sound;
  } cases[] = {
      {"+e", false},  {">=.", false}, {"+1e999", false}, {">=1e999", false}, {"+-", false}, {">=+1", false},
      {"+100", true}, {">=2", true},  {"+0.5", true},    {"+-3", true},      {"250", true}, {"+", true},
      {"Gold", true},
  };
  for (const auto& c : cases) {
    auto faults = check_expectation_forms({store(c.value)});
    EXPECT_EQ(faults.empty(), c.sound) << c.value << ": " << ::testing::PrintToString(faults);
    if (!faults.empty()) {
      // rfind with position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(faults[0].rfind("walk.txt:3: expect store: ", 0), 0u) << faults[0];
      EXPECT_EQ(faults.size(), 1u);
    }
  }
}

TEST(ExpectationsTest, CheckingAnUncheckedFormSaysWhyInsteadOfThrowing) {
  World world;
  MemoryStore memory;
  world.set_store(&memory);
  memory.set_int("EarnedCoins", 100);
  // The malformed "+e" still records the key, with 100, since only the key is read. The last check
  // relies on that: 100 - 100 gives "+0".
  StoreBaseline baseline = capture_baseline(world, {store("+e")});
  for (const char* value : {"+e", ">=.", "+1e999"}) {
    std::optional<std::string> why;
    EXPECT_NO_THROW(why = check_expectation(world, store(value), baseline)) << value;
    EXPECT_TRUE(why) << value;
  }
  // An empty optional means that the expectation holds.
  EXPECT_FALSE(check_expectation(world, store(">=100"), baseline));
  EXPECT_FALSE(check_expectation(world, store("+0"), baseline));
}

}  // namespace
}  // namespace bt::app
