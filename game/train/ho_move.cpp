/*
 * Carries an object along a route through a chain of routines. StartMove copies the route and
 * launches Move, which places the object or lets MoveToPath bring it there; NextWaypoint then
 * plays the tween one segment at a time, and ReachedEnd prepares the next lap and launches
 * NextWaypoint again. The routines share the tween, the flags and two views of the route: wpPos
 * holds positions in the order the tween visits them, while currentPoint is an index into
 * waypoints. Stop must therefore end the old chain before a new one begins.
 */
#include "game/train/ho_move.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_reflection.h"
#include "engine/tween/tween_system.h"
#include "game/front_end/progress_keys.h"
#include "game/level/game_manager.h"
#include "game/train/path_manager.h"

BT_ENUM_NAMES(game::ValueType, {"None", 0}, {"Object", 1}, {"Text", 2}, {"Numeric", 3}, {"Vector2", 4},
              {"Vector3", 5})
BT_ENUM_NAMES(game::TimeValue, {"time", 0}, {"speed", 1})
BT_ENUM_NAMES(game::LoopType, {"none", 0}, {"loop", 1}, {"pingPong", 2}, {"random", 3})

namespace game {

namespace {
// A vector travels as a message argument where the engine's values carry vectors.
template <class V>
bt::Value vector_argument(const V& v) {
  // If the engine's value type cannot hold the vector, the message goes out with an empty
  // argument.
  if constexpr (std::is_constructible_v<bt::Value, V>) return bt::Value{v};
  else return {};
}

// The lists of a record can differ in length, so a missing entry yields the fallback. The result
// may refer to that fallback: a caller passing a temporary must use it within the same expression.
template <class T>
const T& entry_or(const std::vector<T>& list, int k, const T& fallback) {
  return k < static_cast<int>(list.size()) ? list[k] : fallback;
}
}  // namespace

BT_REGISTER_RECORD(MessageOptions)
void MessageOptions::reflect(bt::RecordBuilder<MessageOptions>& r) {
  r.field("message", &MessageOptions::message)
      .field("type", &MessageOptions::type)
      .field("obj", &MessageOptions::obj)
      .field("text", &MessageOptions::text)
      .field("num", &MessageOptions::num)
      .field("vect2", &MessageOptions::vect2)
      .field("vect3", &MessageOptions::vect3);
}

// Grows every list by one so that index k means the same message in each. The empty name makes
// SendMessages skip the entry until it is filled in.
void MessageOptions::add_blank() {
  message.emplace_back();
  type.push_back(ValueType::None);
  obj.emplace_back();
  text.emplace_back();
  num.push_back(0);
  vect2.emplace_back();
  vect3.emplace_back();
}

BT_REGISTER_COMPONENT(hoMove)
void hoMove::reflect(bt::ClassBuilder<hoMove>& c) {
  using M = hoMove;
  c.field("pathContainer", &M::pathContainer)
      .field("waypointEnd", &M::waypointEnd)
      .field("pathtype", &M::pathtype)
      .field("onStart", &M::onStart)
      .field("moveToPath", &M::moveToPath)
      .field("closePath", &M::closePath)
      .field("orientToPath", &M::orientToPath)
      .field("local", &M::local)
      .field("lookAhead", &M::lookAhead)
      .field("sizeToAdd", &M::sizeToAdd)
      .field("StopAtPoint", &M::StopAtPoint)
      .field("_messages", &M::_messages)
      .field("timeValue", &M::timeValue)
      .field("speed", &M::speed)
      .field("easetype", &M::easetype)
      .field("looptype", &M::looptype)
      .field("currentPoint", &M::currentPoint)
      .field("lockAxis", &M::lockAxis)
      .field("lockPosition", &M::lockPosition)
      .field("animator", &M::animator)
      .field("walkAnim", &M::walkAnim)
      .field("idleAnim", &M::idleAnim)
      .field("crossfade", &M::crossfade)
      .field("playerTrain", &M::playerTrain)
      .method("StartMove", &M::StartMove)
      .method("Stop", &M::Stop)
      .method("Reset", &M::Reset)
      .method("Pause", &M::Pause)
      .method("Resume", &M::Resume)
      .method("ChangeSpeed", &M::ChangeSpeed)
      .method("TrainSpeedIncrease", &M::TrainSpeedIncrease);
}

bt::RoutineHandle hoMove::run(bt::Routine (hoMove::*routine)(), const char* name) {
  return start_routine((this->*routine)(), name);
}

// An unset waypoint counts as the mover's own current position. The index is not checked, so it
// must lie within waypoints.
bt::Vec3 hoMove::waypoint_position(int i) const {
  bt::SceneObject* w = waypoints[i].get();
  bt::Vec3 p = w ? w->transform().position() : transform().position();
  return p + bt::Vec3{0, sizeToAdd, 0};
}

void hoMove::on_enable() {
  bt::SceneObject* hub = world().find("GameManager");
  gm = hub ? hub->get_component<GameManager>() : nullptr;
  if (!gm) return;
  // Before the game manager's first frame its selection is not read yet; the stored one is
  // what it will read.
  int selected = gm->started() ? gm->selectedTrain : world().store().get_int(progress::kSelectedTrain, 1);
  // The selection counts from 1 and the list from 0: selection 2 activates playerTrain[1]. A
  // selection outside the list activates nothing.
  int k = selected - 1;
  if (k < 0 || k >= static_cast<int>(playerTrain.size()) || !playerTrain[k]) return;
  currentTrain = playerTrain[k];
  currentTrain->set_active(true);
}

void hoMove::start() {
  // Seeded from the world's generator so that runs repeat.
  rand.seed(static_cast<std::uint64_t>(world().random().range(0, std::numeric_limits<int>::max())));
  if (!animator) animator = get_component_in_children<bt::Animator>();
  // Comes after the seeding, because a random route shuffles with this generator.
  if (onStart) StartMove();
}

// Works on a copy of the route, so later changes to the container count only from the next start.
// It does not end a run already under way; call Stop first, as SetPath does.
void hoMove::StartMove() {
  if (!pathContainer) {
    world().trace().record("warning", object().name() + " has no path! Please set Path Container.");
    return;
  }
  waypoints = pathContainer->waypoints;
  // The base against which ChangeSpeed works out its ratio.
  originSpeed = speed;
  // Missing entries become 0, which means no stop at that waypoint.
  if (StopAtPoint.size() < waypoints.size()) StopAtPoint.resize(waypoints.size(), 0.0f);
  if (!_messages.empty()) InitializeMessageOptions();
  run(&hoMove::Move, "Move");
}

void hoMove::SetPath(PathManager* newPath) {
  Stop();
  currentPoint = 0;
  pathContainer = newPath;
  StartMove();
}

// Ends the routines first, so that none waiting for the tween can carry on once it is killed. The
// handle is then emptied because other methods test it to see whether a tween exists.
void hoMove::Stop() {
  stop_all_routines();
  if (auto* tweens = world().system<bt::TweenSystem>()) tweens->kill_all(transform());
  tween = {};
  PlayIdle();
}

void hoMove::Reset() {
  Stop();
  currentPoint = 0;
  // Reads the container rather than the copied route, so it also works before the first StartMove.
  if (pathContainer && !pathContainer->waypoints.empty()) {
    bt::SceneObject* w = pathContainer->waypoints[0].get();
    if (w) transform().set_position(w->transform().position() + bt::Vec3{0, sizeToAdd, 0});
  }
}

// The flag holds NextWaypoint between segments, while pausing the tweens stops the object in the
// middle of one.
void hoMove::Pause() {
  waiting = true;
  if (auto* tweens = world().system<bt::TweenSystem>()) tweens->pause_all(transform());
  PlayIdle();
}

void hoMove::Resume() {
  waiting = false;
  if (auto* tweens = world().system<bt::TweenSystem>()) tweens->play_all(transform());
  PlayWalk();
}

void hoMove::ChangeSpeed(float value) {
  speed = value;
  if (!tween) return;
  // In speed mode, going from 5 to 10 gives a time scale of 2. In time mode the number is a
  // duration, so the same change gives 0.5 and the route takes twice as long; there the value must
  // not be zero.
  tween.set_time_scale(timeValue == TimeValue::speed ? value / originSpeed : originSpeed / value);
}

// Only stores the number: a running tween keeps its pace until CreateTween next applies it.
void hoMove::TrainSpeedIncrease() { speed = 10; }

// Returns the waypoint's record, grown to hold messageID: asking for message 2 of a record with
// one entry adds two blanks. Call it after StartMove, since the list is cut to the length of
// waypoints, which is empty before. The pointer is valid only while _messages keeps its size.
MessageOptions* hoMove::GetMessageOption(int waypointID, int messageID) {
  InitializeMessageOptions();
  if (waypointID < 0 || waypointID >= static_cast<int>(_messages.size())) return nullptr;
  MessageOptions& record = _messages[waypointID];
  while (record.size() <= messageID) record.add_blank();
  return &record;
}

// Makes exactly one record per waypoint, since SendMessages sends nothing when the counts differ.
// With 5 waypoints, 3 records gain two blank ones and 7 lose the last two.
void hoMove::InitializeMessageOptions() {
  const std::size_t n = waypoints.size();
  while (_messages.size() < n) {
    _messages.emplace_back();
    _messages.back().add_blank();
  }
  if (_messages.size() > n) _messages.resize(n);
}

void hoMove::InitWaypoints() {
  wpPos.clear();
  for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) wpPos.push_back(waypoint_position(i));
}

