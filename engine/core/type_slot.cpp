/*
 * Hands out slot numbers from zero upward, a different one each call.
 */
#include "engine/core/type_slot.h"

#include <atomic>

namespace bt {

std::size_t next_type_slot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace bt
