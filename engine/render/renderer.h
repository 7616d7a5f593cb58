#pragma once
// Renderers: what an object looks like. Headless, they only keep what they would draw and
// whether they draw it (the component's enabled flag, as blinking indicators, picked-up cash,
// weapon trails and aim lines switch it).

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_assets.h"

namespace bt {

// The common base; find "any renderer" with get_component<Renderer>().
class Renderer : public Component {
  BT_COMPONENT(Renderer, Component)
 public:
  ~Renderer() override = 0;  // only the kinds below are placed in scenes
  Asset<MaterialTag> material;
  // Drawn this frame: enabled, on an active object.
  bool is_visible() const { return is_active_and_enabled(); }
};

class MeshRenderer : public Renderer {
  BT_COMPONENT(MeshRenderer, Renderer)
 public:
  Asset<MeshTag> mesh;
  bool cast_shadows = true;
};

class SpriteRenderer : public Renderer {
  BT_COMPONENT(SpriteRenderer, Renderer)
 public:
  Asset<SpriteTag> sprite;
  Color color{1, 1, 1, 1};
  bool flip_x = false;
  bool flip_y = false;
};

// A ribbon left behind a moving object (a swung blade).
class TrailRenderer : public Renderer {
  BT_COMPONENT(TrailRenderer, Renderer)
 public:
  float time = 5;  // seconds a point of the trail lasts
  float start_width = 1;
  float end_width = 0;
  Color start_color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 0};
  bool emitting = true;
  void clear() {}  // nothing is kept headless; here for content that calls it
};

// A polyline through `positions` (an aim line).
class LineRenderer : public Renderer {
  BT_COMPONENT(LineRenderer, Renderer)
 public:
  std::vector<Vec3> positions;
  bool use_world_space = true;
  float start_width = 1;
  float end_width = 1;
  Color start_color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 1};

  int position_count() const { return static_cast<int>(positions.size()); }
  void set_position_count(int n) { positions.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
  // An index outside the line is skipped.
  void set_position(int index, Vec3 p) {
    if (index >= 0 && index < position_count()) positions[index] = p;
  }
  Vec3 get_position(int index) const {
    return index >= 0 && index < position_count() ? positions[index] : Vec3{};
  }
};

}  // namespace bt