void hoMove::play_state(const std::string& state) {
  if (state.empty() || !animator) return;
  if (crossfade) animator->cross_fade(state, kCrossfade);
  else animator->play(state);
}
void hoMove::PlayWalk() { play_state(walkAnim); }
void hoMove::PlayIdle() { play_state(idleAnim); }

// Builds a paused tween over wpPos, which must be filled beforehand; the caller chooses the
// stretch and plays it.
void hoMove::CreateTween() {
  PlayWalk();
  bt::PathTweenOptions o;
  o.type = pathtype;
  o.relative = true;
  // A locked rotation axis turns orientation on even when orientToPath is off.
  if (orientToPath || lockAxis != bt::AxisFlags::None) {
    o.orient_to_path = true;
    o.look_ahead = lookAhead;
    o.lock_rotation = lockAxis;
  }
  o.lock_position = lockPosition;
  o.closed = closePath;
  o.local = local;
  // The tween has to outlive each finished segment, because the next segment and a looping lap
  // play the same one.
  o.auto_kill = false;
  o.start_paused = true;
  o.loops = 1;
  // Here originSpeed is a speed and the easing is forced to linear; otherwise it is a duration and
  // easetype applies.
  if (timeValue == TimeValue::speed) {
    o.speed_based = true;
    o.ease = bt::Ease::Linear;
  } else {
    o.ease = easetype;
  }
  tween = world().system<bt::TweenSystem>()->path(transform(), wpPos, originSpeed, o);
  // The tween is built with originSpeed and any difference goes into its time scale, which keeps
  // the ratio in ChangeSpeed correct for later calls.
  if (speed != originSpeed) ChangeSpeed(speed);
}

