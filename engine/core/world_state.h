#pragma once
// Class-wide values and kept managers, owned by one World.
//
// What a game would keep in a class's static fields lives here instead, so that two Worlds in
// one process never share it and a new World (every test) starts from the defaults without
// resets. Both kinds survive scene loads and die with their World.
//
// Values: any default-constructible struct, created on first use.
//
//   // drive_wheel.h
//   class Drive_Wheel : public bt::Component {
//    public:
//     struct Shared {               // one per World, for every wheel
//       float TrainVelocity = 0;
//     };
//     static Shared& shared(bt::World& w) { return w.state<Shared>(); }
//   };
//   Drive_Wheel::shared(world()).TrainVelocity = 3;
//
// Kept managers: one component per class that outlives scene loads (an ad manager, an exit
// panel). The first instance to claim its class keeps the slot and its root object becomes
// persistent; a later one (the same scene opened again) is refused and should remove itself.
//
//   void AdsManager::awake() {
//     if (!world().keep_across_loads(*this)) world().destroy(object());
//   }
//   AdsManager* ads = world.kept<AdsManager>();   // null until one claimed the slot

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_slot.h"

namespace bt {

class Component;

class WorldState {
 public:
  WorldState() = default;
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;
  ~WorldState() { clear(); }

  // The World's value of type T, default-constructed on first use.
  template <class T>
  T& get();
  // The value if it has been created, else null.
  template <class T>
  T* find() const;

  // Claims the kept slot of the component's class. True when the component holds it (it
  // already did, or the slot was empty or its holder destroyed); its root object then
  // survives scene loads. False when another live instance holds it.
  bool keep(Component& component);
  // The kept instance of exactly class T, or null.
  template <class T>
  T* kept() const;

  // Destroys every value, newest first. The World does this when it ends.
  void clear();

 private:
  Component* kept_by_type(std::type_index type) const;

  // Owned values in creation order, so that they are destroyed newest first.
  std::vector<std::shared_ptr<void>> values_;
  TypeSlotTable<void> by_type_;
  std::unordered_map<std::type_index, Ref<Component>> kept_;
};

template <class T>
T& WorldState::get() {
  if (void* kept = by_type_.find<T>()) return *static_cast<T*>(kept);
  auto value = std::make_shared<T>();
  T& ref = *value;
  values_.push_back(std::move(value));
  by_type_.put<T>(&ref);
  return ref;
}

template <class T>
T* WorldState::find() const {
  return static_cast<T*>(by_type_.find<T>());
}

template <class T>
T* WorldState::kept() const {
  return static_cast<T*>(kept_by_type(std::type_index(typeid(T))));
}

}  // namespace bt
