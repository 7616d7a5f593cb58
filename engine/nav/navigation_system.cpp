#include "engine/nav/navigation_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace bt {

namespace {

constexpr int kInitialCapacity = 64;
constexpr int kMaxCorners = 256;
constexpr int kMaxCrowdPathPolys = 512;
constexpr int kCorridorPolys = 256;  // the longest corridor a crowd agent holds
// How far from the mesh a destination may lie and still count (the nearest mesh point is used).
constexpr float kDestinationSearch[3] = {5, 10, 5};
constexpr float kUnreachable = std::numeric_limits<float>::infinity();
// How far an agent looks for others to keep clear of, in its radii; out of the player's sight,
// where it steers less often, the nearer ones (the six nearest are all it steers round).
constexpr float kNeighbourReach = 12;
constexpr float kFarNeighbourReach = 8;
// How far inside its stopping distance a braking agent aims to stand.
constexpr float kArrivalMargin = 0.05f;

Vec3 to_vec(const float* p) { return {p[0], p[1], p[2]}; }

void placement_extents(const NavMeshAgent& a, float out[3]) {
  float across = std::max(2 * a.radius, 1.0f);
  out[0] = across;
  out[1] = std::max(a.height, 2.0f);
  out[2] = across;
}

// Arc length of the straight path through a corridor of polygons.
float straight_length(dtNavMeshQuery& q, const float* start, const float* end, const dtPolyRef* polys, int npolys) {
  if (npolys <= 0) return 0;
  float corners[kMaxCorners * 3];
  int n = 0;
  q.findStraightPath(start, end, polys, npolys, corners, nullptr, nullptr, &n, kMaxCorners);
  if (n == 0) return distance(to_vec(start), to_vec(end));
  float sum = distance(to_vec(start), to_vec(corners));
  for (int i = 1; i < n; ++i) sum += distance(to_vec(&corners[(i - 1) * 3]), to_vec(&corners[i * 3]));
  // A path with more corners than the buffer: the rest as the crow flies.
  if (n == kMaxCorners) sum += distance(to_vec(&corners[(n - 1) * 3]), to_vec(end));
  return sum;
}

}  // namespace

struct NavigationSystem::Crowd {
  struct Free {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  std::unique_ptr<dtCrowd, Free> crowd;
  int capacity = 0;
  std::vector<std::uint32_t> generations;
  std::vector<NavMeshAgent*> owners;
  dtNavMeshQuery* query = nullptr;
  const dtQueryFilter* filter = nullptr;

  // The mesh point last found for a destination: a crowd chasing one player asks for the
  // same spot once per agent each step, and the answer is the same for all of them.
  struct NearestPoly {
    float at[3];
    dtPolyRef ref = 0;
    float nearest[3];
    bool valid = false;
  } last_destination;

  void find_destination_poly(const float* at, dtPolyRef* ref, float* nearest) {
    NearestPoly& c = last_destination;
    if (!(c.valid && c.at[0] == at[0] && c.at[1] == at[1] && c.at[2] == at[2])) {
      dtVcopy(c.at, at);
      c.ref = 0;
      query->findNearestPoly(at, kDestinationSearch, filter, &c.ref, c.nearest);
      c.valid = true;
    }
    *ref = c.ref;
    dtVcopy(nearest, c.nearest);
  }