void hoMove::reached(int point) {
  world().trace().record("waypoint", object().name() + " reached waypoint " + std::to_string(point),
                         {{"mover", object().name()}, {"waypoint", point}});
}

bt::Routine hoMove::Move() {
  if (moveToPath) {
    co_await run(&hoMove::MoveToPath, "MoveToPath");
  } else {
    InitWaypoints();
    if (wpPos.empty()) co_return;
    // An index beyond the route is pulled back: 7 on a route of 5 points becomes 4.
    currentPoint = std::clamp(currentPoint, 0, static_cast<int>(wpPos.size()) - 1);
    transform().set_position(wpPos[currentPoint]);
    // The last waypoint has no next one to look at.
    if (orientToPath && currentPoint != static_cast<int>(wpPos.size()) - 1)
      transform().look_at(wpPos[currentPoint + 1]);
  }
  // ReachedEnd shuffles the route and creates the tween itself, so none is made here.
  if (looptype == LoopType::random) {
    run(&hoMove::ReachedEnd, "ReachedEnd");
  } else {
    CreateTween();
    run(&hoMove::NextWaypoint, "NextWaypoint");
  }
}

// Leads the object from where it stands to the first waypoint. On a route of six, wpPos holds its
// own position and waypoints 0, 1 and 2, but the stretch ends at point 1, which is waypoint 0.
bt::Routine hoMove::MoveToPath() {
  const int m = std::min(static_cast<int>(waypoints.size()), kApproachPoints);
  wpPos.clear();
  wpPos.push_back(transform().position());
  for (int i = 0; i + 1 < m; ++i) wpPos.push_back(waypoint_position(i));
  CreateTween();
  if (tween && !tween.is_playing()) tween.play();
  tween.set_stretch(-1, 1);
  tween.play();
  co_await bt::wait_for_completion(tween);
  // Cleared so that a later StartMove places the object directly. The approach tween is dropped
  // and wpPos refilled, because Move builds the real tween from it next.
  moveToPath = false;
  tween.kill();
  tween = {};
  InitWaypoints();
}

