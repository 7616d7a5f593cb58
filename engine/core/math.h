/*
 * Supplies the small value types and inline arithmetic for positions, directions, rotations and
 * colours. Vec3 carries directions, Quat turns them through its product with a vector, and Euler
 * angles enter through Quat::euler and leave through euler_angles. Trigonometry runs in radians
 * inside and is converted by kDeg2Rad and kRad2Deg at the edges. The Quat functions that rotate or
 * invert expect unit length.
 */
#pragma once
// Vectors, quaternions and colours in the engine's convention: y up, z forward, x right,
// angles in degrees at every public surface, single precision like the game's numbers.

#include <algorithm>
#include <cmath>
#include <ostream>

namespace bt {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Clamping t keeps the result between the ends: from 0 to 10 with t = 1.5 this gives 10, while
// lerp_unclamped gives 15.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
// Moves current toward target by at most max_delta, never overshooting.
inline float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}
// Wraps an angle in degrees into [0, 360).
inline float wrap_degrees(float deg) {
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 in the next step.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in single precision;
  // this brings it to 0 and keeps the upper end excluded.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }

  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vec3&) const = default;
  // Any index other than 0 or 1 selects z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float sqr_magnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqr_magnitude()); }
  Vec3 normalized() const {
    float m = magnitude();
    // A vector no longer than 0.00001 has no usable direction and becomes the zero vector, so
    // callers can test the result for zero length.
    return m > 1e-5f ? *this / m : Vec3{};
  }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
  Vec3 d = target - current;
  float m = d.magnitude();
  // The zero test matters when max_delta is negative: the first condition is then false even at
  // the target, and the division below would be by zero.
  if (m <= max_delta || m == 0) return target;
  return current + d / m * max_delta;
}
// Unsigned angle between two directions, in degrees.
inline float angle_between(Vec3 a, Vec3 b) {
  // One square root over the product of both squared lengths replaces two. If either vector is
  // zero there is no angle, and the result is 0.
  float d = std::sqrt(a.sqr_magnitude() * b.sqr_magnitude());
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
  return std::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}
inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }

  static Quat angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A unit quaternion holds half the angle, hence the 0.5. The axis may have any length above
    // the cutoff in normalized().
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Rotation by z, then x, then y degrees: the usual engine order for Euler angles.
  static Quat euler(float ex, float ey, float ez) {
    // The rightmost factor acts on a vector first, so changing the order of the factors changes
    // the rotation. euler_angles() depends on this same order.
    return angle_axis(ey, Vec3::up()) * angle_axis(ex, Vec3::right()) * angle_axis(ez, Vec3::forward());
  }
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
  static Quat from_to_rotation(Vec3 from, Vec3 to);

  // The combined rotation applies q first and then this one; the product is not commutative.
  Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Rotates without building a matrix, and is right only for a unit quaternion. A quarter turn
    // about y on (0, 0, 1) gives t = (1.414, 0, 0), and the sum below comes to (1, 0, 0).
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // Compares components, so q and -q count as different although they rotate alike; angle_between
  // treats them as equal.
  bool operator==(const Quat&) const = default;
  // Negating the vector part inverts the rotation only at unit length, as no division by the
  // squared length is done.
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-9f ? Quat{x / m, y / m, z / m, w / m} : Quat{};
  }
  // Euler angles in degrees, each in [0, 360), such that euler(result) == *this.
  Vec3 euler_angles() const;
};
inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees between two rotations.
inline float angle_between(Quat a, Quat b) {
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  // Just below 1 acos is very sensitive to rounding, so rotations less than about 0.16 degrees
  // apart count as equal. rotate_towards then returns its target directly.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}
Quat slerp(Quat a, Quat b, float t);
Quat rotate_towards(Quat from, Quat to, float max_degrees);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

}  // namespace bt