  // The crowd agent of a component, if its id is still good.
  dtCrowdAgent* agent(const NavMeshAgent& a) const {
    NavAgentId id = a.crowd_id_;
    if (id.index < 0 || id.index >= capacity || generations[id.index] != id.generation || owners[id.index] != &a)
      return nullptr;
    dtCrowdAgent* ag = crowd->getEditableAgent(id.index);
    return ag && ag->active ? ag : nullptr;
  }
};

NavigationSystem& NavigationSystem::install(World& world) {
  if (NavigationSystem* existing = world.system<NavigationSystem>()) return *existing;
  return world.add_system(std::make_unique<NavigationSystem>());
}

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() {
  for (auto& a : agents_)
    if (a) a->navigation_ = nullptr;
}

int NavigationSystem::agent_count() const {
  int n = 0;
  for (const auto& a : agents_)
    if (a && a->crowd_id_.valid()) ++n;
  return n;
}

// ---- Building ---------------------------------------------------------------------------------

bool NavigationSystem::rebuild(World& world) {
  build_on_first_agent_ = false;
  if (source_) return build(source_(world));
  PhysicsWorld* physics = world.system<PhysicsWorld>();
  return build(physics ? physics->static_geometry(walkable_layers) : StaticGeometry{});
}

bool NavigationSystem::build(const StaticGeometry& geometry) {
  for (auto& a : agents_)
    if (a && a->crowd_id_.valid()) {
      leave_crowd(*a);
      a->destination_dirty_ = a->has_destination_;
    }
  crowd_.reset();
  ++builds_;
  bool ok = mesh_.build(geometry, settings, &error_);
  if (ok) error_.clear();
  if (!ok) return false;
  int wanted = kInitialCapacity;
  while (wanted < static_cast<int>(agents_.size())) wanted *= 2;
  reset_crowd(wanted);
  for (auto& a : agents_)
    if (a) place(*a, a->transform().position() - Vec3::up() * a->base_offset);
  return true;
}

void NavigationSystem::reset_crowd(int capacity) {
  auto c = std::make_unique<Crowd>();
  c->crowd.reset(dtAllocCrowd());
  float max_radius = settings.agent_radius;
  for (auto& a : agents_)
    if (a) max_radius = std::max(max_radius, a->radius);
  // The crowd sizes its neighbour grid's cells at three times the radius it is given, and
  // every agent looks for neighbours over twelve radii (crowd_params): cells of the agents'
  // own size make each look visit some eighty cells. Cells as wide as that reach cost a
  // dozen; the neighbours found are the same.
  max_radius = std::max(max_radius, 0.1f);
  if (!c->crowd || !c->crowd->init(capacity, kNeighbourReach / 3 * max_radius, mesh_.detour_mesh())) {
    error_ = "navigation: could not set up a crowd of " + std::to_string(capacity) + " agents";
    crowd_.reset();
    return;
  }
  // Avoidance of middling quality: good enough for people in streets, cheap enough for crowds.
  dtObstacleAvoidanceParams p = *c->crowd->getObstacleAvoidanceParams(0);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  c->crowd->setObstacleAvoidanceParams(0, &p);
  c->capacity = capacity;
  c->generations.assign(capacity, 0);
  c->owners.assign(capacity, nullptr);
  c->query = mesh_.detour_query();  // ours, not the crowd's: queries between steps leave its state alone
  c->filter = c->crowd->getFilter(0);
  crowd_ = std::move(c);
}

void NavigationSystem::scene_loaded(World& world) {
  build_on_first_agent_ = false;
  if (world.find_component<NavMeshAgent>(true) || !agents_.empty()) {
    rebuild(world);
  } else {
    build({});  // the old level's mesh goes; the error says why there is none
    error_ = "navigation mesh: not built yet, the level has no agents";
    build_on_first_agent_ = true;
  }
}

// ---- Agents ----------------------------------------------------------------------------------

namespace {
dtCrowdAgentParams crowd_params(const NavMeshAgent& a, float max_speed, bool in_detail = true) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = std::max(max_speed, 0.0f);
  p.collisionQueryRange = p.radius * (in_detail ? kNeighbourReach : kFarNeighbourReach);
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  // Out of the player's sight paths are left as planned, without shortcuts. (Avoidance stays
  // as it is everywhere: a coarser one lets people walking head-on into each other stand
  // for ever.)
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  if (in_detail) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}
}  // namespace

