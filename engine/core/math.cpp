/*
 * Builds quaternions from directions, turns them back into Euler angles and blends between them.
 * Near-degenerate input takes a separate branch, so that no formula divides by a value close to
 * zero. rotate_towards converts its degree limit into a fraction and leaves the turning to slerp.
 */
#include "engine/core/math.h"

namespace bt {

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqr_magnitude() < 1e-12f) return {};
  Vec3 r = cross(up, f);
  if (r.sqr_magnitude() < 1e-12f) {
    // Forward parallel to up: any right vector perpendicular to forward will do.
    r = cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f);
  }
  r = r.normalized();
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // Dividing by the largest component keeps s well away from zero. A half turn about x has
    // diagonal 1, -1, -1, so s is 4 and q is (1, 0, 0, 0).
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::from_to_rotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = dot(a, b);
  if (d > 1.0f - 1e-6f) return {};
  if (d < -1.0f + 1e-6f) {
    // For opposite directions the cross product vanishes, so any perpendicular axis serves. When a
    // is itself along x, the up vector replaces right.
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqr_magnitude() < 1e-6f) axis = cross(Vec3::up(), a);
    return angle_axis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  // Normalising halves the angle: at 90 degrees c has length 1 and w is 1, which gives sine and
  // cosine of 45 degrees.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::euler_angles() const {
  // Inverse of euler(): q = qy * qx * qz. The rotation matrix's third row gives x.
  Quat q = normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  if (std::fabs(sinx) >= 0.99999f) {
    // Gimbal lock: put everything on y.
    ex = std::copysign(90.0f, sinx);
    ey = 2.0f * std::atan2(q.y, q.w) * kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinx) * kRad2Deg;
    ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
    ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
  }
  return {wrap_degrees(ex), wrap_degrees(ey), wrap_degrees(ez)};
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations are blended linearly, because sin(theta) below would be close to zero.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  float angle = angle_between(from, to);
  // Avoids dividing by zero. Otherwise 90 degrees apart with a limit of 30 gives t = 1/3.
  if (angle == 0) return to;
  return slerp(from, to, std::min(1.0f, max_degrees / angle));
}

}  // namespace bt
