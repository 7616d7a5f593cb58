#include "engine/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_wheel.h"

namespace bt {

namespace {
// The share of a wheel's sliding the tyre takes out per second. Taking it all out within one
// step ignores how the body turns about the contact, and the car starts to rock.
constexpr float kSideGrip = 8;
}  // namespace

BT_REGISTER_COMPONENT(Vehicle)
void Vehicle::reflect(ClassBuilder<Vehicle>& c) {
  c.field("motor_force", &Vehicle::motor_force)
      .field("brake_force", &Vehicle::brake_force)
      .field("max_steer_angle", &Vehicle::max_steer_angle)
      .field("steer_speed", &Vehicle::steer_speed)
      .field("rolling_resistance", &Vehicle::rolling_resistance)
      .field("roll_influence", &Vehicle::roll_influence)
      .field("throttle", &Vehicle::throttle)
      .field("steering", &Vehicle::steering)
      .field("brake", &Vehicle::brake)
      .check(&Vehicle::check_content);
}

void Vehicle::check_content(LoadContext& ctx) const {
  if (!object().get_component<Rigidbody>()) ctx.error("a vehicle needs a Rigidbody on its own object");
  if (!object().get_component_in_children<VehicleWheel>(true))
    ctx.error("a vehicle needs wheels: no VehicleWheel on the objects below it");
}

void Vehicle::Move(float steer, float accel, float brake_amount) {
  steering = std::clamp(steer, -1.0f, 1.0f);
  throttle = std::clamp(accel, -1.0f, 1.0f);
  brake = std::clamp(brake_amount, 0.0f, 1.0f);
}

float Vehicle::forward_speed() const {
  auto* body = get_component<Rigidbody>();
  return body ? dot(body->velocity(), transform().forward()) : 0;
}

void Vehicle::find_wheels() {
  wheels_.clear();
  for (VehicleWheel* w : object().get_components_in_children<VehicleWheel>(true)) wheels_.emplace_back(w);
  last_compression_.assign(wheels_.size(), 0);
}

void Vehicle::start() { find_wheels(); }

bool Vehicle::cast_wheel(VehicleWheel& wheel, Vec3 up) {
  auto* physics = world().system<PhysicsWorld>();
  const float reach = wheel.suspension_distance + wheel.radius;
  // The mount usually sits inside the car's own shape, which the ray passes by.
  auto hit = physics ? physics->raycast(wheel.transform().position(), up * -1.0f, reach, kAllLayers, false,
                                        get_component<Rigidbody>())
                     : std::nullopt;
  if (!hit) {
    wheel.grounded_ = false;
    wheel.compression_ = 0;
    wheel.load_ = 0;
    return false;
  }
  wheel.grounded_ = true;
  wheel.compression_ = reach - hit->distance;
  wheel.contact_ = hit->point;
  wheel.normal_ = hit->normal;
  return true;
}

void Vehicle::fixed_update() {
  auto* body = get_component<Rigidbody>();
  if (!body || body->is_kinematic || !body->is_active_and_enabled()) return;
  std::erase_if(wheels_, [](const Ref<VehicleWheel>& w) { return !w; });
  if (last_compression_.size() != wheels_.size()) last_compression_.assign(wheels_.size(), 0);
  if (wheels_.empty()) return;

  const float dt = Time::fixed_delta();
  const Vec3 up = transform().up();
  const Vec3 forward = transform().forward();
  const Vec3 centre = transform().position();
  const float wanted_steer = steering * max_steer_angle;
  const float step = steer_speed * dt;
  steer_now_ += std::clamp(wanted_steer - steer_now_, -step, step);

  int grounded = 0;
  int driven = 0;
  for (const Ref<VehicleWheel>& w : wheels_) {
    if (w->is_active_and_enabled() && cast_wheel(*w, up)) ++grounded;
    if (w->driven) ++driven;
  }
  if (grounded == 0) return;
  // The share of the car each grounded wheel stops or turns within one step.
  const float share = body->mass / static_cast<float>(grounded);

  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    VehicleWheel& w = *wheels_[i];
    const float steer = w.steered ? steer_now_ : 0;
    if (steer != w.steer_angle_) w.transform().set_local_rotation(Quat::angle_axis(steer, Vec3::up()));
    w.steer_angle_ = steer;
    const float last = last_compression_[i];
    last_compression_[i] = w.compression_;
    if (!w.grounded_) continue;

    // Suspension: spring and damper along the ground's normal, never pulling the car down.
    const float closing = (w.compression_ - last) / dt;
    w.load_ = std::max(0.0f, w.spring * w.compression_ + w.damper * closing);
    body->add_force_at_position(w.normal_ * w.load_, w.contact_);

    // The tyre's axes on the ground.
    Vec3 heading = Quat::angle_axis(w.steer_angle_, up) * forward;
    heading = (heading - w.normal_ * dot(heading, w.normal_)).normalized();
    const Vec3 side = cross(w.normal_, heading).normalized();
    const Vec3 at_contact = body->velocity() + cross(body->angular_velocity(), w.contact_ - centre);
    const float rolling = dot(at_contact, heading);
    const float sliding = dot(at_contact, side);
    // What stops a motion within this step, at most.
    const float stop_rolling = std::fabs(rolling) * share / dt;

    float along = 0;
    if (w.driven && driven > 0) along += throttle * motor_force / static_cast<float>(driven);
    const float resist = brake * brake_force / static_cast<float>(wheels_.size()) + rolling_resistance * w.load_;
    along -= std::copysign(std::min(resist, stop_rolling), rolling);
    float across = -sliding * share * kSideGrip;

    // The tyre gives at most its grip times its load.
    const float limit = w.grip * w.load_;
    const float total = std::sqrt(along * along + across * across);
    if (total > limit && total > 0) {
      along *= limit / total;
      across *= limit / total;
    }
    // Acting nearer the centre of mass's height keeps the body from rolling over in turns.
    const Vec3 lever = w.contact_ + up * (dot(centre - w.contact_, up) * (1 - roll_influence));
    body->add_force_at_position(heading * along + side * across, lever);
  }
}

}  // namespace bt