void NavigationSystem::add_agent(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  agent.navigation_ = this;
  if (build_on_first_agent_) {
    build_on_first_agent_ = false;
    rebuild(agent.world());  // places every enabled agent, this one included
  }
  if (!agent.crowd_id_.valid()) place(agent, agent.transform().position() - Vec3::up() * agent.base_offset);
}

void NavigationSystem::remove_agent(NavMeshAgent& agent) {
  leave_crowd(agent);
  std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &agent; });
  agent.navigation_ = nullptr;
  agent.has_destination_ = false;
  agent.destination_dirty_ = false;
  agent.remaining_valid_ = false;
}

void NavigationSystem::leave_crowd(NavMeshAgent& agent) {
  if (crowd_ && crowd_->agent(agent)) {
    crowd_->crowd->removeAgent(agent.crowd_id_.index);
    crowd_->owners[agent.crowd_id_.index] = nullptr;
  }
  agent.crowd_id_ = {};
  agent.requested_valid_ = false;
  agent.velocity_ = agent.desired_velocity_ = {};
}

bool NavigationSystem::place(NavMeshAgent& agent, Vec3 at) {
  if (!crowd_) return false;
  float ext[3];
  placement_extents(agent, ext);
  auto spot = mesh_.sample_position(at, {ext[0], ext[1], ext[2]});
  if (!spot) return false;
  const float pos[3] = {spot->x, spot->y, spot->z};
  dtCrowdAgentParams params = crowd_params(agent, 0);
  int idx = crowd_->crowd->addAgent(pos, &params);
  if (idx < 0) {
    // Full: a crowd twice the size, with everyone put back where they stand.
    struct Standing {
      NavMeshAgent* agent;
      Vec3 at;
    };
    std::vector<Standing> standing;
    for (auto& a : agents_)
      if (a && crowd_->agent(*a)) standing.push_back({a.get(), to_vec(crowd_->agent(*a)->npos)});
    int capacity = crowd_->capacity * 2;
    for (auto& s : standing) {
      leave_crowd(*s.agent);
      s.agent->destination_dirty_ = s.agent->has_destination_;
    }
    reset_crowd(capacity);
    if (!crowd_) return false;
    for (auto& s : standing) place(*s.agent, s.at);
    idx = crowd_->crowd->addAgent(pos, &params);
    if (idx < 0) return false;
  }
  // Generations count across crowds, so an id from a crowd since rebuilt never matches.
  if (++next_generation_ == 0) next_generation_ = 1;
  std::uint32_t gen = crowd_->generations[idx] = next_generation_;
  crowd_->owners[idx] = &agent;
  agent.crowd_id_ = {idx, gen};
  agent.requested_valid_ = false;
  agent.written_version_ = agent.transform().version();
  agent.written_position_ = agent.transform().position();
  if (agent.has_destination_) request_destination(agent);
  return true;
}

