/*
 * Puts a dynamic value into words, its kind first and then its content, with one visitor overload
 * for each alternative the variant can hold.
 */
#include "engine/core/value.h"

#include <sstream>

#include "engine/core/scene_object.h"

namespace bt {

std::string describe(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(bool b) const { return std::string("bool ") + (b ? "true" : "false"); }
    std::string operator()(int i) const { return "int " + std::to_string(i); }
    std::string operator()(float f) const {
      // A stream drops trailing zeros where std::to_string would not: 1.5f reads "float 1.5", not
      // "float 1.500000".
      std::ostringstream s;
      s << "float " << f;
      return s.str();
    }
    std::string operator()(const std::string& s) const { return "string \"" + s + "\""; }
    std::string operator()(const Ref<SceneObject>& r) const {
      // The reference is tested before the name is read, so an empty one still gives a readable
      // text.
      return r ? "object '" + r->name() + "'" : std::string("a missing object");
    }
    std::string operator()(Vec2 v) const {
      std::ostringstream s;
      s << "2D vector (" << v.x << ", " << v.y << ")";
      return s.str();
    }
    std::string operator()(Vec3 v) const {
      std::ostringstream s;
      s << "3D vector (" << v.x << ", " << v.y << ", " << v.z << ")";
      return s.str();
    }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace bt
