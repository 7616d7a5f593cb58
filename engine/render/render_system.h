#pragma once
// Draws the cameras of a World in frame step 8 (headless: no pixels) and keeps its render and
// screen settings. What a player would notice goes into the trace:
//  - "render": the scene's fog or ambient light changed ("fog on (Linear, density 0.3, ...)",
//    "ambient light (1, 1, 1)"); an overlay texture appeared or went ("overlay MiniMap shown at
//    (1536, 54, 345.6, 302.4)").
//  - "camera": another camera now shows on the screen; a camera draws with settings of its own,
//    set by its hooks and undone after it ("FogCam draws with fog on (...)"), or no longer does.
//  - "light": a light went on or off, or changed its shadows, intensity, colour or (directional
//    lights) its direction. Lights first seen as they woke.
//  - "screen": resolution, full screen, sleep timeout (see Screen).
// Changes are recorded once per frame, before the cameras draw, so a value that flips and back
// within a frame records nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_settings.h"

namespace bt {

class Camera;
class Light;
class World;
enum class LightShadows;

// What one camera drew in the last frame.
struct CameraRender {
  Ref<Camera> camera;
  RenderSettings settings;  // as its pre-render hooks left them
};

// A texture drawn over the screen by a GUI hook this frame.
struct OverlayDraw {
  ScreenRect rect;
  Asset<RenderTextureTag> texture;
  Asset<MaterialTag> material;
};

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  // Installs the system on `world` (once) and takes in the cameras and lights already awake.
  static RenderSystem& install(World& world);

  RenderSettings& settings() { return settings_; }
  // Sets the scene's settings as its starting look, without a trace line (a scene that loads
  // with fog simply has fog).
  void set_scene_settings(const RenderSettings& s);
  Screen& screen() { return screen_; }

  // The last frame's cameras in the order they drew.
  const std::vector<CameraRender>& rendered() const { return rendered_; }
  // The camera whose picture is on the screen (the last drawn of those drawing to it).
  Camera* screen_camera() const;
  // The camera that drew into the named render target last frame, if any.
  Camera* texture_source(std::string_view texture) const;
  // The camera drawing now, inside its render hooks; null otherwise.
  Camera* current_camera() const { return current_; }

  // Draws `texture` over the screen this frame; for GUI hooks (on_gui).
  void draw_texture(ScreenRect rect, Asset<RenderTextureTag> texture, Asset<MaterialTag> material = {});
  const std::vector<OverlayDraw>& overlays() const { return overlays_; }

  void render(World& world) override;
  void end_of_frame(World& world) override;
  void scene_unloading(World& world) override;

  // Called by the components when they wake.
  void add(Camera& camera);
  void add(Light& light);

 private:
  struct LightSeen {
    Ref<Light> light;
    bool on = false;
    LightShadows shadows;
    float intensity = 1;
    Color color;
    Vec3 direction;  // Euler degrees, directional lights
  };
  LightSeen observe(Light& light) const;
  void record_settings_changes();
  void record_light_changes();
  void draw_cameras();
  void record_screen_camera();

  World& world_;
  RenderSettings settings_;
  RenderSettings recorded_;  // as the trace last described them
  Screen screen_;
  std::vector<Ref<Camera>> cameras_;
  std::vector<LightSeen> lights_;
  std::vector<CameraRender> rendered_;
  std::map<int, std::string> camera_overrides_;  // by camera object id: what it draws differently
  Ref<Camera> screen_camera_;
  bool screen_camera_known_ = false;
  Camera* current_ = nullptr;
  std::vector<OverlayDraw> overlays_;
  std::vector<OverlayDraw> overlays_recorded_;
};

}  // namespace bt