bool NavigationSystem::request_destination(NavMeshAgent& agent) {
  agent.remaining_valid_ = false;
  dtCrowdAgent* ag = crowd_ ? crowd_->agent(agent) : nullptr;
  if (!ag) {
    agent.destination_dirty_ = true;
    return false;
  }
  agent.destination_dirty_ = false;
  const Vec3 d = agent.destination_;
  // The same spot again (a follower re-aims every step at a target that stands): nothing to do.
  if (agent.requested_valid_ && distance(agent.requested_, d) < 1e-4f && ag->targetState != DT_CROWDAGENT_TARGET_NONE)
    return !agent.destination_off_mesh_;
  agent.requested_ = d;
  agent.requested_valid_ = true;

  const float c[3] = {d.x, d.y, d.z};
  dtPolyRef ref = 0;
  float nearest[3];
  crowd_->find_destination_poly(c, &ref, nearest);
  if (!ref) {
    agent.destination_off_mesh_ = true;
    crowd_->crowd->resetMoveTarget(agent.crowd_id_.index);
    return false;
  }
  agent.destination_off_mesh_ = false;
  // A target that moved a little (a walking player): slide the end of the current path over
  // the surface instead of searching again; fall back to a search when something is in the way.
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
      distance(to_vec(ag->targetPos), to_vec(nearest)) < 2.0f) {
    if (ag->corridor.moveTargetPosition(nearest, crowd_->query, crowd_->filter) &&
        distance(to_vec(ag->corridor.getTarget()), to_vec(nearest)) < 0.01f) {
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      ag->targetRef = ag->corridor.getLastPoly();
      return true;
    }
  }
  // Plan the whole way now, as the crowd would over several steps: the agent has its path
  // (and a true remaining distance) from this step on, however many others asked too.
  dtPolyRef polys[kCorridorPolys];
  int n = 0;
  crowd_->query->findPath(ag->corridor.getFirstPoly(), ref, ag->npos, nearest, crowd_->filter, polys, &n,
                          kCorridorPolys);
  if (n == 0) {
    crowd_->crowd->requestMoveTarget(agent.crowd_id_.index, ref, nearest);
    return true;
  }
  float end[3];
  dtVcopy(end, nearest);
  if (polys[n - 1] != ref) crowd_->query->closestPointOnPoly(polys[n - 1], nearest, end, nullptr);
  ag->corridor.setCorridor(end, polys, n);
  ag->boundary.reset();
  ag->partial = polys[n - 1] != ref;
  ag->targetRef = ref;
  dtVcopy(ag->targetPos, nearest);
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  return true;
}

void NavigationSystem::clear_destination(NavMeshAgent& agent) {
  agent.remaining_valid_ = false;
  agent.destination_dirty_ = false;
  agent.requested_valid_ = false;
  agent.destination_off_mesh_ = false;
  if (crowd_ && crowd_->agent(agent)) crowd_->crowd->resetMoveTarget(agent.crowd_id_.index);
}

float NavigationSystem::remaining_distance(const NavMeshAgent& agent) const {
  if (!agent.has_destination_) return 0;
  if (agent.remaining_valid_) return agent.remaining_cache_;
  float r = kUnreachable;
  const dtCrowdAgent* ag = crowd_ ? crowd_->agent(agent) : nullptr;
  if (ag && !agent.destination_off_mesh_) {
    switch (ag->targetState) {
      case DT_CROWDAGENT_TARGET_NONE: r = 0; break;
      case DT_CROWDAGENT_TARGET_FAILED: r = kUnreachable; break;
      case DT_CROWDAGENT_TARGET_VALID:
        r = straight_length(*crowd_->query, ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                            ag->corridor.getPathCount());
        break;
      default: {
        // Asked for, not yet planned by the crowd: plan it here as the crowd will (a plain search,
        // so the figure does not jump when the crowd's own path arrives), and answer at once.
        dtPolyRef polys[kMaxCrowdPathPolys];
        int n = 0;
        crowd_->query->findPath(ag->corridor.getFirstPoly(), ag->targetRef, ag->npos, ag->targetPos, crowd_->filter,
                                polys, &n, kMaxCrowdPathPolys);
        if (n == 0) break;
        float end[3];
        dtVcopy(end, ag->targetPos);
        if (polys[n - 1] != ag->targetRef) crowd_->query->closestPointOnPoly(polys[n - 1], ag->targetPos, end, nullptr);
        r = straight_length(*crowd_->query, ag->npos, end, polys, n);
      }
    }
  }
  agent.remaining_cache_ = r;
  agent.remaining_valid_ = true;
  return r;
}

bool NavigationSystem::remaining_at_most(const NavMeshAgent& agent, float limit) const {
  if (!agent.has_destination_) return 0 <= limit;
  if (!agent.remaining_valid_ && !agent.destination_off_mesh_) {
    // The straight line to the end of a planned path is never longer than the path: when it
    // alone is over the limit (with room for rounding), the path need not be walked.
    const dtCrowdAgent* ag = crowd_ ? crowd_->agent(agent) : nullptr;
    if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
      float line = distance(to_vec(ag->npos), to_vec(ag->corridor.getTarget()));
      if (line > limit * (1 + 1e-4f) + 1e-4f) return false;
    }
  }
  return remaining_distance(agent) <= limit;
}

