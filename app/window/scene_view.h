#pragma once
// What the window draws of the 3D scene, worked out without any graphics calls: the active
// camera's matrices, and one draw item per visible shape, in world space, with its colour.
//
// Objects draw their renderers' meshes (and sprites, as boards) where they have them, and
// their colliders' shapes (boxes, spheres, capsules, mesh boxes and triangles) where they have
// none. Trigger colliders are zones, not things, and are not drawn.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_settings.h"

namespace bt {
class Camera;
class World;
struct MeshData;
}  // namespace bt

namespace bt::window {

// Column-major, as OpenGL takes it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  static Mat4 translation(Vec3 t);
  static Mat4 rotation(Quat q);
  static Mat4 scaling(Vec3 s);
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) { return translation(t) * rotation(q) * scaling(s); }
  Vec3 transform_point(Vec3 p) const;  // with the perspective divide
};

// The camera as OpenGL needs it. The engine looks down +z with y up; OpenGL's eye space looks
// down -z, so the view matrix mirrors z.
struct CameraView {
  Mat4 view, projection;
  Vec3 position;
  Quat rotation;
  float tan_half_fov = 0;  // perspective cameras
  bool orthographic = false;
  float orthographic_size = 5;
  float aspect = 16.0f / 9;
  float near_clip = 0.3f, far_clip = 1000;
};
CameraView camera_view(const Camera& camera, float aspect);

// The world ray through a screen point (pixels, origin top left) of a screen `size` wide and
// high: where a tap there points.
struct Ray {
  Vec3 origin, direction;
};
Ray screen_ray(const CameraView& view, Vec2 screen_point, Vec2 size);

struct DrawItem {
  enum class Shape { Box, Sphere, Cylinder, Mesh };
  Shape shape = Shape::Box;
  Mat4 model;  // unit shape (cube and sphere of size 1, cylinder of height 1 along y) to world
  Color colour;
  std::shared_ptr<const MeshData> mesh;  // Mesh: its triangles, in the model's frame
};

struct SceneLight {
  Vec3 direction{0.3f, -1, 0.4f};  // where the light travels
  Color colour{1, 1, 1, 1};
  float intensity = 1;
};

struct SceneView {
  std::optional<CameraView> camera;  // none: no camera shows on the screen
  std::vector<DrawItem> items;
  SceneLight light;
  RenderSettings settings;  // fog and ambient light, as the screen's camera drew with them
};

SceneView collect_scene(World& world, float aspect);

// The colour the window gives a material name, or an object without one (track, wheels and
// each train of its own colour); stable from run to run.
Color colour_for_name(std::string_view name);

}  // namespace bt::window
