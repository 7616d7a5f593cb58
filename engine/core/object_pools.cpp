/*
 * Makes each slab pool on the first request for its class or size, and hands them all to
 * SlabPool::retire at the end.
 */
#include "engine/core/object_pools.h"

namespace bt {

ObjectPools::~ObjectPools() {
  for (auto& [type, pool] : by_type_) SlabPool::retire(pool);
  for (SlabPool* pool : by_size_) SlabPool::retire(pool);
}

SlabPool& ObjectPools::of_type(const std::type_info& type, std::size_t size) {
  SlabPool*& pool = by_type_[std::type_index(type)];
  if (!pool) pool = new SlabPool(size);
  return *pool;
}

SlabPool* ObjectPools::of_size(std::size_t size) {
  if (size > kLargestSizeClass) return nullptr;
  // Rounds up to whole header units; the quotient is also the index into by_size_.
  std::size_t size_class = (size + SlabPool::kHeader - 1) / SlabPool::kHeader;
  if (size_class >= by_size_.size()) by_size_.resize(size_class + 1, nullptr);
  SlabPool*& pool = by_size_[size_class];
  if (!pool) pool = new SlabPool(size_class * SlabPool::kHeader);
  return pool;
}

}  // namespace bt
