#pragma once
// The most copies a pool makes when its scene starts. A count beyond it (a digit too many, or a
// hostile file) would fill memory before the first frame, so such a scene is refused.

#include <string>

#include "engine/core/load_context.h"

namespace game {

inline constexpr int kMaxPooledCopies = 1000;

// Reports, at the current place, a count of copies beyond the bound.
inline void check_pool_size(bt::LoadContext& ctx, int copies) {
  if (copies <= kMaxPooledCopies) return;
  ctx.error("a pool of " + std::to_string(copies) + " copies is more than the " +
            std::to_string(kMaxPooledCopies) + " a pool may hold");
}

}  // namespace game
