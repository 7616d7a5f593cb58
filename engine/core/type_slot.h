#pragma once
// A small number for each type that asks for one, the same for the whole run: what tables of
// per-type values (a World's systems and class-wide values) are indexed by, so that a look-up
// is an index instead of hashing the type's name.

#include <cstddef>

namespace bt {

std::size_t next_type_slot();

template <class T>
std::size_t type_slot() {
  static const std::size_t slot = next_type_slot();
  return slot;
}

}  // namespace bt
