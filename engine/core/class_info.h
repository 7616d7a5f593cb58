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

#include <any>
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
class ObjectPools;

struct FieldInfo {
  std::string name;
  // As errors and documentation name it: "float", "list of scene object". A function, since a
  // class's own name is not known while its table is being built.
  std::string (*type)() = nullptr;
  // Sets the field of the object at `target` from a content value; faults go to the context.
  std::function<void(void* target, const nlohmann::json& value, LoadContext& ctx)> read;
  std::function<nlohmann::json(const void* target)> write;
  // A property: bound with a getter and a setter, so that content goes through the same
  // checks as code. Loading sets properties after the plain fields of the same object.
  bool has_setter = false;
  // Typed access from code: the value as its own type, and setting from one (false when the
  // type is not the field's).
  std::function<std::any(const void* target)> get;
  std::function<bool(void* target, const std::any& value)> set;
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
  std::any member;  // the member pointer, so that code naming the member finds this entry
};

struct RoutineInfo {
  std::string name;
  std::string parameter;
  // Creates the routine object, or says why the argument does not fit.
  std::function<std::variant<Routine, std::string>(Component&, const Value&)> create;
  std::any member;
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

// The contact hooks, each on its own: physics calls a component only for those its class has.
enum ContactHook : unsigned {
  kTriggerEnterHook = 1u << 0,
  kTriggerStayHook = 1u << 1,
  kTriggerExitHook = 1u << 2,
  kCollisionEnterHook = 1u << 3,
  kCollisionExitHook = 1u << 4,
  kAllContactHooks = (1u << 5) - 1,
};

struct ClassInfo : RecordInfo {
  std::string cpp_name;  // the C++ class, namespaces included: "game::Drive_Wheel"
  const ClassInfo* base_class = nullptr;
  const std::type_info* type = nullptr;  // the registered C++ class
  unsigned frame_hooks = kAllFrameHooks;  // FrameHook bits the class (or a base) overrides
  unsigned contact_hooks = kAllContactHooks;  // ContactHook bits the class (or a base) overrides
  // Empty for abstract classes. With pools, the component is made in its class's pool there;
  // without, on the heap (probes and other components no World owns).
  std::function<std::unique_ptr<Component>(ObjectPools*)> create;
  std::vector<MethodInfo> methods;
  std::vector<RoutineInfo> routines;
  // Checks a component read from a file against the content its fields name (clips a player
  // plays, the objects they animate); faults go to the context. Runs once the whole tree of
  // the file stands. Empty for most classes.
  std::function<void(const Component&, LoadContext&)> check;

  const MethodInfo* find_method(std::string_view name) const;    // walks the bases
  const RoutineInfo* find_routine(std::string_view name) const;  // walks the bases
  bool is_a(const ClassInfo& other) const;
  bool is_a(std::string_view class_name) const;

  // The entry whose member pointer is `member`, in this class or a base; null when the member
  // is not in the table.
  template <class M>
  const RoutineInfo* find_routine_by_member(M member) const { return find_by_member(&ClassInfo::routines, member); }
  template <class M>
  const MethodInfo* find_method_by_member(M member) const { return find_by_member(&ClassInfo::methods, member); }

 private:
  template <class Entry, class M>
  const Entry* find_by_member(std::vector<Entry> ClassInfo::*table, M member) const {
    for (const ClassInfo* c = this; c; c = c->base_class)
      for (const Entry& e : c->*table)
        if (const M* m = std::any_cast<M>(&e.member); m && *m == member) return &e;
    return nullptr;
  }
};

// Every reflected class by its content name. Two classes under one name are refused: the
// first keeps the name and the clash is kept as a fault, which start-up (the runtime, the
// command's validate) reports before anything runs.
class ClassRegistry {
 public:
  static ClassRegistry& instance();
  // False (and a fault naming both C++ classes) when another class holds the name.
  bool add(const ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  const std::vector<const ClassInfo*>& all() const { return classes_; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  std::vector<const ClassInfo*> classes_;
  std::vector<std::string> faults_;
};

namespace detail {
std::string cpp_type_name(const std::type_info& type);  // demangled: "game::Drive_Wheel"
// How a member pointer missing from every table is named: its type and its bytes.
std::string unlisted_member_name(const std::type_info& type, const void* member, std::size_t size);
}  // namespace detail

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