bool NavigationSystem::warp(NavMeshAgent& agent, Vec3 position) {
  if (!agent.is_active_and_enabled()) return false;
  leave_crowd(agent);
  if (!place(agent, position)) return false;
  write_pose(agent, 0);
  return true;
}

// ---- Stepping -----------------------------------------------------------------------------------

void NavigationSystem::physics_step(World&, float dt) {
  std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
  if (!crowd_) return;
  const int every = std::max(1, steps_per_crowd_update);
  const bool crowd_moves = steps_since_update_ + 1 >= every;
  SceneObject* seen_from = focus && focus->active_in_hierarchy() ? focus.get() : nullptr;
  const Vec3 eye = seen_from ? seen_from->transform().position() : Vec3{};
  const float detail = detail_radius * detail_radius;
  const int far_every = std::max(1, far_updates_every), near_every = std::max(1, near_updates_every);
  const bool far_turn = crowd_updates_ % static_cast<std::uint64_t>(far_every) == 0;
  const bool near_turn = crowd_updates_ % static_cast<std::uint64_t>(near_every) == 0;
  resting_.clear();
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i].get();
    if (!a) continue;
    Transform& t = a->transform();
    Vec3 feet = t.position() - Vec3::up() * a->base_offset;
    dtCrowdAgent* ag = crowd_->agent(*a);
    if (!ag) {
      // Off the mesh: try again only once the object has moved or the mesh has changed.
      if (t.version() == a->failed_version_ && a->failed_build_ == builds_) continue;
      if (!place(*a, feet)) {
        a->failed_version_ = t.version();
        a->failed_build_ = builds_;
        continue;
      }
      ag = crowd_->agent(*a);
    } else if (a->update_position && t.version() != a->written_version_ && t.position() == a->written_position_) {
      // Only turned (the character faces its way every step): the agent stands where it was.
      a->written_version_ = t.version();
    } else if (a->update_position && t.version() != a->written_version_) {
      // Moved by someone else: follow over the surface when near, jump when far.
      const float to[3] = {feet.x, feet.y, feet.z};
      if (distance(to_vec(ag->npos), feet) <= 2 * a->radius + 1 &&
          ag->corridor.movePosition(to, crowd_->query, crowd_->filter)) {
        dtVcopy(ag->npos, ag->corridor.getPos());
        a->written_version_ = t.version();
        a->written_position_ = t.position();
        a->remaining_valid_ = false;
      } else {
        leave_crowd(*a);
        if (!place(*a, feet)) continue;
        ag = crowd_->agent(*a);
      }
    }
    if (a->destination_dirty_ && a->has_destination_) request_destination(*a);
    if (!crowd_moves) continue;  // the crowd reads the agents' settings when it moves

    const bool in_detail = !seen_from || (feet - eye).sqr_magnitude() <= detail;
    // Top speed for this step: none when stopped or arrived, and with auto-braking no more than
    // lets the agent stop at the stopping distance.
    float top = 0;
    bool cruising = false;  // on its way at speed, with a way to go before it needs to brake
    if (a->has_destination_ && !a->is_stopped) {
      const float s = a->stopping_distance;
      const float braking = a->acceleration > 0 ? a->speed * a->speed / (2 * a->acceleration) : 0;
      // The straight line to the end of a planned path is a lower bound of the way left (and
      // near enough while the crowd replans one);
      // the exact way is only needed when the agent may be near enough to brake or stand.
      bool planned = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
      float line = distance(to_vec(ag->npos), to_vec(planned ? ag->corridor.getTarget() : ag->targetPos));
      bool exact = a->auto_braking ? line - s <= braking : line <= s;
      float room = (exact ? remaining_distance(*a) : line) - s;
      // Braking aims a little inside the stopping distance: an approach that only tends to it
      // is held off for ever by the least push (a neighbour's separation), short of arriving.
      if (room > 0)
        top = a->auto_braking ? std::min(a->speed, std::sqrt(2 * a->acceleration * (room + kArrivalMargin))) : a->speed;
      // Room for the way it may walk on without steering before it would begin to brake.
      const float unsteered = a->speed * dt * static_cast<float>(every * (in_detail ? near_every : far_every));
      // Half the top speed is walking on: one slowed by the people round it steers like the
      // rest; one still gathering speed from a stand keeps every update.
      cruising = planned && top > 0 && line - s > braking + unsteered && dtVlen(ag->vel) >= 0.5f * top;
    }
    dtCrowdAgentParams p = crowd_params(*a, top, in_detail);
    crowd_->crowd->updateAgentParameters(a->crowd_id_.index, &p);
    // Agents sit out some updates only while they walk on steadily: starting, stopping and
    // braking keep every update. An agent standing with nowhere to go has nothing to steer,
    // near or far; it takes part only in the far agents' updates, where others' pushes reach it.
    const bool standing = top == 0 && dtVlenSqr(ag->vel) < 1e-6f;
    const bool rests = standing ? !far_turn : cruising && !(in_detail ? near_turn : far_turn);
    if (rests && ag->state == DT_CROWDAGENT_STATE_WALKING) resting_.push_back(a->crowd_id_.index);
  }

  if (++steps_since_update_ < every) {
    // Between the crowd's updates: on along the last velocity, from where the crowd has them.
    const float ahead = dt * static_cast<float>(steps_since_update_);
    for (auto& r : agents_)
      if (NavMeshAgent* a = r.get(); a && crowd_->agent(*a)) write_pose(*a, dt, ahead);
    return;
  }
  steps_since_update_ = 0;
  ++crowd_updates_;
  const float crowd_dt = dt * static_cast<float>(every);
  // The crowd steers only the agents it finds walking: the resting ones sit this one out,
  // still standing in the others' way where they are, going as they go.
  for (int idx : resting_) crowd_->crowd->getEditableAgent(idx)->state = DT_CROWDAGENT_STATE_INVALID;
  crowd_->crowd->update(crowd_dt, nullptr);
  for (int idx : resting_) {
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(idx);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    // On along the velocity the crowd last gave, over the surface, as its own update moves it.
    if (dtVlen(ag->vel) > 0.0001f) {
      float to[3];
      dtVmad(to, ag->npos, ag->vel, crowd_dt);
      ag->corridor.movePosition(to, crowd_->query, crowd_->filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
    } else {
      dtVset(ag->vel, 0, 0, 0);
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
      ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
      ag->partial = false;
    }
  }
  resting_.clear();

  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get(); a && crowd_->agent(*a)) write_pose(*a, dt);
}

void NavigationSystem::write_pose(NavMeshAgent& a, float dt, float ahead) {
  const dtCrowdAgent* ag = crowd_->agent(a);
  if (!ag) return;
  Transform& t = a.transform();
  if (ahead > 0) {
    // The crowd's own state stands, and so does the way left that it gives.
    if (a.update_position) {
      Vec3 at = to_vec(ag->npos) + to_vec(ag->vel) * ahead;
      t.set_position(at + Vec3::up() * a.base_offset);
    }
  } else {
    a.velocity_ = to_vec(ag->vel);
    a.desired_velocity_ = to_vec(ag->nvel);
    a.remaining_valid_ = false;
    if (a.update_position) t.set_position(to_vec(ag->npos) + Vec3::up() * a.base_offset);
  }
  if (a.update_rotation && dt > 0) {
    Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
    if (flat.sqr_magnitude() > 1e-4f)
      t.set_rotation(rotate_towards(t.rotation(), Quat::look_rotation(flat), a.angular_speed * dt));
  }
  a.written_version_ = t.version();
  a.written_position_ = t.position();
}

}  // namespace bt
