/*
 * Turns trigger contacts on the track into level changes: a slowed or standing train fires events,
 * a switch swaps track pieces, and detectors tell the game manager which area applies. Speed comes
 * from the on-screen read-out in one zone and from the engine's own value in the other. Switches
 * read two flags held once per World, and only on entry, so these must be set before the train
 * arrives. The speed zones stop themselves from firing twice, one by going inactive, the other by
 * a latch. The remaining helpers blink a sprite, set layers and recycle moving track pieces.
 */
#include "game/common/layers.h"
#include "game/train/track_zones.h"

#include <algorithm>
#include <charconv>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/level/instructions.h"
#include "game/train/train_engine.h"
#include "game/vehicles/traffic_pool.h"

namespace game {

// Matches the whole tag exactly. An empty list matches nothing, so a zone without activator tags
// ignores every collider.
bool tag_in(const std::vector<std::string>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// ---- trainSpeedLow -------------------------------------------------------------------------

BT_REGISTER_COMPONENT(trainSpeedLow)
void trainSpeedLow::reflect(bt::ClassBuilder<trainSpeedLow>& c) {
  c.field("onTriggerEvents", &trainSpeedLow::onTriggerEvents)
      .field("TrainSpeed", &trainSpeedLow::TrainSpeed)
      .field("IsTrain", &trainSpeedLow::IsTrain)
      .field("trainRotate", &trainSpeedLow::trainRotate)
      .field("activatorTags", &trainSpeedLow::activatorTags)
      .field("gm", &trainSpeedLow::gm)
      .field("levelFailedObj", &trainSpeedLow::levelFailedObj);
}

void trainSpeedLow::start() { gm = GameManager::find(world()); }

// Judges what the player sees, not the exact speed: a train at 19.6 reads 20 and is still too
// fast. from_chars takes the leading digits; empty text gives an error and so -1.
int trainSpeedLow::shown_speed() const {
  TrainEngine* engine = gm ? gm->active_engine() : nullptr;
  if (!engine || !engine->_txt_trainSpeed) return -1;
  const std::string& shown = engine->_txt_trainSpeed->text();
  int speed = 0;
  auto [ptr, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), speed);
  return ec == std::errc() ? speed : -1;  // the read-out always holds digits
}

// Entering and leaving are for the timeline only; the verdict is the stay test below.
void trainSpeedLow::on_trigger_enter(bt::Collider& other) {
  if (!tag_in(activatorTags, other.tag())) return;
  int speed = shown_speed();
  world().trace().record("zone", object().name() + " entered at speed " + std::to_string(speed),
                         {{"zone", object().name()}, {"speed", speed}});
}

// This verdict relies on on_trigger_stay switching the object off after a pass: a zone that is
// gone sends no exit, so a slowed train does not get this record.
void trainSpeedLow::on_trigger_exit(bt::Collider& other) {
  if (!tag_in(activatorTags, other.tag())) return;
  int speed = shown_speed();
  world().trace().record("zone", object().name() + " left at speed " + std::to_string(speed) + ": not slowed in time",
                         {{"zone", object().name()}, {"speed", speed}, {"verdict", "too fast"}});
}

void trainSpeedLow::on_trigger_stay(bt::Collider& other) {
  if (!tag_in(activatorTags, other.tag())) return;
  int speed = shown_speed();
  // Without this return, the -1 of an unreadable speed would count as below 20 and pass the train.
  // TrainSpeed keeps its last good reading.
  if (speed < 0) return;
  TrainSpeed = speed;
  // Readings of 35, 30, 24 and 20 all return here; 19 is the first to go on.
  if (TrainSpeed >= kSlowEnough) return;
  world().trace().record("zone", object().name() + " passed at speed " + std::to_string(TrainSpeed),
                         {{"zone", object().name()}, {"speed", TrainSpeed}, {"verdict", "slowed in time"}});
  // The level-failed object is disarmed before the brake step and the events run.
  if (levelFailedObj) levelFailedObj->set_active(false);
  if (TrainEngine* engine = gm ? gm->active_engine() : nullptr) engine->TrainBreak();
  onTriggerEvents.invoke();
  // Going inactive makes the zone act once; otherwise the next step, or another car of the train,
  // would brake and fire the events again.
  object().set_active(false);
}

// ---- SpeedTesterCollider -------------------------------------------------------------------

BT_REGISTER_COMPONENT(SpeedTesterCollider)
void SpeedTesterCollider::reflect(bt::ClassBuilder<SpeedTesterCollider>& c) {
  c.field("OnSpeedTestWin", &SpeedTesterCollider::OnSpeedTestWin)
      .field("TE", &SpeedTesterCollider::TE)
      .field("_b_gamewin", &SpeedTesterCollider::_b_gamewin);
}

void SpeedTesterCollider::on_trigger_stay(bt::Collider& other) {
  // The limit is strict: at 2 the train still counts as moving, at 1.5 it stands. The latch keeps
  // a train that waits here, or comes back, from winning again.
  if (other.tag() != "Train" || !TE || _b_gamewin || TE->TrainSpeedForStoping >= kStanding) return;
  world().trace().record("zone", object().name() + ": the train stands",
                         {{"zone", object().name()}, {"speed", TE->TrainSpeedForStoping}});
  OnSpeedTestWin.invoke();
  _b_gamewin = true;
}

// ---- TrainTurning --------------------------------------------------------------------------

BT_REGISTER_COMPONENT(TrainTurning)
void TrainTurning::reflect(bt::ClassBuilder<TrainTurning>& c) {
  c.field("gm", &TrainTurning::gm)
      .field("activatorTags", &TrainTurning::activatorTags)
      .field("Railway_tracks", &TrainTurning::Railway_tracks)
      .field("straightPath", &TrainTurning::straightPath)
      .field("Track_enable", &TrainTurning::Track_enable)
      .field("tracks_Off", &TrainTurning::tracks_Off)
      .field("TriggerEnter_Events", &TrainTurning::TriggerEnter_Events)
      .field("TriggerExit_Events", &TrainTurning::TriggerExit_Events);
}

// Returns a reference to the one copy in the World, so a flag written through it is seen by every
// switch.
TrainTurning::Shared& TrainTurning::shared(bt::World& world) { return world.state<Shared>(); }

// The piece itself stays active; its collider and its first child are switched separately, and
// either may be absent. A null piece is skipped, so a switch with no pieces assigned still fires
// its events.
void TrainTurning::set_piece(bt::SceneObject* piece, bool on) {
  if (!piece) return;
  if (auto* mesh = piece->get_component<bt::MeshCollider>()) mesh->set_enabled(on);
  if (bt::SceneObject* shown = piece->child(0)) shown->set_active(on);
}

// Looks the manager up on first use, as this class has no start. With no manager or current train
// it returns false, and the left branch then accepts the collider.
bool TrainTurning::trailing_car_of_player_train(const bt::Collider& other) {
  if (!gm) gm = GameManager::find(world());
  bt::SceneObject* train = gm ? gm->currentTrain.get() : nullptr;
  bt::SceneObject& car = other.object();
  return train && &car != GameManager::leading_car(train) && car.is_child_of(*train);
}

void TrainTurning::on_trigger_enter(bt::Collider& other) {
  const char* route = nullptr;
  const Shared& flags = shared(world());
  // The right flag is tested first, so it wins if both are set, and a wrong tag there returns
  // without trying the left pair.
  if (flags.isRighttrigger) {
    if (!tag_in(activatorTags, other.tag())) return;
    set_piece(Railway_tracks.get(), true);
    set_piece(straightPath.get(), false);
    route = "right";
  } else if (flags.Islefttrigger) {
    // No tag test on this side. The cars behind the player's engine car come with the train the
    // engine car has already switched for; one of them acting again would repeat the events, or
    // throw the switch under the train if the slider moved meanwhile.
    if (trailing_car_of_player_train(other)) return;
    set_piece(Track_enable.get(), true);
    set_piece(tracks_Off.get(), false);
    route = "left";
  } else {
    // With the slider at neither end the tracks stay as they are and no event fires. Past this
    // point route is set, which the string building below needs.
    return;
  }
  world().trace().record("zone", object().name() + " set to the " + route + " branch",
                         {{"zone", object().name()}, {"route", route}});
  // Runs after both pieces are switched, so listeners find the new branch in place.
  TriggerEnter_Events.invoke();
}

// ---- Area detectors ------------------------------------------------------------------------

BT_REGISTER_COMPONENT(TrainAreaOfBreak)
void TrainAreaOfBreak::reflect(bt::ClassBuilder<TrainAreaOfBreak>& c) {
  c.field("gm", &TrainAreaOfBreak::gm)
      .method("PleaseDetachedCurrentAreakOfBreak", &TrainAreaOfBreak::PleaseDetachedCurrentAreakOfBreak);
}

// The manager must be found first, or the clearing would do nothing; it drops an area left over
// from before this train started.
void TrainAreaOfBreak::start() {
  gm = GameManager::find(world());
  PleaseDetachedCurrentAreakOfBreak();
}

// The area script sits on the collider that was met, not on this object. A newer area replaces the
// current one, so where two overlap the last one entered counts.
void TrainAreaOfBreak::on_trigger_enter(bt::Collider& other) {
  if (auto* area = other.get_component<TriggerActionScript_Old>())
    if (gm) gm->currentAreaOfBreak = area;
}

void TrainAreaOfBreak::on_trigger_exit(bt::Collider& other) {
  // Leaving any area clears the current one, whichever it was.
  if (other.get_component<TriggerActionScript_Old>() && gm) gm->currentAreaOfBreak.reset();
}

void TrainAreaOfBreak::PleaseDetachedCurrentAreakOfBreak() {
  if (gm) gm->currentAreaOfBreak.reset();
}

BT_REGISTER_COMPONENT(CarPointAreaBrake)
void CarPointAreaBrake::reflect(bt::ClassBuilder<CarPointAreaBrake>& c) { c.field("gm", &CarPointAreaBrake::gm); }

// There is no start here, so the first contact looks the manager up.
void CarPointAreaBrake::on_trigger_enter(bt::Collider& other) {
  if (!gm) gm = GameManager::find(world());
  if (auto* area = other.get_component<TriggerActionScript_Old>())
    if (gm) gm->currentAreaOfBreak = area;
}

void CarPointAreaBrake::on_trigger_exit(bt::Collider& other) {
  if (other.get_component<TriggerActionScript_Old>() && gm) gm->currentAreaOfBreak.reset();
}

// ---- Small helpers -------------------------------------------------------------------------

BT_REGISTER_COMPONENT(Train_Indicator)
void Train_Indicator::reflect(bt::ClassBuilder<Train_Indicator>& c) { c.method("Blink", &Train_Indicator::Blink); }

void Train_Indicator::start() { start_routine(&Train_Indicator::Blink); }

// Runs until the routine is stopped, with a full cycle of 2 s. The sprite is fetched again after
// each wait because it may have been removed meanwhile.
bt::Routine Train_Indicator::Blink() {
  for (;;) {
    if (auto* sprite = get_component<bt::SpriteRenderer>()) sprite->set_enabled(false);
    co_await bt::wait_seconds(1);
    if (auto* sprite = get_component<bt::SpriteRenderer>()) sprite->set_enabled(true);
    co_await bt::wait_seconds(1);
  }
}

BT_REGISTER_COMPONENT(TrackColliderScript)
void TrackColliderScript::reflect(bt::ClassBuilder<TrackColliderScript>&) {}

// Reaches one level up only: siblings and higher ancestors keep their layers.
void TrackColliderScript::start() {
  const int track = layers::number(world(), layers::kTrack);
  object().set_layer(track);
  if (bt::SceneObject* p = object().parent()) p->set_layer(track);
}

BT_REGISTER_COMPONENT(PooledTrack)
void PooledTrack::reflect(bt::ClassBuilder<PooledTrack>& c) {
  c.field("trackSpeed", &PooledTrack::trackSpeed).field("moveDelta", &PooledTrack::moveDelta);
}

void PooledTrack::update() {
  transform().translate({0, 0, static_cast<float>(trackSpeed) * world().time().delta()}, bt::Space::Self);
  bt::Vec3 local = transform().local_position();
  // Measured relative to the parent, so where the pool stands does not matter. At 20 units per
  // second, a 0.05 s frame takes 99.5 to 100.5: the piece recycles with an overshoot of 0.5.
  // Exactly 100 recycles too, with 0.
  if (local.z < kRecycleAt) return;
  moveDelta = local.z - kRecycleAt;
  object().set_active(false);
  // The traffic pool places the next piece with the overshoot; without a pool nothing follows.
  if (TrafficPool* pool = TrafficPool::shared(world()).SharedInstance.get()) pool->Shoot(moveDelta, local.x);
}

}  // namespace game
