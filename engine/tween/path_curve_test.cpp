// Path geometry: lengths, exact nodes, even spacing, closing and wrapping.
#include "engine/tween/path_curve.h"

#include <gtest/gtest.h>

#include "engine/core/testing/near.h"

namespace bt {
namespace {

const std::vector<Vec3> kCorner = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

TEST(PathCurve, LinearLengthsAndPoints) {
  PathCurve open(kCorner, PathType::Linear, false);
  EXPECT_FLOAT_EQ(open.length(), 20);
  EXPECT_FLOAT_EQ(open.node_distance(1), 10);
  EXPECT_TRUE(bt::testing::near(open.point_at(15), {10, 0, 5}, 1e-4f));
  EXPECT_TRUE(bt::testing::near(open.point_at(-3), {0, 0, 0}, 1e-4f));   // clamped at the ends
  EXPECT_TRUE(bt::testing::near(open.point_at(25), {10, 0, 10}, 1e-4f));

  PathCurve closed(kCorner, PathType::Linear, true);
  EXPECT_NEAR(closed.length(), 20 + std::sqrt(200.0f), 1e-4);
  EXPECT_FLOAT_EQ(closed.node_distance(3), closed.length());  // end of the closing segment
  EXPECT_TRUE(bt::testing::near(closed.point_at(closed.length() + 5), {5, 0, 0}, 1e-4f));  // wraps
}

TEST(PathCurve, CurvedPassesThroughEveryNodeAndBulgesBetween) {
  PathCurve c(kCorner, PathType::Curved, false);
  for (int i = 0; i < c.node_count(); ++i) EXPECT_TRUE(bt::testing::near(c.point_at(c.node_distance(i)), kCorner[i], 1e-5f));
  // The corner is rounded: halfway along the second segment the curve lies outside the chord.
  Vec3 mid = c.point_at((c.node_distance(1) + c.node_distance(2)) / 2);
  EXPECT_GT(mid.x, 10.0f);
  EXPECT_GT(c.length(), 20.0f);  // longer than the polyline
}

TEST(PathCurve, CurvedPointsAreEvenlySpacedByArcLength) {
  PathCurve c({{0, 0, 0}, {3, 0, 8}, {12, 0, 9}, {14, 0, 0}}, PathType::Curved, false);
  const int n = 200;
  float step = c.length() / n, lo = 1e9f, hi = 0;
  for (int i = 0; i < n; ++i) {
    float d = distance(c.point_at(i * step), c.point_at((i + 1) * step));
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  EXPECT_NEAR(lo / step, 1.0f, 0.02f);
  EXPECT_NEAR(hi / step, 1.0f, 0.02f);
}

TEST(PathCurve, CentripetalCurveMakesNoLoopAtCloseNodes) {
  // Uniform Catmull-Rom overshoots and loops here; the centripetal curve stays within the hull.
  PathCurve c({{0, 0, 0}, {10, 0, 0}, {10.2f, 0, 0.1f}, {20, 0, 0}}, PathType::Curved, false);
  for (int i = 0; i <= 100; ++i) {
    Vec3 p = c.point_at(c.length() * i / 100);
    EXPECT_GE(p.x, -0.01f);
    EXPECT_LE(p.x, 20.01f);
    EXPECT_LE(std::fabs(p.z), 1.0f);
  }
}

TEST(PathCurve, DegenerateLists) {
  PathCurve one({{1, 2, 3}}, PathType::Curved, true);
  EXPECT_EQ(one.length(), 0);
  EXPECT_TRUE(bt::testing::near(one.point_at(5), {1, 2, 3}, 1e-4f));
  PathCurve two({{0, 0, 0}, {0, 0, 4}}, PathType::Curved, false);
  EXPECT_NEAR(two.length(), 4, 1e-4);
  EXPECT_TRUE(bt::testing::near(two.point_at(1), {0, 0, 1}, 1e-3f));  // two nodes: a straight line
}

}  // namespace
}  // namespace bt
