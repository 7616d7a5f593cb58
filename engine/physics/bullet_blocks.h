#pragma once
// Internal to the physics module: where Bullet's own heap blocks come from.
//
// A running scene makes and ends contact pairs all the time (a wheel rolling onto the next
// track piece gets a pair, its child algorithms and their arrays, and loses them a few steps
// later). Bullet asks for those blocks anew each time; here they are kept by size class when
// freed and handed out again, so that a scene in steady state asks the heap for nothing.
// Blocks are taken from the heap with operator new, so counting allocations still sees every
// block the process really allocates.

#include <cstddef>
#include <cstdint>

#include "engine/core/address_sanitizer.h"

namespace bt::physics_detail {

// Under AddressSanitizer every block goes back to the heap when Bullet frees it: a recycled
// block would hide a use after free from the sanitizer.
inline constexpr bool kRecyclesBulletBlocks = !kUnderAddressSanitizer;

// Routes Bullet's allocations through the recycler; idempotent. It must run before Bullet
// allocates anything, since a block must go back to the allocator it came from.
void install_bullet_blocks();

// Blocks taken from the heap so far, and those handed out again from the free lists.
std::uint64_t bullet_blocks_allocated();
std::uint64_t bullet_blocks_reused();

}  // namespace bt::physics_detail
