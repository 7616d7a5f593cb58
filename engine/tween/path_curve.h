#pragma once
// The geometry of a path tween: a line or a centripetal Catmull-Rom curve through a list of
// nodes, optionally closed, measured by arc length so that a tween can move along it at an
// even speed. Units are world units (or the parent's units for local paths).

#include <vector>

#include "engine/core/math.h"

namespace bt {

enum class PathType {
  Linear,  // straight segments between the nodes
  Curved,  // centripetal Catmull-Rom: passes through every node, no cusps or loops
};

class PathCurve {
 public:
  PathCurve() = default;
  // Consecutive equal nodes are the caller's business (they make zero-length segments).
  // A closed path has one more segment, from the last node back to the first.
  PathCurve(std::vector<Vec3> nodes, PathType type, bool closed);

  int node_count() const { return static_cast<int>(nodes_.size()); }
  int segment_count() const { return static_cast<int>(segments_.size()); }
  const Vec3& node(int i) const { return nodes_[i]; }
  bool closed() const { return closed_; }
  PathType type() const { return type_; }

  // Arc length of the whole path, closing segment included.
  float length() const { return length_; }
  // Arc length from node 0 to node i; node_count() gives the end of a closed path.
  float node_distance(int i) const;

  // The point at an arc length from node 0: clamped to [0, length] on an open path and
  // wrapped on a closed one. At a node's distance it is that node exactly.
  Vec3 point_at(float distance) const;

  // The curve itself: segment k from node k to node k + 1 (the last one wraps when closed),
  // at curve parameter u in [0, 1]. Not even in speed; point_at is.
  Vec3 evaluate(int segment, float u) const;

 private:
  static constexpr int kSamples = 24;  // arc-length samples per curved segment
  struct Segment {
    float start = 0;   // arc length at its first node
    float length = 0;
    std::vector<float> samples;  // curved only: arc length at u = j / kSamples, j = 0..kSamples
  };
  Vec3 control(int i) const;  // node i, with the ends extended on an open path
  float u_at(const Segment& s, float local) const;

  std::vector<Vec3> nodes_;
  std::vector<Segment> segments_;
  PathType type_ = PathType::Linear;
  bool closed_ = false;
  float length_ = 0;
};

}  // namespace bt
