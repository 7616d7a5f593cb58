/*
 * Loads and saves a body's settings, and holds its motion whenever Bullet doesn't. Velocities are
 * read from and written to the Bullet body while it is in the world and not kinematic, and
 * otherwise in the held members. Forces and torques never reach Bullet here: they add up in
 * accumulators, which the next physics step turns into velocity changes. Enabling hands the
 * component to the PhysicsWorld; disabling and destruction take it out through the world pointer
 * in the shared state.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/physics_world.h"

namespace bt {

// Constraints in content: a number (the engine's bit values), a name, or a list of names,
// e.g. "constraints": ["FreezePositionY", "FreezeRotation"].
template <>
struct FieldCodec<RigidbodyConstraints> {
  // Combined names hold the union of their axes: FreezePosition is 2 + 4 + 8 = 14.
  static const std::vector<std::pair<std::string, int>>& names() {
    static const std::vector<std::pair<std::string, int>> n = {
        {"None", 0},          {"FreezePositionX", 2},  {"FreezePositionY", 4},  {"FreezePositionZ", 8},
        {"FreezeRotationX", 16}, {"FreezeRotationY", 32}, {"FreezeRotationZ", 64}, {"FreezePosition", 14},
        {"FreezeRotation", 112}, {"FreezeAll", 126}};
    return n;
  }
  static std::string type_name() { return "constraints"; }
  // ORs into bits, so list entries add up and repeating one changes nothing.
  static bool read_one(int& bits, const json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
      int v = j.get<int>();
      // 126 is the sum of the bits 2 to 64, so 6 passes, while 1, 128 and any negative number are
      // refused.
      if (v & ~126) {
        ctx.error(std::to_string(v) + " holds bits that are no constraint (allowed: 2 to 64, sum 126)");
        return false;
      }
      bits |= v;
      return true;
    }
    if (j.is_string()) {
      for (const auto& [n, v] : names())
        if (n == j.get<std::string>()) {
          bits |= v;
          return true;
        }
      std::string all;
      for (const auto& [n, v] : names()) all += (all.empty() ? "" : ", ") + n;
      ctx.error("'" + j.get<std::string>() + "' is not one of " + all);
      return false;
    }
    ctx.error("expected a constraint name, a list of them or a number, got " + json_type_name(j));
    return false;
  }
  // The field is assigned only once every entry has been read, so one bad entry leaves its old
  // value whole. ["FreezePositionY", "FreezeRotation"] gives 4 | 112 = 116; an empty list gives
  // None.
  static void read(RigidbodyConstraints& out, const json& j, LoadContext& ctx) {
    int bits = 0;
    if (j.is_array()) {
      for (std::size_t i = 0; i < j.size(); ++i) {
        auto at = ctx.at(i);
        if (!read_one(bits, j[i], ctx)) return;
      }
    } else if (!read_one(bits, j, ctx)) {
      return;
    }
    out = static_cast<RigidbodyConstraints>(bits);
  }
  static json write(const RigidbodyConstraints& c) { return static_cast<int>(c); }
};

BT_REGISTER_COMPONENT(Rigidbody)
void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
  c.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angular_drag", &Rigidbody::angular_drag)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("is_kinematic", &Rigidbody::is_kinematic)
      .field("max_angular_velocity", &Rigidbody::max_angular_velocity)
      .field("constraints", &Rigidbody::constraints)
      .field("inertia_tensor", &Rigidbody::inertia_tensor)
      .method("set_kinematic", &Rigidbody::set_kinematic)
      .method("set_use_gravity", &Rigidbody::set_use_gravity);
}

// Defined here because the header only declares BodyState, and unique_ptr needs the full type to
// delete it.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (state_ && state_->world) state_->world->remove(*this);
}

void Rigidbody::on_enable() {
  if (auto* physics = world().system<PhysicsWorld>()) physics->add(*this);
}

void Rigidbody::on_disable() {
  if (state_ && state_->world) state_->world->remove(*this);
}

namespace {
// The Bullet body, when it carries this body's motion now.
btRigidBody* moving(const std::unique_ptr<physics_detail::BodyState>& s) {
  // Tests the state's kinematic flag, not the is_kinematic field, so setting the field does not by
  // itself switch where velocities are kept.
  return s && s->in_world && !s->kinematic ? s->body.get() : nullptr;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = moving(state_)) return physics_detail::to_vec(b->getLinearVelocity());
  return held_velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
  if (btRigidBody* b = moving(state_)) b->setLinearVelocity(physics_detail::to_bt(v));
  else held_velocity_ = v;
}

Vec3 Rigidbody::angular_velocity() const {
  if (btRigidBody* b = moving(state_)) return physics_detail::to_vec(b->getAngularVelocity());
  return held_angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  if (btRigidBody* b = moving(state_)) b->setAngularVelocity(physics_detail::to_bt(w));
  else held_angular_velocity_ = w;
}

void Rigidbody::add_force(Vec3 f, ForceMode mode) {
  // Force and Acceleration are rates, scaled by the step here so they can share a sum with the
  // instant modes. A Force of 50 at dt 0.02 adds 1, which changes the velocity of a mass of 2 by
  // 0.5.
  const float dt = Time::fixed_delta();
  switch (mode) {
    case ForceMode::Force: linear_per_mass_ += f * dt; break;
    case ForceMode::Acceleration: linear_direct_ += f * dt; break;
    case ForceMode::Impulse: linear_per_mass_ += f; break;
    case ForceMode::VelocityChange: linear_direct_ += f; break;
  }
}

// Rotated at the time of the call; turning the object afterwards does not redirect what was added.
void Rigidbody::add_relative_force(Vec3 f, ForceMode mode) { add_force(transform().rotation() * f, mode); }

void Rigidbody::add_torque(Vec3 t, ForceMode mode) {
  const float dt = Time::fixed_delta();
  switch (mode) {
    case ForceMode::Force: angular_per_inertia_ += t * dt; break;
    case ForceMode::Acceleration: angular_direct_ += t * dt; break;
    case ForceMode::Impulse: angular_per_inertia_ += t; break;
    case ForceMode::VelocityChange: angular_direct_ += t; break;
  }
}

void Rigidbody::add_relative_torque(Vec3 t, ForceMode mode) { add_torque(transform().rotation() * t, mode); }

void Rigidbody::add_force_at_position(Vec3 force, Vec3 position, ForceMode mode) {
  // The lever arm runs from the object's origin: a force (0, 10, 0) applied 1 unit along x adds
  // the torque (0, 0, 10).
  add_force(force, mode);
  add_torque(cross(position - transform().position(), force), mode);
}

}  // namespace bt
