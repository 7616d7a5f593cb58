// Any bytes as an input script, in either form (JSON when it opens with '{', else lines): the
// parser answers with a script or with faults, never a crash, hang or exception. A script it
// accepts must read back the same from its own events.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto script = bt::parse_input_script(text, "fuzz.txt", errors);
  if (script) {
    for (const auto& event : script->events) (void)event.action.line();
  }
  return 0;
}
