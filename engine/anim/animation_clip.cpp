/*
 * Evaluates the curves of a clip and maps elapsed time onto the clip. compute_slopes() has to run
 * once the keys are in place, since a smooth curve that is not a rotation reads its slopes in
 * sample(). The caller supplies room for `width` floats.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace bt {

bool ClipCurve::is_flag() const {
  return property == ClipProperty::Active || property == ClipProperty::Enabled ||
         (property == ClipProperty::Field && field_is_bool);
}

void ClipCurve::compute_slopes() {
  const std::size_t n = times.size();
  // Everything starts flat, so the end keys, and a curve of one or two keys, keep zero slopes.
  slopes.assign(n * width, 0.0f);
  // Monotone slopes (harmonic mean of the neighbouring secants): flat at the ends and where the
  // curve turns, so a key is never overshot — a camera does not swing past its mark.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    for (int c = 0; c < width; ++c) {
      const float d0 = (values[i * width + c] - values[(i - 1) * width + c]) / (times[i] - times[i - 1]);
      const float d1 = (values[(i + 1) * width + c] - values[i * width + c]) / (times[i + 1] - times[i]);
      // Secants 1 and 3 give 2 * 3 / 4 = 1.5. Opposite signs or a zero leave the slope flat, which
      // also keeps the sum from being zero.
      if (d0 * d1 > 0) slopes[i * width + c] = 2 * d0 * d1 / (d0 + d1);
    }
  }
}

void ClipCurve::sample(float t, float* out) const {
  const std::size_t n = times.size();
  if (n == 0) return;
  auto copy_key = [&](std::size_t k) { std::copy_n(values.begin() + k * width, width, out); };
  // These two exits guarantee that key i + 1 exists below. With keys at 0, 1 and 2, t = 1 picks
  // segment 1.
  if (t <= times.front()) return copy_key(0);
  if (t >= times.back()) return copy_key(n - 1);
  // The segment [i, i + 1] holding t.
  const std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  if (interpolation == Interpolation::Constant) return copy_key(i);
  const float h = times[i + 1] - times[i];
  const float s = (t - times[i]) / h;
  const float* a = &values[i * width];
  const float* b = &values[(i + 1) * width];
  // Linear and smooth rotations both take this path; slopes are not used.
  if (property == ClipProperty::Rotation) {
    Quat q = slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, s);
    out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    return;
  }
  if (interpolation == Interpolation::Linear) {
    for (int c = 0; c < width; ++c) out[c] = a[c] + (b[c] - a[c]) * s;
    return;
  }
  // Cubic Hermite between the two keys.
  const float s2 = s * s, s3 = s2 * s;
  // Slopes are per second, hence the factor h below. Halfway, the weights are 0.5, 0.125, 0.5 and
  // -0.125.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  const float* ma = &slopes[i * width];
  const float* mb = &slopes[(i + 1) * width];
  for (int c = 0; c < width; ++c) out[c] = h00 * a[c] + h10 * h * ma[c] + h01 * b[c] + h11 * h * mb[c];
}

float AnimationClip::local_time(double elapsed) const {
  if (elapsed <= 0) return 0;
  if (!loop) return static_cast<float>(std::min<double>(elapsed, length));
  // With length 1.5, 4 s elapsed gives 1.0, and exactly 1.5 wraps to 0. The length must be above
  // 0.
  return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
}

}  // namespace bt