// Five positions make four segments. Before each one the current waypoint's messages go out, then
// its stop is waited for, then any pause, and only then does the tween play.
bt::Routine hoMove::NextWaypoint() {
  const int segments = static_cast<int>(wpPos.size()) - 1;
  for (int point = 0; point < segments; ++point) {
    SendMessages();
    if (currentPoint < static_cast<int>(StopAtPoint.size()) && StopAtPoint[currentPoint] > 0)
      co_await run(&hoMove::WaitDelay, "WaitDelay");
    while (waiting) co_await bt::next_frame();
    PlayWalk();
    tween.set_stretch(point, point + 1);
    tween.play();
    co_await bt::wait_for_completion(tween);
    // The loop counter follows the tween's order, so the route index is updated separately: down
    // on the way back, through rndArray when shuffled, otherwise up.
    if (repeat) currentPoint -= 1;
    else if (looptype == LoopType::random) currentPoint = rndArray[++rndIndex];
    else currentPoint += 1;
    reached(currentPoint);
  }
  // The last waypoint is handled here only for these two modes. A returning or shuffled lap begins
  // at this same waypoint, so its first round sends the messages and waits.
  if (looptype == LoopType::none || looptype == LoopType::loop) {
    SendMessages();
    if (currentPoint < static_cast<int>(StopAtPoint.size()) && StopAtPoint[currentPoint] > 0)
      co_await run(&hoMove::WaitDelay, "WaitDelay");
  }
  // A route of one point (or none) has nowhere to go round: looping it would start the next
  // lap at once, for ever.
  if (segments < 1 && looptype != LoopType::none) {
    PlayIdle();
    co_return;
  }
  // Started without being awaited, so this routine ends and laps do not nest inside each other.
  run(&hoMove::ReachedEnd, "ReachedEnd");
}

bt::Routine hoMove::WaitDelay() {
  tween.pause();
  PlayIdle();
  // Counted in game time: a stop of 3 reached at 12 ends at 15. A pause ends the wait early, and
  // the rest of the stop is dropped.
  const double end = world().time().time + StopAtPoint[currentPoint];
  while (!waiting && world().time().time < end) co_await bt::next_frame();
}

