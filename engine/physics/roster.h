#pragma once
// Internal to the physics module: the registered colliders, bodies or joints in the order they
// came, which is the order Bullet gets them in (and so part of what makes a run repeat).
//
// Each member knows its slot. Taking one out leaves a hole there; tidy() closes the holes in
// one pass, keeping the order. Removing many members therefore costs one pass, not a search of
// the list per removal.

#include <cstdint>
#include <vector>

namespace bt::physics_detail {

template <class T>
class Roster {
 public:
  // Slot of member `item`: where its state keeps its place in the list.
  using SlotOf = std::uint32_t& (*)(T&);

  explicit Roster(SlotOf slot_of) : slot_of_(slot_of) {}

  void add(T& item) {
    slot_of_(item) = static_cast<std::uint32_t>(items_.size());
    items_.push_back(&item);
  }
  void remove(T& item) {
    items_[slot_of_(item)] = nullptr;
    holes_ = true;
  }
  // Closes the holes; after it, every entry is a member.
  void tidy() {
    if (!holes_) return;
    std::erase(items_, nullptr);
    renumber();
    holes_ = false;
  }
  // The entries, holes included until the next tidy().
  std::vector<T*>& items() { return items_; }
  const std::vector<T*>& items() const { return items_; }
  // After reordering items() (holes closed): the slots follow.
  void renumber() {
    for (std::size_t i = 0; i < items_.size(); ++i) slot_of_(*items_[i]) = static_cast<std::uint32_t>(i);
  }

 private:
  SlotOf slot_of_;
  std::vector<T*> items_;
  bool holes_ = false;
};

}  // namespace bt::physics_detail
