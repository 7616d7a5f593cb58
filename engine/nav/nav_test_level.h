#pragma once
// Small levels for the navigation tests.

#include "engine/nav/nav_mesh.h"

namespace bt::test {

// A 40 × 40 floor with its top at y = 0, and a wall 1 thick and 2 high along z from -8 to 8
// at x = 0: from (-10, 0, 0) to (10, 0, 0) the way leads round one of its ends.
inline StaticGeometry floor_with_wall() {
  StaticGeometry g;
  g.add_box({0, -0.5f, 0}, {20, 0.5f, 20});
  g.add_box({0, 1, 0}, {0.5f, 1, 8});
  return g;
}

}  // namespace bt::test
