/*
 * Hands out blocks that sit just past a header recording where each came from, so release needs
 * only the pointer. A pool serves freed slots first, then the rest of its newest chunk, then a new
 * chunk. The count of slots in use decides when a retired pool deletes itself.
 */
#include "engine/core/slab_pool.h"

#include <algorithm>
#include <new>

namespace bt {

namespace {
struct BlockHeader {
  SlabPool* pool;  // null: the block came from the heap
};
static_assert(sizeof(BlockHeader) <= SlabPool::kHeader);

constexpr std::size_t kLargestChunkBytes = 256 * 1024;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
}  // namespace

// With a 16-byte header, a block size of 40 gives slots of 16 + 48 = 64 bytes; a block size of 0
// counts as 1.
SlabPool::SlabPool(std::size_t block_size)
    : slot_size_(kHeader + round_up(std::max<std::size_t>(block_size, 1), kHeader)), block_size_(block_size) {}

void* SlabPool::allocate(SlabPool* pool, std::size_t size) {
  void* slot;
  if (pool && kPoolsReuseMemory && size <= pool->block_size_) {
    slot = pool->take_slot();
  } else {
    slot = ::operator new(kHeader + size);
    pool = nullptr;
  }
  ::new (slot) BlockHeader{pool};
  return static_cast<std::byte*>(slot) + kHeader;
}

void SlabPool::release(void* block) noexcept {
  if (!block) return;
  void* slot = static_cast<std::byte*>(block) - kHeader;
  SlabPool* pool = static_cast<BlockHeader*>(slot)->pool;
  if (!pool) {
    ::operator delete(slot);
    return;
  }
  pool->give_back(slot);
  if (pool->retired_ && pool->in_use_ == 0) delete pool;
}

void SlabPool::retire(SlabPool* pool) noexcept {
  if (!pool) return;
  pool->retired_ = true;
  if (pool->in_use_ == 0) delete pool;
}

void* SlabPool::take_slot() {
  ++in_use_;
  if (free_slots_) {
    FreeSlot* slot = free_slots_;
    free_slots_ = slot->next;
    return slot;
  }
  if (next_ == end_) {
    std::size_t slots = next_chunk_slots_;
    chunks_.push_back(std::make_unique<std::byte[]>(slots * slot_size_));
    next_ = chunks_.back().get();
    end_ = next_ + slots * slot_size_;
    // Doubles up to 256 KiB a chunk: 64-byte slots stop at 4096. The outer max keeps the count
    // from shrinking when slots are large.
    next_chunk_slots_ = std::max<std::size_t>(slots, std::min(2 * slots, kLargestChunkBytes / slot_size_));
  }
  void* slot = next_;
  next_ += slot_size_;
  return slot;
}

void SlabPool::give_back(void* slot) noexcept {
  --in_use_;
  // The link overwrites the block's header, which allocate writes anew when the slot is reused.
  free_slots_ = ::new (slot) FreeSlot{free_slots_};
}

}  // namespace bt
