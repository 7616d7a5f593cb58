#include "engine/tween/path_curve.h"

#include <algorithm>
#include <cmath>

namespace bt {

PathCurve::PathCurve(std::vector<Vec3> nodes, PathType type, bool closed)
    : nodes_(std::move(nodes)), type_(type), closed_(closed && nodes_.size() >= 2) {
  int n = node_count();
  int count = n < 2 ? 0 : (closed_ ? n : n - 1);
  segments_.resize(count);
  float at = 0;
  for (int k = 0; k < count; ++k) {
    Segment& s = segments_[k];
    s.start = at;
    if (type_ == PathType::Linear) {
      s.length = distance(nodes_[k], nodes_[(k + 1) % n]);
    } else {
      s.samples.resize(kSamples + 1);
      Vec3 prev = evaluate(k, 0);
      float sum = 0;
      for (int j = 1; j <= kSamples; ++j) {
        Vec3 p = evaluate(k, static_cast<float>(j) / kSamples);
        sum += distance(prev, p);
        s.samples[j] = sum;
        prev = p;
      }
      s.length = sum;
    }
    at += s.length;
  }
  length_ = at;
}

float PathCurve::node_distance(int i) const {
  if (segments_.empty() || i <= 0) return 0;
  if (i >= segment_count()) return length_;
  return segments_[i].start;
}

Vec3 PathCurve::control(int i) const {
  int n = node_count();
  if (closed_) return nodes_[((i % n) + n) % n];
  // Open ends: reflect the neighbour, so the curve leaves the end node heading at the next one.
  if (i < 0) return nodes_[0] * 2.0f - nodes_[1];
  if (i >= n) return nodes_[n - 1] * 2.0f - nodes_[n - 2];
  return nodes_[i];
}

Vec3 PathCurve::evaluate(int segment, float u) const {
  Vec3 p1 = control(segment), p2 = control(segment + 1);
  // The ends exactly, so that a tween standing at a waypoint stands on it.
  if (u <= 0) return p1;
  if (u >= 1) return p2;
  if (type_ == PathType::Linear) return lerp_unclamped(p1, p2, u);
  Vec3 p0 = control(segment - 1), p3 = control(segment + 2);
  // Centripetal parameterisation: knot intervals are the square roots of the chord lengths.
  auto interval = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(distance(a, b)), 1e-4f); };
  float t0 = 0, t1 = t0 + interval(p0, p1), t2 = t1 + interval(p1, p2), t3 = t2 + interval(p2, p3);
  float t = t1 + (t2 - t1) * u;
  // Barry and Goldman's pyramid.
  Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

float PathCurve::u_at(const Segment& s, float local) const {
  if (s.length <= 0) return 0;
  if (type_ == PathType::Linear) return local / s.length;
  // The sample interval holding `local`, then linear within it.
  auto it = std::upper_bound(s.samples.begin(), s.samples.end(), local);
  int j = std::clamp(static_cast<int>(it - s.samples.begin()) - 1, 0, kSamples - 1);
  float a = s.samples[j], b = s.samples[j + 1];
  float f = b > a ? (local - a) / (b - a) : 0;
  return (static_cast<float>(j) + std::clamp(f, 0.0f, 1.0f)) / kSamples;
}

Vec3 PathCurve::point_at(float d) const {
  if (segments_.empty()) return nodes_.empty() ? Vec3{} : nodes_[0];
  if (closed_ && length_ > 0) {
    if (d < 0 || d > length_) {
      d = std::fmod(d, length_);
      if (d < 0) d += length_;
    }
  } else {
    d = std::clamp(d, 0.0f, length_);
  }
  // The last segment whose start is at or before d.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), d,
                             [](float v, const Segment& s) { return v < s.start; });
  int k = std::max(0, static_cast<int>(it - segments_.begin()) - 1);
  const Segment& s = segments_[k];
  float local = d - s.start;
  if (local >= s.length) return evaluate(k, 1);
  return evaluate(k, u_at(s, local));
}

}  // namespace bt
