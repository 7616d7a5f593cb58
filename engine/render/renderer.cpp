/*
 * Publishes the renderer kinds' fields and methods by name through reflection, so that content can
 * set them without knowing the C++ types. Each kind lists just what it adds, and the shared
 * material is listed once, on the base. Content files use these strings, so renaming one breaks
 * the files that mention it.
 */
#include "engine/render/renderer.h"

#include "engine/core/reflection.h"

namespace bt {

// Derived destructors still call this one although it is pure virtual, so without a body the
// program would not link.
Renderer::~Renderer() = default;

BT_REGISTER_COMPONENT(Renderer)
void Renderer::reflect(ClassBuilder<Renderer>& c) { c.field("material", &Renderer::material); }

BT_REGISTER_COMPONENT(MeshRenderer)
void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
  c.field("mesh", &MeshRenderer::mesh).field("cast_shadows", &MeshRenderer::cast_shadows);
}

BT_REGISTER_COMPONENT(SpriteRenderer)
void SpriteRenderer::reflect(ClassBuilder<SpriteRenderer>& c) {
  c.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flip_x", &SpriteRenderer::flip_x)
      .field("flip_y", &SpriteRenderer::flip_y);
}

BT_REGISTER_COMPONENT(TrailRenderer)
void TrailRenderer::reflect(ClassBuilder<TrailRenderer>& c) {
  // `clear` has an empty body but stays listed, so that content calling it by name finds a method.
  c.field("time", &TrailRenderer::time)
      .field("start_width", &TrailRenderer::start_width)
      .field("end_width", &TrailRenderer::end_width)
      .field("start_color", &TrailRenderer::start_color)
      .field("end_color", &TrailRenderer::end_color)
      .field("emitting", &TrailRenderer::emitting)
      .method("clear", &TrailRenderer::clear);
}

BT_REGISTER_COMPONENT(LineRenderer)
void LineRenderer::reflect(ClassBuilder<LineRenderer>& c) {
  c.field("positions", &LineRenderer::positions)
      .field("use_world_space", &LineRenderer::use_world_space)
      .field("start_width", &LineRenderer::start_width)
      .field("end_width", &LineRenderer::end_width)
      .field("start_color", &LineRenderer::start_color)
      .field("end_color", &LineRenderer::end_color)
      .method("set_position_count", &LineRenderer::set_position_count);
}

}  // namespace bt
