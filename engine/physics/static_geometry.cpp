/*
 * Turns boxes, spheres and capsules into triangles, kept in one list of vertices and one of
 * indices that grow with every call. Indices count from the start of the whole list, so each
 * addition takes the vertex count before pushing its own corners and offsets by it. Spheres and
 * the tube of a capsule go through add_triangle, which gives each triangle three vertices of its
 * own; a box shares its eight corners among its faces.
 */
#include "engine/physics/static_geometry.h"

#include <array>

namespace bt {

void StaticGeometry::add_triangle(Vec3 a, Vec3 b, Vec3 c) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void StaticGeometry::add_box(Vec3 centre, Vec3 h, Quat rotation) {
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is (+x, -y, +z). The
    // face table below relies on this numbering.
    Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(centre + rotation * corner);
  }
  static constexpr std::array<int, 36> faces = {0, 2, 1, 1, 2, 3,  4, 5, 6, 5, 7, 6,  0, 1, 4, 1, 5, 4,
                                                2, 6, 3, 3, 6, 7,  0, 4, 2, 2, 4, 6,  1, 3, 5, 3, 7, 5};
  for (int f : faces) indices.push_back(base + f);
}

void StaticGeometry::add_sphere(Vec3 c, float r) {
  // Octahedron split once: each face becomes four, with the new corners pushed out to r.
  const std::array<Vec3, 6> p = {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                 Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}};
  const std::array<std::array<int, 3>, 8> f = {{{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                                {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}}};
  for (const auto& t : f) {
    Vec3 a = p[t[0]], b = p[t[1]], d = p[t[2]];
    Vec3 ab = (a + b).normalized(), bd = (b + d).normalized(), da = (d + a).normalized();
    auto at = [&](Vec3 v) { return c + v * r; };
    add_triangle(at(a), at(ab), at(da));
    add_triangle(at(ab), at(b), at(bd));
    add_triangle(at(da), at(bd), at(d));
    add_triangle(at(ab), at(bd), at(da));
  }
}

void StaticGeometry::add_capsule(Vec3 c, float r, float height, Vec3 axis) {
  Vec3 n = axis.normalized();
  // The height includes both round ends: height 2 with radius 0.5 puts the sphere centres 0.5
  // either side of the middle. When the height is no more than the diameter, both spheres fall on
  // the centre and no tube is made.
  float half = std::max(0.0f, height * 0.5f - r);
  Vec3 top = c + n * half, bottom = c - n * half;
  add_sphere(top, r);
  add_sphere(bottom, r);
  if (half <= 0) return;
  // The cross product with up shrinks to nothing as the axis nears vertical, so a steep axis is
  // crossed with right instead.
  Vec3 u = std::fabs(n.y) < 0.9f ? cross(n, Vec3::up()).normalized() : cross(n, Vec3::right()).normalized();
  Vec3 v = cross(n, u);
  constexpr int kSides = 8;
  for (int i = 0; i < kSides; ++i) {
    float a0 = 2 * kPi * i / kSides, a1 = 2 * kPi * (i + 1) / kSides;
    Vec3 d0 = (u * std::cos(a0) + v * std::sin(a0)) * r, d1 = (u * std::cos(a1) + v * std::sin(a1)) * r;
    add_triangle(bottom + d0, bottom + d1, top + d1);
    add_triangle(bottom + d0, top + d1, top + d0);
  }
}

void StaticGeometry::append(const StaticGeometry& other) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (int i : other.indices) indices.push_back(base + i);
}

}  // namespace bt
