#pragma once
// The slab pools of one World: one per component class, one for scene objects, and size
// classes for routine frames and routine states. The World owns it; everything made in it is
// released before the World goes (see SlabPool::retire for what is not).

#include <cstddef>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/slab_pool.h"

namespace bt {

class ObjectPools {
 public:
  // Blocks above this size come from the heap: they are rare and would waste a chunk.
  static constexpr std::size_t kLargestSizeClass = 4096;

  ObjectPools() = default;
  ~ObjectPools();
  ObjectPools(const ObjectPools&) = delete;
  ObjectPools& operator=(const ObjectPools&) = delete;

  // The pool of one class, so that its instances lie together.
  SlabPool& of_type(const std::type_info& type, std::size_t size);
  // A pool of blocks of at least `size` bytes, shared by everything of about that size; null
  // above kLargestSizeClass.
  SlabPool* of_size(std::size_t size);

 private:
  std::unordered_map<std::type_index, SlabPool*> by_type_;
  std::vector<SlabPool*> by_size_;  // by size in header units, rounded up
};

// A base for classes made in a World's pools: `new (pool) T(...)` makes one there, a plain
// `new T(...)` on the heap, and `delete` returns either to where it came from.
struct PoolAllocated {
  static void* operator new(std::size_t size) { return SlabPool::allocate(nullptr, size); }
  static void* operator new(std::size_t size, SlabPool& pool) { return SlabPool::allocate(&pool, size); }
  static void operator delete(void* block) noexcept { SlabPool::release(block); }
  static void operator delete(void* block, SlabPool&) noexcept { SlabPool::release(block); }
};

// An allocator for std::allocate_shared that draws from a World's size classes.
template <class T>
struct PoolAllocator {
  using value_type = T;
  ObjectPools* pools;
  explicit PoolAllocator(ObjectPools& p) : pools(&p) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& o) : pools(o.pools) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= SlabPool::kHeader);
    std::size_t size = n * sizeof(T);
    return static_cast<T*>(SlabPool::allocate(pools->of_size(size), size));
  }
  void deallocate(T* p, std::size_t) noexcept { SlabPool::release(p); }
  template <class U>
  bool operator==(const PoolAllocator<U>& o) const { return pools == o.pools; }
};

}  // namespace bt