void hoMove::SendMessages() {
  // A mover without messages has an empty list and leaves here.
  if (_messages.size() != waypoints.size()) return;
  if (currentPoint < 0 || currentPoint >= static_cast<int>(_messages.size())) return;
  // A copy: a receiver may change the mover's messages.
  const MessageOptions record = _messages[currentPoint];
  for (int k = 0; k < record.size(); ++k) {
    const std::string& name = record.message[k];
    if (name.empty()) continue;
    bt::Value arg;
    switch (entry_or(record.type, k, ValueType::None)) {
      case ValueType::None: break;
      case ValueType::Object: arg = entry_or(record.obj, k, bt::Ref<bt::SceneObject>{}); break;
      case ValueType::Text: arg = entry_or(record.text, k, std::string{}); break;
      case ValueType::Numeric: arg = entry_or(record.num, k, 0.0f); break;
      case ValueType::Vector2: arg = vector_argument(entry_or(record.vect2, k, bt::Vec2{})); break;
      case ValueType::Vector3: arg = vector_argument(entry_or(record.vect3, k, bt::Vec3{})); break;
    }
    object().send_message(name, arg);
  }
}

bt::Routine hoMove::ReachedEnd() {
  switch (looptype) {
    case LoopType::none:
      if (tween) tween.kill();
      tween = {};
      PlayIdle();
      co_return;
    case LoopType::loop:
      // A closed path has one more segment, from the last waypoint back to the first. On an open
      // path the next lap simply starts the same tween at point 0 again.
      if (closePath) {
        tween.play();
        PlayWalk();
        tween.set_stretch(currentPoint, -1);
        tween.play();
        co_await bt::wait_for_completion(tween);
        reached(0);
      }
      currentPoint = 0;
      break;
    // Each arrival flips the direction and rebuilds the tween. currentPoint stays as it is: with 4
    // waypoints the reversed wpPos starts with waypoint 3, where the object stands, and the index
    // then counts down.
    case LoopType::pingPong:
      if (tween) tween.kill();
      if (repeat) {
        InitWaypoints();
        repeat = false;
      } else {
        repeat = true;
        wpPos.clear();
        for (int i = static_cast<int>(waypoints.size()) - 1; i >= 0; --i) wpPos.push_back(waypoint_position(i));
      }
      CreateTween();
      break;
    case LoopType::random: {
      rndIndex = 0;
      InitWaypoints();
      if (tween) tween.kill();
      int n = static_cast<int>(wpPos.size());
      rndArray.resize(n);
      for (int i = 0; i < n; ++i) rndArray[i] = i;
      // Shuffles from the back, swapping both lists alike so that rndArray[k] remains the waypoint
      // at wpPos[k].
      while (n > 1) {
        int j = rand.range(0, n);
        --n;
        std::swap(wpPos[n], wpPos[j]);
        std::swap(rndArray[n], rndArray[j]);
      }
      if (!wpPos.empty()) {
        // Swaps the current waypoint to the front, so that the lap starts where the object is.
        // With the order 2, 0, 3, 1 and currentPoint 1, the result is 1, 0, 3, 2.
        const bt::Vec3 first_pos = wpPos[0];
        const int first = rndArray[0];
        for (int i = 0; i < static_cast<int>(rndArray.size()); ++i) {
          if (rndArray[i] != currentPoint) continue;
          rndArray[i] = first;
          wpPos[0] = wpPos[i];
          wpPos[i] = first_pos;
        }
        rndArray[0] = currentPoint;
      }
      CreateTween();
      break;
    }
  }
  run(&hoMove::NextWaypoint, "NextWaypoint");
}

// Takes whole units off speed while it stays at zero or above: 5 becomes 0 and 5.5 becomes 0.5.
// Only the field changes here, not the running tween.
void hoMove::on_trigger_enter(bt::Collider& other) {
  if (other.tag() != "Player") return;
  while (speed - 1 >= 0) speed -= 1;
  run(&hoMove::delay_to_Open_waypoint, "delay_to_Open_waypoint");
}

// A Stop during the delay cancels this too, since it ends all of the mover's routines.
bt::Routine hoMove::delay_to_Open_waypoint() {
  co_await bt::wait_seconds(kOpenWaypointDelay);
  if (waypointEnd) waypointEnd->set_active(false);
}

}  // namespace game
