/*
 * Serves Bullet's heap requests from free lists, one per power-of-two size class, all guarded by
 * one mutex. allocate() writes the size class in a header just ahead of the block, and release()
 * reads it back to find the list the block joins. The lists only give blocks to later requests,
 * not to the heap, so pooled memory stays at its peak.
 */
#include "engine/physics/bullet_blocks.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>

namespace bt::physics_detail {

namespace {

// Size classes of 16 bytes up to 64 KiB, by powers of two; larger blocks go straight back.
constexpr int kClasses = 13;
constexpr std::size_t kSmallest = 16;
constexpr std::uint32_t kUnpooled = 0xffffffffu;

// Ahead of each block: its class, padded so that the block keeps the heap's alignment.
struct alignas(std::max_align_t) Header {
  std::uint32_t size_class;
};

// Lies over the first bytes of a freed block, so the lists need no memory of their own; even the
// smallest class has room for the pointer.
struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  std::atomic<std::uint64_t> allocated{0};
  std::atomic<std::uint64_t> reused{0};
};

Pool& pool() {
  static Pool* p = new Pool();  // never destroyed: Bullet may free blocks during static teardown
  return *p;
}

// 100 bytes go to class 3 (capacity 128), 65536 to the last class, 12, and 65537 to none.
std::uint32_t class_of(std::size_t size) {
  std::size_t capacity = kSmallest;
  for (std::uint32_t c = 0; c < kClasses; ++c, capacity *= 2)
    if (size <= capacity) return c;
  return kUnpooled;
}

std::size_t capacity_of(std::uint32_t size_class) { return kSmallest << size_class; }

void* allocate(std::size_t size) {
  Pool& p = pool();
  std::uint32_t c = kRecyclesBulletBlocks ? class_of(size) : kUnpooled;
  if (c != kUnpooled) {
    std::lock_guard lock(p.mutex);
    if (FreeBlock* b = p.free[c]) {
      p.free[c] = b->next;
      p.reused.fetch_add(1, std::memory_order_relaxed);
      return b;
    }
  }
  // A pooled block gets the whole capacity of its class, since it may next serve a larger request
  // of that class. The lock is already released here, so the heap call holds up no other thread.
  std::size_t bytes = sizeof(Header) + (c == kUnpooled ? size : capacity_of(c));
  auto* h = static_cast<Header*>(::operator new(bytes));
  h->size_class = c;
  p.allocated.fetch_add(1, std::memory_order_relaxed);
  return h + 1;
}

void release(void* block) {
  if (!block) return;
  Header* h = static_cast<Header*>(block) - 1;
  if (h->size_class == kUnpooled) {
    ::operator delete(h);
    return;
  }
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[h->size_class];
  p.free[h->size_class] = b;
}

}  // namespace

void install_bullet_blocks() {
  static const bool installed = (btAlignedAllocSetCustom(allocate, release), true);
  (void)installed;
}

std::uint64_t bullet_blocks_allocated() { return pool().allocated.load(std::memory_order_relaxed); }
std::uint64_t bullet_blocks_reused() { return pool().reused.load(std::memory_order_relaxed); }

}  // namespace bt::physics_detail
