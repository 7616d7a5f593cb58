/*
 * Finds what changed in a world's rendering by comparing each frame with the state last seen, and
 * writes the differences to the trace. render() compares the scene settings and the lights,
 * empties the overlays, runs the cameras with their hooks, and then settles which camera has the
 * screen. end_of_frame() compares the overlays drawn since. The scene comparison must come before
 * the cameras, because their hooks may change settings_ while they run.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace bt {

namespace {
// Euler angles as a designer writes them: each in (-180, 180].
std::string format_direction(Vec3 e) {
  // An angle above 180 is written as its negative equal: 354 gives -6, while 180 stays 180.
  auto signed_deg = [](float d) {
    d = wrap_degrees(d);
    return d > 180 ? d - 360 : d;
  };
  return "(" + format_number(signed_deg(e.x)) + ", " + format_number(signed_deg(e.y)) + ", " +
         format_number(signed_deg(e.z)) + ")";
}

bool same_direction(Vec3 a, Vec3 b) {
  for (int i = 0; i < 3; ++i) {
    float d = std::fabs(wrap_degrees(a[i] - b[i]));
    // Takes the shorter way round the circle: 359.995 and 0 are 0.005 apart, not 359.995, and so
    // count as the same.
    if (std::min(d, 360 - d) > 0.01f) return false;
  }
  return true;
}

nlohmann::json settings_json(const RenderSettings& s) {
  return {{"fog", s.fog},
          {"fog_mode", fog_mode_name(s.fog_mode)},
          {"fog_density", s.fog_density},
          {"fog_color", {s.fog_color.r, s.fog_color.g, s.fog_color.b, s.fog_color.a}},
          {"ambient_light", {s.ambient_light.r, s.ambient_light.g, s.ambient_light.b, s.ambient_light.a}}};
}

std::string describe_rect(const ScreenRect& r) {
  return "(" + format_number(r.x) + ", " + format_number(r.y) + ", " + format_number(r.width) + ", " +
         format_number(r.height) + ")";
}
}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world), screen_(world.trace()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::install(World& world) {
  // A second call returns the system already there and does not search the world again.
  if (auto* s = world.system<RenderSystem>()) return *s;
  auto& s = world.add_system(std::make_unique<RenderSystem>(world));
  for (Camera* c : world.find_components<Camera>(true)) s.add(*c);
  for (Light* l : world.find_components<Light>(true)) s.add(*l);
  return s;
}

// Sets both copies, so that the next comparison finds no difference and the new look gets no trace
// line.
void RenderSystem::set_scene_settings(const RenderSettings& s) {
  settings_ = s;
  recorded_ = s;
}

void RenderSystem::add(Camera& camera) {
  // A camera already in the list is left alone; a second entry would make it draw twice a frame.
  for (const auto& c : cameras_)
    if (c.get() == &camera) return;
  cameras_.emplace_back(&camera);
}

void RenderSystem::add(Light& light) {
  for (const auto& l : lights_)
    if (l.light.get() == &light) return;
  // The state seen here is the baseline for the light's first comparison.
  lights_.push_back(observe(light));
}

RenderSystem::LightSeen RenderSystem::observe(Light& l) const {
  LightSeen s;
  s.light = &l;
  s.on = l.is_active_and_enabled();
  s.shadows = l.shadows;
  s.intensity = l.intensity;
  s.color = l.color;
  s.direction = l.transform().euler_angles();
  return s;
}

Camera* RenderSystem::screen_camera() const { return screen_camera_.get(); }

Camera* RenderSystem::texture_source(std::string_view texture) const {
  // The loop runs to the end on purpose: if several cameras drew into the same target, the last
  // one is returned. A camera destroyed since it drew is passed over.
  Camera* found = nullptr;
  for (const auto& r : rendered_)
    if (r.camera && r.camera->target_texture.name == texture) found = r.camera.get();
  return found;
}

void RenderSystem::draw_texture(ScreenRect rect, Asset<RenderTextureTag> texture, Asset<MaterialTag> material) {
  overlays_.push_back({rect, std::move(texture), std::move(material)});
}

// ---- The frame ----------------------------------------------------------------------------

void RenderSystem::render(World&) {
  record_settings_changes();
  record_light_changes();
  overlays_.clear();  // the GUI hooks after this step draw this frame's
  draw_cameras();
  record_screen_camera();
}

void RenderSystem::record_settings_changes() {
  std::string change = describe_change(recorded_, settings_);
  if (!change.empty()) world_.trace().record("render", change, settings_json(settings_));
  // Updated even when there was nothing to describe. A density changed while fog is off is taken
  // in silently here, and appears in the text once fog goes on.
  recorded_ = settings_;
}

void RenderSystem::record_light_changes() {
  // Lights that are gone must leave the list first, since the loop below dereferences each
  // reference.
  std::erase_if(lights_, [](const LightSeen& s) { return !s.light; });
  for (LightSeen& seen : lights_) {
    Light& l = *seen.light;
    LightSeen now = observe(l);
    std::string out;
    nlohmann::json data = nlohmann::json::object();
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
    if (now.on != seen.on) {
      add(now.on ? "on" : "off");
      data["on"] = now.on;
    }
    if (now.shadows != seen.shadows) {
      add(std::string("shadows ") + light_shadows_name(now.shadows));
      data["shadows"] = light_shadows_name(now.shadows);
    }
    if (now.intensity != seen.intensity) {
      add("intensity " + format_number(now.intensity));
      data["intensity"] = now.intensity;
    }
    if (now.color != seen.color) {
      add("colour " + format_colour(now.color));
      data["color"] = {now.color.r, now.color.g, now.color.b, now.color.a};
    }
    if (l.type == LightType::Directional && !same_direction(now.direction, seen.direction)) {
      add("turned to " + format_direction(now.direction));
      data["rotation"] = {now.direction.x, now.direction.y, now.direction.z};
    }
    if (!out.empty()) world_.trace().record("light", l.name() + " " + out, data);
    seen = now;
  }
}

void RenderSystem::draw_cameras() {
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  // The loop works on this copy, so a hook that adds a camera to cameras_ cannot disturb it; the
  // new camera draws in the next frame at the earliest.
  std::vector<Ref<Camera>> order;
  for (const auto& c : cameras_)
    if (c->is_active_and_enabled() && !c->object().destroy_pending()) order.push_back(c);
  // Stable: cameras of equal depth draw in the order they woke.
  std::stable_sort(order.begin(), order.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });

  rendered_.clear();
  for (const Ref<Camera>& ref : order) {
    Camera* cam = ref.get();
    if (!cam || !cam->is_active_and_enabled()) continue;  // an earlier camera's hook turned it off
    SceneObject& o = cam->object();
    // Kept to find out what this camera's hooks change. The system does not put settings_ back
    // itself: a hook that changes it must undo that in on_post_render, or the next camera draws
    // with the change.
    const RenderSettings scene = settings_;
    current_ = cam;
    // By index: a hook may add components to the object.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component& c = *o.components()[i];
      if (c.is_active_and_enabled()) c.on_pre_render();
    }
    // Must be stored between the two hook passes, because the second may already restore the
    // scene's settings.
    rendered_.push_back({ref, settings_});

    std::string own = describe_change(scene, settings_);
    const int id = o.id();
    auto it = camera_overrides_.find(id);
    // No entry counts as an empty text, so a camera that has had no settings of its own records
    // nothing. A camera that keeps the same override from frame to frame records it once.
    const std::string before = it == camera_overrides_.end() ? std::string() : it->second;
    if (own != before) {
      world_.trace().record("camera", own.empty() ? o.name() + " draws with the scene's settings" : o.name() + " draws with " + own,
                            {{"camera", o.name()}, {"settings", settings_json(settings_)}});
      camera_overrides_[id] = own;
    }

    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component& c = *o.components()[i];
      if (c.is_active_and_enabled()) c.on_post_render();
    }
    current_ = nullptr;
  }
}

void RenderSystem::record_screen_camera() {
  Ref<Camera> top;
  // rendered_ is in drawing order, so the last match is the camera drawn on top.
  for (const auto& r : rendered_)
    if (r.camera && r.camera->draws_to_screen()) top = r.camera;
  // The flag lets the first frame record a line even when no camera has the screen; without it the
  // empty result would equal the empty starting value.
  if (screen_camera_known_ && top == screen_camera_.get()) return;
  screen_camera_known_ = true;
  screen_camera_ = top;
  if (top) world_.trace().record("camera", top->name() + " shows the screen", {{"camera", top->object().path()}});
  else world_.trace().record("camera", "no camera shows the screen");
}

void RenderSystem::end_of_frame(World&) {
  auto same = [](const OverlayDraw& a, const OverlayDraw& b) {
    return a.texture == b.texture && a.material == b.material && a.rect == b.rect;
  };
  // Compares rectangle and material too, so an overlay that moves gets a new "shown at" line.
  for (const OverlayDraw& d : overlays_) {
    bool known = std::any_of(overlays_recorded_.begin(), overlays_recorded_.end(), [&](const OverlayDraw& r) { return same(r, d); });
    if (!known)
      world_.trace().record("render", "overlay " + d.texture.name + " shown at " + describe_rect(d.rect),
                            {{"texture", d.texture.name}, {"material", d.material.name},
                             {"rect", {d.rect.x, d.rect.y, d.rect.width, d.rect.height}}});
  }
  for (const OverlayDraw& r : overlays_recorded_) {
    // Compares the texture alone, so that a moved overlay is not reported as hidden as well.
    bool still = std::any_of(overlays_.begin(), overlays_.end(), [&](const OverlayDraw& d) { return d.texture == r.texture; });
    if (!still) world_.trace().record("render", "overlay " + r.texture.name + " hidden", {{"texture", r.texture.name}});
  }
  overlays_recorded_ = overlays_;
}

void RenderSystem::scene_unloading(World&) {
  // The next scene brings its own look; its start is not a change a player reads as such.
  settings_ = {};
  // Reset together with settings_, so the return to defaults records no change.
  recorded_ = {};
  camera_overrides_.clear();
}

}  // namespace bt
