#pragma once
// The one dynamic value the engine passes to calls by name: routine starts, named messages,
// delayed calls and event-list entries. At most one argument ever travels this way: a bool,
// number, string, object, or a 2D or 3D vector (a waypoint, a direction).

#include <string>
#include <variant>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace bt {

class SceneObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>, Vec2, Vec3>;

inline bool is_empty(const Value& v) { return std::holds_alternative<std::monostate>(v); }
std::string describe(const Value& v);  // "nothing", "int 3", "object 'Train'", "3D vector (1, 2, 3)", ...

// Result of a call by name: ok, or why the call did not fit.
struct CallResult {
  bool ok = true;
  std::string error;
  static CallResult success() { return {}; }
  static CallResult failure(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace bt
