/*
 * Moves a camera around a fixed point with noise for a set time. ShakeCam checks that no shake is
 * waiting or running, vibrates and starts ShakeWait, the routine that times the shake. ShakeWait
 * raises ToShake between its two waits, and update displaces the transform only while that flag is
 * up. ShakeCamera starts the same routine directly.
 */
#include "game/world/camera_shaker.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/services/device.h"

#include <sstream>

namespace game {

namespace {
std::string seconds_text(float s) {
  std::ostringstream out;
  out << s;
  return out.str();
}
}  // namespace

BT_REGISTER_COMPONENT(CameraShaker)
void CameraShaker::reflect(bt::ClassBuilder<CameraShaker>& c) {
  using S = CameraShaker;
  c.field("bigRadius", &S::bigRadius)
      .field("bigSpeed", &S::bigSpeed)
      .field("smallRadius", &S::smallRadius)
      .field("smallSpeed", &S::smallSpeed)
      .field("waitTime", &S::waitTime)
      .field("ShakeTime", &S::ShakeTime)
      .method("ShakeCam", &S::ShakeCam)
      .method("ShakeWait", &S::ShakeWait);
}

void CameraShaker::ShakeCam() {
  // A shake still in its delay counts as running too, so a second crash never vibrates again.
  if (ToShake || pending_) return;
  // ToShake rises only after the delay, so this flag is what turns away a second call made before
  // then.
  pending_ = true;
  start_routine("ShakeWait");
  bt::vibrate(world());
}

bt::Routine CameraShaker::ShakeWait() {
  co_await bt::wait_seconds(waitTime);
  myTransform = &transform();
  // Read after the delay, so movement made while waiting is kept and the shake centres on where
  // the camera is now.
  initPos = myTransform->position();
  bt::Random& random = world().random();
  noiseBigX = Noise(bigSpeed, random);
  noiseBigY = Noise(bigSpeed, random);
  noiseSmallX = Noise(smallSpeed, random);
  noiseSmallY = Noise(smallSpeed, random);
  ToShake = true;
  pending_ = false;
  world().trace().record("camera", object().name() + " shakes for " + seconds_text(ShakeTime) + " s",
                         {{"camera", object().name()}, {"shake", ShakeTime}});
  co_await bt::wait_seconds(ShakeTime);
  ToShake = false;
  world().trace().record("camera", object().name() + " stops shaking", {{"camera", object().name()}, {"shake", 0}});
}

void CameraShaker::update() {
  if (!ToShake || !myTransform) return;
  const float dt = world().time().delta_time;
  const float big_x = noiseBigX.advance(dt);
  const float small_x = noiseSmallX.advance(dt);
  const float big_y = noiseBigY.advance(dt);
  const float small_y = noiseSmallY.advance(dt);
  // The offset is added to initPos, not to the current position, so it cannot build up: with the
  // default radii it stays within 3 + 0.5 = 3.5 units per axis.
  myTransform->set_position(initPos + bt::Vec3{big_x * bigRadius + small_x * smallRadius,
                                               big_y * bigRadius + small_y * smallRadius, 0});
}

BT_REGISTER_COMPONENT(ShakeCamera)
void ShakeCamera::reflect(bt::ClassBuilder<ShakeCamera>& c) { c.method("Shake", &ShakeCamera::Shake); }

void ShakeCamera::Shake() {
  // The vibration belongs to ShakeCam, so starting the routine directly shakes without it.
  if (auto* shaker = get_component<CameraShaker>()) shaker->start_routine("ShakeWait");
}

}  // namespace game
