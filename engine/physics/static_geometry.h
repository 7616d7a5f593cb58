#pragma once
// World-space triangles of the level's static colliders, for whoever needs the shape of the
// level as a surface (the navigation mesh is built from it). Three indices per triangle;
// winding does not matter.

#include <vector>

#include "engine/core/math.h"

namespace bt {

struct StaticGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  int triangle_count() const { return static_cast<int>(indices.size() / 3); }
  void add_triangle(Vec3 a, Vec3 b, Vec3 c);
  // A box of the given centre, half sizes and rotation: twelve triangles.
  void add_box(Vec3 centre, Vec3 half_extents, Quat rotation = {});
  // A coarse sphere (octahedron split once: 32 triangles).
  void add_sphere(Vec3 centre, float radius);
  // A coarse capsule: two coarse spheres joined by an eight-sided tube along `axis`.
  void add_capsule(Vec3 centre, float radius, float height, Vec3 axis);
  void append(const StaticGeometry& other);
};

}  // namespace bt
