#pragma once
// A small number for each type that asks for one, the same for the whole run: what tables of
// per-type values (a World's systems and class-wide values) are indexed by, so that a look-up
// is an index instead of hashing the type's name.

#include <cstddef>
#include <vector>

namespace bt {

std::size_t next_type_slot();

template <class T>
std::size_t type_slot() {
  static const std::size_t slot = next_type_slot();
  return slot;
}

// One pointer per type, by its slot: null for a type none was put for.
template <class P>
class TypeSlotTable {
 public:
  template <class T>
  P* find() const {
    const std::size_t slot = type_slot<T>();
    return slot < items_.size() ? items_[slot] : nullptr;
  }
  template <class T>
  void put(P* item) {
    const std::size_t slot = type_slot<T>();
    if (slot >= items_.size()) items_.resize(slot + 1, nullptr);
    items_[slot] = item;
  }
  void clear() { items_.clear(); }

 private:
  std::vector<P*> items_;
};

}  // namespace bt
