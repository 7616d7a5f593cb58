#pragma once
// What an input script says must hold at the end of a run, checked against the world.
//
//   expect panel <object> open|closed   the panel is open (active, and its animation open)
//   expect active <object>              the object is active in the scene
//   expect inactive <object>            the object is absent or inactive
//   expect store <key> <value>          the progress store holds that value; "+N" means it
//                                       grew by N during the run, ">=N" at least N
//   expect scene <index>                that scene is loaded
//   expect trace <kind> <word>...       the trace has an entry of that kind containing every word

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_script.h"

namespace bt {
class World;
}

namespace bt::app {

// Stored numbers at the start of a run, for the "+N" form.
using StoreBaseline = std::map<std::string, double>;
StoreBaseline capture_baseline(World& world, const std::vector<InputExpectation>& expectations);

// Why the expectation does not hold, or nothing when it does.
std::optional<std::string> check_expectation(World& world, const InputExpectation& e, const StoreBaseline& baseline);
// Faults in the expectations themselves (unknown kind, wrong word count), one line each.
std::vector<std::string> check_expectation_forms(const std::vector<InputExpectation>& expectations);

}  // namespace bt::app
