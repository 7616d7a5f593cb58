#pragma once
// State hooks: small objects attached to the states of an animator controller, told when
// their state is entered, updated each frame while it plays, and exited. The controller file
// names them by class and sets their fields per state; every Animator gets its own instances.
//
//   // melee_state.h
//   class MeleeTiming : public bt::StateMachineBehaviour {
//     BT_STATE_BEHAVIOUR(MeleeTiming)
//    public:
//     float start_damage = 0.2f;
//     void on_state_update(bt::Animator& a, const bt::AnimatorStateInfo& s, int layer) override;
//   };
//   // melee_state.cpp (includes engine/core/reflection.h)
//   BT_REGISTER_STATE_BEHAVIOUR(MeleeTiming)
//   void MeleeTiming::reflect(bt::RecordBuilder<MeleeTiming>& r) {
//     r.field("start_damage", &MeleeTiming::start_damage);
//   }
//
// They are not components: they belong to a state, not to a scene object, and reach the scene
// through the animator they are given.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/class_info.h"

namespace bt {

class Animator;
struct AnimatorStateInfo;
class StateMachineBehaviour;

struct BehaviourClass {
  RecordInfo fields;  // fields.name is the class name used in controller files
  std::function<std::unique_ptr<StateMachineBehaviour>()> create;
  // The address reflection writes to: the most derived object, whatever the base layout.
  std::function<void*(StateMachineBehaviour*)> record_of;
};

class BehaviourRegistry {
 public:
  static BehaviourRegistry& instance();
  void add(const BehaviourClass& cls);
  const BehaviourClass* find(std::string_view name) const;
  const std::vector<const BehaviourClass*>& all() const { return classes_; }

 private:
  std::vector<const BehaviourClass*> classes_;
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual const BehaviourClass& behaviour_class() const = 0;

  // `state` describes the state this behaviour is attached to, at this moment; `layer` is the
  // animator layer it plays on. The animator may be changed freely from these hooks.
  virtual void on_state_enter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void on_state_update(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void on_state_exit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

namespace detail {
// Instantiated by BT_REGISTER_STATE_BEHAVIOUR in a .cpp that includes reflection.h.
template <class T>
const BehaviourClass& register_behaviour(const char* name) {
  auto* cls = new BehaviourClass();  // lives for the whole run, like the class itself
  cls->fields.name = name;
  cls->create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
  cls->record_of = [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); };
  RecordBuilder<T> builder(cls->fields);
  T::reflect(builder);
  BehaviourRegistry::instance().add(*cls);
  return *cls;
}
}  // namespace detail

}  // namespace bt

// Inside a behaviour class: declares its field table.
#define BT_STATE_BEHAVIOUR(Type)                                                          \
 public:                                                                                  \
  static const ::bt::BehaviourClass& static_behaviour();                                  \
  const ::bt::BehaviourClass& behaviour_class() const override { return static_behaviour(); } \
  static void reflect(::bt::RecordBuilder<Type>& r);                                      \
                                                                                          \
 private:

// In the class's .cpp file, in the class's namespace.
#define BT_REGISTER_STATE_BEHAVIOUR(Type)                                                     \
  const ::bt::BehaviourClass& Type::static_behaviour() {                                      \
    static const ::bt::BehaviourClass& cls = ::bt::detail::register_behaviour<Type>(#Type);   \
    return cls;                                                                               \
  }                                                                                           \
  [[maybe_unused]] static const ::bt::BehaviourClass& bt_registered_behaviour_##Type = Type::static_behaviour();
