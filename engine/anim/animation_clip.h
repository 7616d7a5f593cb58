#pragma once
// Animation clips: curves that pose an object and the objects below it over time, and events
// that call a method by name at a time of the clip. Read from content/clips/<name>.json (see
// clip_file.h); immutable once read and shared by every animator and animation player.
//
// Times are seconds of the clip. Before its first key a curve holds the first value, after its
// last key the last value. Positions, rotations and scales are local to the parent, as in a
// scene file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/value.h"

namespace bt {

struct ClassInfo;
struct FieldInfo;

// What a curve drives on its target object.
enum class ClipProperty {
  Position,     // local position, [x, y, z]
  Rotation,     // local rotation, keys in Euler degrees, interpolated along the shortest arc
  EulerAngles,  // local rotation, interpolated angle by angle (0 to 360 turns a full circle)
  Scale,        // local scale, [x, y, z]
  Active,       // the object's own active flag
  Field,        // a reflected number or bool field of a component: "Camera.field_of_view"
  Enabled,      // a component's enabled flag: "Light.enabled"
};

// Between two keys: hold the earlier value (constant), a straight line (linear), or a cubic
// through the keys whose slopes flatten at the ends and at turning points, so it never
// overshoots a key (smooth).
enum class Interpolation { Constant, Linear, Smooth };

struct ClipCurve {
  std::string path;  // of the target below the animated object; "" for the object itself
  ClipProperty property = ClipProperty::Position;
  // Field and Enabled curves: the component class and (Field) its reflected field.
  const ClassInfo* component = nullptr;
  const FieldInfo* field = nullptr;
  bool field_is_int = false;  // written rounded
  bool field_is_bool = false;
  Interpolation interpolation = Interpolation::Linear;
  int width = 1;               // floats per key: 1, 3, or 4 (rotation quaternions)
  std::vector<float> times;    // strictly increasing
  std::vector<float> values;   // `width` per key
  std::vector<float> slopes;   // smooth curves: `width` per key, value per second

  std::size_t key_count() const { return times.size(); }
  // Writes `width` floats: the curve's value at clip time `t`. Rotation curves give a unit
  // quaternion (x, y, z, w).
  void sample(float t, float* out) const;
  // Fills `slopes` for a smooth curve once its keys are in place.
  void compute_slopes();
  // Whether the value is a boolean (active and enabled flags, bool fields).
  bool is_flag() const;
};

struct ClipEvent {
  float time = 0;
  std::string method;  // called on every component of the animated object that has it
  Value argument;      // at most one
};

struct AnimationClip {
  std::string name;
  std::string file;  // where it was read from, for messages
  float length = 0;  // seconds, above 0
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // in time order

  // The time within one pass for a time since the clip started: wraps for a looping clip,
  // holds at the end otherwise.
  float local_time(double elapsed) const;
};

}  // namespace bt
