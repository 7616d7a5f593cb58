#pragma once
// Comparisons of vectors, rotations and poses for tests, with messages that show both values:
//
//   EXPECT_TRUE(bt::testing::near(t.position(), {1, 2, 3}));
//   EXPECT_TRUE(bt::testing::near(t.rotation(), Quat::euler(0, 90, 0), 0.5f));  // degrees
//   EXPECT_TRUE(bt::testing::pose_near(t, {0, 1, 0}, Quat::identity()));
//
// Failures point at the test's own line, unlike a helper that runs EXPECT_NEAR inside.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace bt {

// How gtest prints the engine's values in any assertion.
inline void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vec3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Quat q, std::ostream* os) {
  Vec3 e = q.euler_angles();
  *os << "euler(" << e.x << ", " << e.y << ", " << e.z << ")";
}

namespace testing {

template <class V>
std::string printed(const V& v) {
  return ::testing::PrintToString(v);
}

// Every component within `tolerance`.
inline ::testing::AssertionResult near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << printed(actual) << " is not within " << tolerance << " of "
                                       << printed(expected);
}

inline ::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << printed(actual) << " is not within " << tolerance << " of "
                                       << printed(expected);
}

// Rotations: the angle between them, in degrees (q and -q are the same rotation).
inline ::testing::AssertionResult near(Quat actual, Quat expected, float degrees = 0.1f) {
  float angle = angle_between(actual, expected);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << printed(actual) << " is " << angle << " degrees from " << printed(expected)
                                       << " (allowed " << degrees << ")";
}

// A transform's world position and rotation.
inline ::testing::AssertionResult pose_near(const Transform& t, Vec3 position, Quat rotation,
                                            float tolerance = 1e-3f, float degrees = 0.1f) {
  auto p = near(t.position(), position, tolerance);
  auto r = near(t.rotation(), rotation, degrees);
  if (p && r) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  if (!p) failure << "position " << p.message();
  if (!p && !r) failure << "; ";
  if (!r) failure << "rotation " << r.message();
  return failure;
}

}  // namespace testing
}  // namespace bt
