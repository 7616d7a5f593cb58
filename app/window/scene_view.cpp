/*
 * Flattens the live world into a list of coloured shapes that a renderer can draw in order of the
 * list. The collecting function chooses a camera, settings and a light, then walks the objects and
 * gives each visible renderer, or each solid collider where there is no renderer, a model matrix
 * that carries a unit shape into world space. The matrix helpers assume column vectors, so
 * products read from right to left. The projection and the screen ray are inverses of each other
 * and must keep the same aspect, field of view and axis conventions, or taps would miss what is
 * drawn under them.
 */
#include "app/window/scene_view.h"

#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_data.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace bt::window {

// The right-hand factor acts on a point first: translation * rotation * scaling scales, then
// turns, then moves. Swapping factors changes the result.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  Mat4 r;
  // The columns of a rotation matrix are the turned axes, so rotating the three unit vectors gives
  // the whole matrix. The last row and column keep their identity values.
  Vec3 axes[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
  for (int col = 0; col < 3; ++col) {
    r.at(0, col) = axes[col].x;
    r.at(1, col) = axes[col].y;
    r.at(2, col) = axes[col].z;
  }
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Vec3 Mat4::transform_point(Vec3 p) const {
  float v[4] = {p.x, p.y, p.z, 1};
  float out[4];
  for (int row = 0; row < 4; ++row) out[row] = at(row, 0) * v[0] + at(row, 1) * v[1] + at(row, 2) * v[2] + at(row, 3) * v[3];
  // In a perspective view w is the distance ahead of the eye, which is 0 for a point level with
  // it. Dividing by 1 there avoids infinities; a point behind has a negative w and is still
  // divided by it.
  float w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

CameraView camera_view(const Camera& camera, float aspect) {
  CameraView v;
  const Transform& t = camera.object().transform();
  v.position = t.position();
  v.rotation = t.rotation();
  v.aspect = aspect;
  // The near plane is at least 0.001 and the far plane lies at least 0.1% beyond it, because both
  // projections below divide by f - n.
  v.near_clip = std::max(1e-3f, camera.near_clip_plane);
  v.far_clip = std::max(v.near_clip * 1.001f, camera.far_clip_plane);
  v.orthographic = camera.orthographic;
  v.orthographic_size = camera.orthographic_size;
  // The clamp keeps the half angle between 0.5 and 89.5 degrees, short of 90, where the tangent
  // has no finite value. A field of view of 60 gives tan 30, about 0.577.
  v.tan_half_fov = std::tan(std::clamp(camera.field_of_view, 1.0f, 179.0f) * 0.5f * kDeg2Rad);

  // The inverse of the camera's pose, read from the right: move the eye to the origin, undo its
  // turn, then mirror z. A point 10 units straight ahead ends at z = -10.
  v.view = Mat4::scaling({1, 1, -1}) * Mat4::rotation(v.rotation.inverse()) * Mat4::translation(-v.position);

  Mat4 p;
  float n = v.near_clip, f = v.far_clip;
  if (v.orthographic) {
    // The size is half the height of the view: a point that far above the centre lands on y = 1.
    float h = v.orthographic_size, w = h * aspect;
    p.at(0, 0) = 1 / w;
    p.at(1, 1) = 1 / h;
    // These two terms send eye z = -n to -1 and z = -f to 1, without any divide by distance.
    p.at(2, 2) = -2 / (f - n);
    p.at(2, 3) = -(f + n) / (f - n);
  } else {
    p.at(0, 0) = 1 / (v.tan_half_fov * aspect);
    p.at(1, 1) = 1 / v.tan_half_fov;
    p.at(2, 2) = -(f + n) / (f - n);
    p.at(2, 3) = -2 * f * n / (f - n);
    // Puts -z, the distance ahead, into w for the perspective divide. A new matrix is the
    // identity, so the 1 in the last corner must be cleared as well.
    p.at(3, 2) = -1;
    p.at(3, 3) = 0;
  }
  v.projection = p;
  return v;
}

Ray screen_ray(const CameraView& v, Vec2 sp, Vec2 size) {
  // Pixels become -1 to 1 with y turned upward. On a 1280 x 720 screen (0, 0) gives (-1, 1) and
  // (640, 360) gives (0, 0). Both sides of the size must be non-zero.
  float nx = 2 * sp.x / size.x - 1, ny = 1 - 2 * sp.y / size.y;
  if (v.orthographic) {
    // Orthographic rays are parallel, so the pixel shifts the origin across the camera's plane and
    // the direction stays the same.
    Vec3 local{nx * v.orthographic_size * v.aspect, ny * v.orthographic_size, 0};
    return {v.position + v.rotation * local, v.rotation * Vec3::forward()};
  }
  // The direction is built in the engine's frame, where ahead is +z, so the mirror of the view
  // matrix has no part here.
  Vec3 local{nx * v.tan_half_fov * v.aspect, ny * v.tan_half_fov, 1};
  return {v.position, (v.rotation * local).normalized()};
}

Color colour_for_name(std::string_view name) {
  static const Color palette[] = {
      {0.85f, 0.22f, 0.2f}, {0.2f, 0.45f, 0.85f}, {0.95f, 0.75f, 0.2f}, {0.3f, 0.7f, 0.35f},
      {0.92f, 0.92f, 0.95f}, {0.62f, 0.38f, 0.78f}, {0.95f, 0.5f, 0.2f}, {0.25f, 0.75f, 0.8f},
  };
  // FNV-1a: std::hash may differ between library builds, and the look should not.
  std::uint32_t h = 2166136261u;
  // The cast gives bytes above 127 the same value whether char is signed or not. The product wraps
  // at 32 bits, as unsigned arithmetic defines.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return palette[h % (sizeof palette / sizeof palette[0])];
}

namespace {

constexpr int kTrackLayer = 26;
const Color kTrackColour{0.55f, 0.56f, 0.6f};
const Color kWheelColour{0.18f, 0.18f, 0.2f};

// What an object without a material looks like: the track steel, wheels dark, anything else
// in the colour of the scene-root child it belongs to (each train its own).
Color default_colour(const SceneObject& o, const Collider* c) {
  // The layer is tested first, so a sphere on the track layer is steel and not wheel-coloured. A
  // null collider, as passed for renderers, fails the cast below and falls through to the name.
  if (o.layer() == kTrackLayer) return kTrackColour;
  if (dynamic_cast<const SphereCollider*>(c)) return kWheelColour;
  // In a chain A/B/C/D the climb from D or C stops at B, the one whose parent has no parent. A and
  // B keep their own names.
  const SceneObject* owner = &o;
  while (owner->parent() && owner->parent()->parent()) owner = owner->parent();
  return colour_for_name(owner->name());
}

void add_part(std::vector<DrawItem>& out, const Mat4& object, const ShapePart& part, Color colour) {
  // The object's matrix holds position and rotation without scale; the scale goes to shape_parts
  // in collect_scene instead.
  Mat4 at = object * Mat4::translation(part.center) * Mat4::rotation(part.rotation);
  switch (part.kind) {
    case ShapePart::Kind::Box:
      out.push_back({DrawItem::Shape::Box, at * Mat4::scaling(part.half_extents * 2), colour, nullptr});
      return;
    case ShapePart::Kind::Sphere:
      out.push_back({DrawItem::Shape::Sphere, at * Mat4::scaling(Vec3::one() * (part.radius * 2)), colour, nullptr});
      return;
    case ShapePart::Kind::Capsule: {
      // The unit cylinder stands along y; turn it onto the capsule's axis.
      Quat onto = part.axis == 0 ? Quat::angle_axis(90, Vec3::forward())
                  : part.axis == 2 ? Quat::angle_axis(90, Vec3::right()) : Quat::identity();
      Mat4 axis = at * Mat4::rotation(onto);
      float d = part.radius * 2;
      // The height spans the straight part alone, and the spheres sit centred on its ends. Height
      // 2 with radius 0.5 is drawn 3 long.
      out.push_back({DrawItem::Shape::Cylinder, axis * Mat4::scaling({d, part.height, d}), colour, nullptr});
      for (float end : {-0.5f, 0.5f})
        out.push_back({DrawItem::Shape::Sphere, axis * Mat4::translation({0, end * part.height, 0}) * Mat4::scaling(Vec3::one() * d),
                       colour, nullptr});
      return;
    }
    case ShapePart::Kind::Triangles:
    case ShapePart::Kind::ConvexHull:
      // A part without a mesh adds nothing. A hull is drawn with its mesh's own triangles.
      if (part.mesh) out.push_back({DrawItem::Shape::Mesh, at * Mat4::scaling(part.mesh_scale), colour, part.mesh});
      return;
  }
}

void add_mesh(std::vector<DrawItem>& out, const Mat4& object, Vec3 scale, const MeshData& mesh,
              std::shared_ptr<const MeshData> shared, Color colour) {
  // A mesh that lists boxes is drawn as those boxes and its triangles are left out. The scale
  // stands to the left of each box's centre, so a box at y = 1 moves to y = 2 when the object is
  // scaled by 2.
  if (!mesh.boxes.empty()) {
    for (const MeshBox& b : mesh.boxes)
      out.push_back({DrawItem::Shape::Box,
                     object * Mat4::scaling(scale) * Mat4::translation(b.center) * Mat4::rotation(b.rotation) * Mat4::scaling(b.size),
                     colour, nullptr});
    return;
  }
  out.push_back({DrawItem::Shape::Mesh, object * Mat4::scaling(scale), colour, std::move(shared)});
}

}  // namespace

SceneView collect_scene(World& world, float aspect) {
  SceneView view;
  auto* render = world.system<RenderSystem>();
  Camera* camera = render ? render->screen_camera() : nullptr;
  // Camera::main may find nothing either. The view then has no camera, and the items are still
  // collected, with no filter by layer.
  if (!camera) camera = Camera::main(world);
  if (camera) view.camera = camera_view(*camera, aspect);
  if (render) {
    view.settings = render->settings();
    // The settings recorded for the chosen camera replace the system's general ones; without a
    // matching record the general ones stay.
    for (const CameraRender& r : render->rendered())
      if (r.camera.get() == camera) view.settings = r.settings;
  }

  // The first enabled directional light found wins. With none, the defaults of SceneLight stay.
  for (const Light* l : world.find_components<Light>())
    if (l->is_active_and_enabled() && l->type == LightType::Directional) {
      view.light.direction = l->object().transform().forward();
      view.light.colour = l->color;
      view.light.intensity = l->intensity;
      break;
    }

  auto* physics = world.system<PhysicsWorld>();
  // Without a physics system there is no mesh library, so mesh renderers draw nothing while
  // sprites still do.
  MeshLibrary* meshes = physics ? &physics->meshes() : nullptr;
  for (const auto& holder : world.objects()) {
    SceneObject& o = *holder;
    if (!o.active_in_hierarchy() || o.destroy_pending()) continue;
    if (camera && !camera->draws_layer(o.layer())) continue;
    const Transform& t = o.transform();
    // The scale is kept out of the pose because meshes, sprites and collider parts each apply it
    // in their own way.
    Mat4 pose = Mat4::translation(t.position()) * Mat4::rotation(t.rotation());
    Vec3 scale = t.lossy_scale();

    bool has_renderer = false;
    for (const MeshRenderer* r : o.get_components<MeshRenderer>()) {
      // Set before the visibility test, so a renderer that is switched off still keeps the
      // object's colliders from being drawn. A blinking object would otherwise show its collider
      // while dark.
      has_renderer = true;
      if (!r->is_visible() || r->mesh.empty() || !meshes) continue;
      if (auto mesh = meshes->find(r->mesh.name)) {
        Color c = r->material.empty() ? default_colour(o, nullptr) : colour_for_name(r->material.name);
        add_mesh(view.items, pose, scale, *mesh, mesh, c);
      }
    }
    // A sprite is a flat board facing along the object's forward, a unit square scaled with
    // the object, in the sprite's colour times its tint.
    for (const SpriteRenderer* r : o.get_components<SpriteRenderer>()) {
      has_renderer = true;
      if (!r->is_visible()) continue;
      // White leaves the tint unchanged in the product below.
      Color base = r->sprite.empty() ? Color{1, 1, 1} : colour_for_name(r->sprite.name);
      Color tint{base.r * r->color.r, base.g * r->color.g, base.b * r->color.b};
      view.items.push_back({DrawItem::Shape::Box, pose * Mat4::scaling({scale.x, scale.y, 0.05f * scale.z}), tint, nullptr});
    }
    if (has_renderer) continue;
    for (const Collider* c : o.get_components<Collider>()) {
      if (!c->is_active_and_enabled() || c->is_trigger) continue;
      Color colour = default_colour(o, c);
      for (const ShapePart& part : c->shape_parts(scale, meshes, nullptr)) add_part(view.items, pose, part, colour);
    }
  }
  return view;
}

}  // namespace bt::window
