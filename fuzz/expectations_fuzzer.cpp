// Any bytes as the expectations of a line-form script: the forms are checked as `play` checks
// them, and those it accepts are then evaluated against a small world, as at the end of a run.
// No crash, hang or exception on the way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/expectations.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/services/memory_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto script = bt::parse_input_script(text, "fuzz.txt", errors);
  if (!script || !bt::app::check_expectation_forms(script->expectations).empty()) return 0;

  bt::MemoryStore store;
  store.set_int("EarnedCoins", 100);
  store.set_float("CashEarned", 437.5f);
  store.set_string("note", "text");
  bt::World world;
  world.set_store(&store);
  auto baseline = bt::app::capture_baseline(world, script->expectations);
  store.set_int("EarnedCoins", 200);
  for (const auto& e : script->expectations) (void)bt::app::check_expectation(world, e, baseline);
  return 0;
}
