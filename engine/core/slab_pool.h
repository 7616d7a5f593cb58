#pragma once
// Fixed-size slots carved from chunks that never move: what a World's components, objects and
// routine frames are made in, so that things made one after another lie one after another in
// memory and the frame loop walks them in order instead of jumping about the heap.
//
// Every block, pooled or not, starts with a small header naming the pool it came from (none
// for a block from the heap), so that one `release` frees both kinds.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/address_sanitizer.h"

namespace bt {

// Under AddressSanitizer every block comes from the heap and goes back to it when freed.
inline constexpr bool kPoolsReuseMemory = !kUnderAddressSanitizer;

class SlabPool {
 public:
  // Room the header takes in front of a block; blocks stay aligned to it.
  static constexpr std::size_t kHeader = alignof(std::max_align_t);

  explicit SlabPool(std::size_t block_size);
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  // A block of at least `size` bytes (size must fit the pool's block size); with no pool, from
  // the heap.
  static void* allocate(SlabPool* pool, std::size_t size);
  static void release(void* block) noexcept;

  // The owner lets go of the pool. A pool with blocks still in use outlives its owner until
  // the last of them is released, so a late release never writes into freed memory.
  static void retire(SlabPool* pool) noexcept;

  std::size_t block_size() const { return block_size_; }
  std::size_t blocks_in_use() const { return in_use_; }

 private:
  ~SlabPool() = default;
  void* take_slot();
  void give_back(void* slot) noexcept;

  std::size_t slot_size_;   // header and block, rounded to the header's alignment
  std::size_t block_size_;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  struct FreeSlot {
    FreeSlot* next;
  };
  FreeSlot* free_slots_ = nullptr;  // a list threaded through the freed slots
  std::byte* next_ = nullptr;   // the unused rest of the newest chunk
  std::byte* end_ = nullptr;
  std::size_t next_chunk_slots_ = 16;  // chunks grow, so a small World stays small
  std::size_t in_use_ = 0;
  bool retired_ = false;
};

}  // namespace bt
