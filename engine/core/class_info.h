#pragma once
// What the engine knows of a reflected class: its fields (for content files), and its methods
// and routines (callable by name). Each class fills its table in one static function:
//
//   // drive_wheel.h
//   class Drive_Wheel : public bt::Component {
//     BT_COMPONENT(Drive_Wheel, bt::Component)
//    public:
//     float Max_Torque = 800;
//     void EngineCurrentSpeed(float val);
//   };
//   // drive_wheel.cpp
//   BT_REGISTER_COMPONENT(Drive_Wheel)
//   void Drive_Wheel::reflect(bt::ClassBuilder<Drive_Wheel>& c) {
//     c.field("Max_Torque", &Drive_Wheel::Max_Torque)
//      .method("EngineCurrentSpeed", &Drive_Wheel::EngineCurrentSpeed);
//   }
//
// The builder (reflection.h) takes member pointers, so the compiler checks every entry; the
// text names are kept so that every error can say what it did not find.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/routine.h"
#include "engine/core/value.h"

namespace bt {

class Component;
class LoadContext;

struct FieldInfo {
  std::string name;
  // As errors and documentation name it: "float", "list of scene object". A function, since a
  // class's own name is not known while its table is being built.
  std::string (*type)() = nullptr;
  // Sets the field of the object at `target` from a content value; faults go to the context.
  std::function<void(void* target, const nlohmann::json& value, LoadContext& ctx)> read;
  std::function<nlohmann::json(const void* target)> write;
};

// The fields of a plain record (a nested editor type) or of a component class.
struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const RecordInfo* base = nullptr;
  const FieldInfo* find_field(std::string_view name) const;
  std::vector<const FieldInfo*> all_fields() const;  // base fields first
};

struct MethodInfo {
  std::string name;
  std::string parameter;  // type of the one parameter, empty for none
  // Calls the method. `lenient` ignores an argument given to a method without a parameter,
  // as named messages do.
  std::function<CallResult(Component&, const Value&, bool lenient)> call;
};

struct RoutineInfo {
  std::string name;
  std::string parameter;
  // Creates the routine object, or says why the argument does not fit.
  std::function<std::variant<Routine, std::string>(Component&, const Value&)> create;
};

// The hooks the frame loop calls on every live component; a class that does not override one
// is left out of that hook's loop.
enum FrameHook : unsigned {
  kFixedUpdateHook = 1u << 0,
  kUpdateHook = 1u << 1,
  kLateUpdateHook = 1u << 2,
  kGuiHook = 1u << 3,
  kAllFrameHooks = (1u << 4) - 1,
};
constexpr int kFrameHookCount = 4;

struct ClassInfo : RecordInfo {
  const ClassInfo* base_class = nullptr;
  const std::type_info* type = nullptr;  // the registered C++ class
  unsigned frame_hooks = kAllFrameHooks;  // FrameHook bits the class (or a base) overrides
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<MethodInfo> methods;
  std::vector<RoutineInfo> routines;

  const MethodInfo* find_method(std::string_view name) const;    // walks the bases
  const RoutineInfo* find_routine(std::string_view name) const;  // walks the bases
  bool is_a(const ClassInfo& other) const;
  bool is_a(std::string_view class_name) const;
};

class ClassRegistry {
 public:
  static ClassRegistry& instance();
  void add(const ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  const std::vector<const ClassInfo*>& all() const { return classes_; }

 private:
  std::vector<const ClassInfo*> classes_;
};

template <class T>
class ClassBuilder;
template <class T>
class RecordBuilder;

}  // namespace bt

// Inside a component class: declares its reflection table and names its base class.
#define BT_COMPONENT(Type, Base)                                            \
 public:                                                                    \
  using bt_base_type = Base;                                                \
  static const ::bt::ClassInfo& static_class();                             \
  const ::bt::ClassInfo& class_info() const override { return static_class(); } \
  static void reflect(::bt::ClassBuilder<Type>& c);                         \
                                                                            \
 private:

// Inside a nested record type (a plain struct with editor fields).
#define BT_RECORD(Type)                                \
  static const ::bt::RecordInfo& static_record();      \
  static void reflect(::bt::RecordBuilder<Type>& r);

// In the class's .cpp file, in the class's namespace.
#define BT_REGISTER_COMPONENT(Type)                                                   \
  const ::bt::ClassInfo& Type::static_class() {                                       \
    static const ::bt::ClassInfo& info = ::bt::detail::register_class<Type>(#Type);   \
    return info;                                                                      \
  }                                                                                   \
  [[maybe_unused]] static const ::bt::ClassInfo& bt_registered_##Type = Type::static_class();

#define BT_REGISTER_RECORD(Type)                                                      \
  const ::bt::RecordInfo& Type::static_record() {                                     \
    static const ::bt::RecordInfo& info = ::bt::detail::register_record<Type>(#Type); \
    return info;                                                                      \
  }
