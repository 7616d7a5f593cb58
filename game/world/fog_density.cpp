/*
 * Swaps the renderer's shared fog settings around one draw. on_pre_render copies them into the
 * previous* fields and, when enabled, writes this component's own; on_post_render writes the copy
 * back. saved_ links the two hooks, and the two mode functions translate between the component's
 * enum and the engine's.
 */
#include "game/world/fog_density.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

BT_ENUM_NAMES(game::FogModes, {"Exponential", 0}, {"ExponentialSquared", 1}, {"Linear", 2})

namespace game {

BT_REGISTER_COMPONENT(FogDensity)
void FogDensity::reflect(bt::ClassBuilder<FogDensity>& c) {
  c.field("fog", &FogDensity::fog)
      .field("fogColor", &FogDensity::fogColor)
      .field("fogDensity", &FogDensity::fogDensity)
      .field("fogMode", &FogDensity::fogMode)
      .field("previousFog", &FogDensity::previousFog)
      .field("previousFogColor", &FogDensity::previousFogColor)
      .field("previousFogDensity", &FogDensity::previousFogDensity)
      .field("previousFogMode", &FogDensity::previousFogMode);
}

// A switch rather than a cast, so the two enums need not share numbering. A value outside the
// enumerators ends at the last return as Exponential.
bt::FogMode engine_fog_mode(FogModes mode) {
  switch (mode) {
    case FogModes::Linear: return bt::FogMode::Linear;
    case FogModes::ExponentialSquared: return bt::FogMode::ExponentialSquared;
    case FogModes::Exponential: break;
  }
  return bt::FogMode::Exponential;
}

// Undoes engine_fog_mode for each of the three modes, so a saved mode comes back unchanged.
FogModes fog_modes_of(bt::FogMode mode) {
  switch (mode) {
    case bt::FogMode::Linear: return FogModes::Linear;
    case bt::FogMode::ExponentialSquared: return FogModes::ExponentialSquared;
    case bt::FogMode::Exponential: break;
  }
  return FogModes::Exponential;
}

void FogDensity::on_pre_render() {
  auto* render = world().system<bt::RenderSystem>();
  if (!render) return;
  bt::RenderSettings& s = render->settings();
  // Saved even when `fog` is off, because on_post_render restores without looking at `fog`;
  // switching it between the hooks therefore does no harm.
  previousFog = s.fog;
  previousFogColor = s.fog_color;
  previousFogDensity = s.fog_density;
  previousFogMode = fog_modes_of(s.fog_mode);
  saved_ = true;
  if (!fog) return;
  s.fog = true;
  s.fog_color = fogColor;
  s.fog_density = fogDensity;
  s.fog_mode = engine_fog_mode(fogMode);
}

void FogDensity::on_post_render() {
  auto* render = world().system<bt::RenderSystem>();
  // Restoring values this draw never saved (the component came on between the two hooks)
  // would overwrite the scene's fog.
  if (!render || !saved_) return;
  // Each save is good for one restore; a later post-render without its own save must not write
  // back old values.
  saved_ = false;
  bt::RenderSettings& s = render->settings();
  s.fog = previousFog;
  s.fog_color = previousFogColor;
  s.fog_density = previousFogDensity;
  s.fog_mode = engine_fog_mode(previousFogMode);
}

}  // namespace game
