/*
 * Drives one enemy from unaware to chase, attack and death. start() caches the neighbouring
 * components, and PlayerDetected() is the way into the chase, whether it comes from start(), a hit
 * or an alerted partner. From then on fixed_update() compares the way left on the navigation mesh
 * with the stopping distance and starts or ends aiming and the fighting stance; the attack loops
 * are routines that restart themselves. GetHit() ends either in a short pause and ChaseAgain(), or
 * in die(), which counts the kill, spawns objects, fires events and then shuts the components
 * down. The flags playerDetected, inFightingStance and isDead keep these steps from running twice.
 */
#include "game/npc/enemy_ai_alternate.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/level/game_manager.h"
#include "game/npc/health_manager.h"
#include "game/npc/player_detected.h"
#include "game/player/weapons/hand_to_hand_combat.h"
#include "game/player/weapons/melee_weapons.h"
#include "game/player/weapons/ranged_weapons.h"

// The numbers repeat the enumerator values in the header, so both places must change together.
// EnableAfter starts at -1, not 0.
BT_ENUM_NAMES(game::EnemyAI_Alternate::NPC_STATE, {"Idle_Watch", 0}, {"Player_Detected", 1}, {"Patrolling", 2})
BT_ENUM_NAMES(game::EnemyAI_Alternate::OPTIMIZED_AI, {"YES", 0}, {"NO", 1})
BT_ENUM_NAMES(game::EnemyAI_Alternate::ATTACK_TYPE, {"HandToHand", 0}, {"MeleeWeapon", 1}, {"RangedWeapon", 2})
BT_ENUM_NAMES(game::EnemyAI_Alternate::AlertPartnersAfter, {"Killed", 0}, {"PlayerDetected", 1}, {"Both", 2},
              {"None", 3})
BT_ENUM_NAMES(game::EnemyAI_Alternate::EnableAfter, {"AllEnemiesKilled", -1}, {"ThisEnemyKilled", 0},
              {"NumberOfEnemies", 1})

namespace game {

BT_REGISTER_COMPONENT(EnemyAI_Alternate)
void EnemyAI_Alternate::reflect(bt::ClassBuilder<EnemyAI_Alternate>& c) {
  using E = EnemyAI_Alternate;
  // Methods registered here can be started by their string name, as the test does with
  // "ResetDetection". GetHit() is not among them; CallGetHitFromAnimator() is the registered route
  // to it without arguments.
  c.field("gameManager", &E::gameManager)
      .field("hand2handCombat", &E::hand2handCombat)
      .field("rangedWeapons", &E::rangedWeapons)
      .field("meleeWeapons", &E::meleeWeapons)
      .field("NPCState", &E::NPCState)
      .field("Optimized_AI", &E::Optimized_AI)
      .field("playerDetected", &E::playerDetected)
      .field("incrementEnemiesKilled", &E::incrementEnemiesKilled)
      .field("getHitAudio", &E::getHitAudio)
      .field("startAnim", &E::startAnim)
      .field("levelFailIfKilled", &E::levelFailIfKilled)
      .field("isDead", &E::isDead)
      .field("Current_Attack_Type", &E::Current_Attack_Type)
      .field("bloodParticle", &E::bloodParticle)
      .field("bloodSplash_Ground", &E::bloodSplash_Ground)
      .field("rightforearm", &E::rightforearm)
      .field("leftforearm", &E::leftforearm)
      .field("hitting", &E::hitting)
      .field("EnemyVision", &E::EnemyVision)
      .field("instantiateObject", &E::instantiateObject)
      .field("instantiateAfter", &E::instantiateAfter)
      .field("InstantiateAfter_NoKilled", &E::InstantiateAfter_NoKilled)
      .field("ThisKilled", &E::ThisKilled)
      .field("AllKilled", &E::AllKilled)
      .field("NoOfKilled", &E::NoOfKilled)
      .field("OnThisEnemyDected", &E::OnThisEnemyDected)
      .field("NoKilled", &E::NoKilled)
      .field("updateArrow", &E::updateArrow)
      .field("updateAfter", &E::updateAfter)
      .field("numberOfEnemies3", &E::numberOfEnemies3)
      .field("nma", &E::nma)
      .field("animator", &E::animator)
      .field("hm", &E::hm)
      .field("inFightingStance", &E::inFightingStance)
      .field("canBeHit", &E::canBeHit)
      .field("partners", &E::partners)
      .field("alertPartnersAfter", &E::alertPartnersAfter)
      .field("partnersAlerted", &E::partnersAlerted)
      .field("s", &E::s)
      .field("cacheRigibody", &E::cacheRigibody)
      .field("aicc", &E::aicc)
      .field("ThisEnemyIsARobot", &E::ThisEnemyIsARobot)
      .method("PlayerDetected", &E::PlayerDetected)
      .method("AlertPartners", &E::AlertPartners)
      .method("CallGetHitFromAnimator", &E::CallGetHitFromAnimator)
      .method("SetCanBeHit", &E::SetCanBeHit)
      .method("SetMeleeHittingTrue", &E::SetMeleeHittingTrue)
      .method("SetMeleeHittingFalse", &E::SetMeleeHittingFalse)
      .method("IdleWatch", &E::IdleWatch)
      .method("RunToPoint", &E::RunToPoint)
      .method("ChaseAgain", &E::ChaseAgain)
      .method("MoveToIdle", &E::MoveToIdle)
      .method("AnyStateToThisAnimation", &E::AnyStateToThisAnimation)
      .method("SetLevelFailIfKilled", &E::SetLevelFailIfKilled)
      .method("InitializeWeapons", &E::InitializeWeapons)
      .method("Disable", &E::Disable)
      .method("StartPunching", &E::StartPunching)
      .method("StartMeleeAttack", &E::StartMeleeAttack)
      .method("StartGettingHit", &E::StartGettingHit)
      .method("ResetDetection", &E::ResetDetection)
      .method("CanBeHit", &E::CanBeHit);
}

namespace {
// Added to the position without applying the enemy's rotation, so the offset stays along the world
// axes whichever way the enemy faces.
constexpr bt::Vec3 kBloodOffset{0.007f, 1.37f, -0.13f};
constexpr bt::Vec3 kSplashOffset{0, 0.1f, 0};
constexpr float kSpawnRaise = 0.1f;

template <class T>
void enable(const bt::Ref<T>& c, bool on) {
  // An enemy may lack some of these components, so an empty reference is passed over and callers
  // need no check of their own.
  if (T* p = c.get()) p->set_enabled(on);
}
}  // namespace

// ---- Timeline ----------------------------------------------------------------------------

void EnemyAI_Alternate::show_state(const char* state) {
  // Compares the text, not the pointer. fixed_update() calls this on every step, and this line
  // keeps the timeline to one record per change.
  if (shown_state_ == state) return;
  shown_state_ = state;
  world().trace().record("enemy", name() + " " + state, {{"enemy", name()}, {"state", state}});
}

// ---- Start -------------------------------------------------------------------------------

void EnemyAI_Alternate::start() {
  // The references must be filled before PlayerDetected() and the weapon set-up below, which read
  // them and quietly skip whatever is empty.
  gameManager = GameManager::find(world());
  nma = get_component<bt::NavMeshAgent>();
  animator = get_component<bt::Animator>();
  hm = get_component<HealthManager>();
  cacheRigibody = get_component<bt::Rigidbody>();
  aicc = get_component<bt::AICharacterControl>();
  find_weapon_components();
  if (NPCState == NPC_STATE::Player_Detected) PlayerDetected();
  if (!startAnim.empty() && animator) {
    animator->set_bool("StartAnim", true);
    animator->play(startAnim);
  }
  if (Optimized_AI == OPTIMIZED_AI::YES) {
    // PlayerDetected() later makes the body non-kinematic again and enables aicc.
    if (cacheRigibody) cacheRigibody->set_kinematic(true);
    enable(aicc, false);
    enable(nma, false);
    enable(animator, false);
    // An enemy set to Player_Detected from the start has already written "chasing" and keeps that
    // state on the timeline.
    if (!playerDetected) show_state("asleep");
  } else if (!playerDetected) {
    // A pedestrian goes about its way until it is hit.
    bt::Component* walker = object().get_component("PedestrianBehaviour");
    show_state(walker && walker->enabled() ? "walking" : "watching");
  }
  InitializeWeapons();
  equip_for_attack_type();
}

// Runs in start() and again on detection, so fields changed in between still count: an enemy
// marked as a robot after start() goes from a stopping distance of 1.5 to 4 once it detects the
// player. That distance is also the attack range which fixed_update() tests.
void EnemyAI_Alternate::equip_for_attack_type() {
  switch (Current_Attack_Type) {
    case ATTACK_TYPE::RangedWeapon: equip_ranged(); break;
    case ATTACK_TYPE::MeleeWeapon: equip_melee(); break;
    case ATTACK_TYPE::HandToHand:
      if (nma) nma->stopping_distance = ThisEnemyIsARobot ? kRobotStoppingDistance : kHandToHandStoppingDistance;
      break;
  }
}

// ---- Detection ---------------------------------------------------------------------------

void EnemyAI_Alternate::PlayerDetected() {
  // Makes detection a one-time step until ResetDetection() clears the flag; repeated calls from
  // vision, hits or partners do nothing.
  if (isDead || playerDetected) return;
  NPCState = NPC_STATE::Player_Detected;
  // Must be set before AlertPartners() is called below. If A and B list each other, A alerts B, B
  // then looks at A, finds it already detected and stops; otherwise the two would call each other
  // without end.
  playerDetected = true;
  object().set_tag("Enemy");
  if (animator) animator->set_bool("StartAnim", false);
  world().trace().record("detect", name() + " detected the player", {{"enemy", name()}});
  // Listeners run at once, before the target and speed are set, so a change they make to either is
  // overwritten below.
  OnThisEnemyDected.invoke();
  if (cacheRigibody) cacheRigibody->set_kinematic(false);
  disable_patrol_and_pedestrian();
  if (aicc) {
    aicc->set_enabled(true);
    // Without a game manager the target is null, the same value that IdleWatch() and
    // ResetDetection() use to drop the target.
    aicc->set_target(gameManager ? gameManager->player.get() : nullptr);
  }
  if (nma) nma->speed = kChaseSpeed;
  show_state("chasing");
  if (!partnersAlerted) AlertPartners();
  equip_for_attack_type();
}

void EnemyAI_Alternate::AlertPartners() {
  // Returning here leaves partnersAlerted false, so GetHit() asks again on later hits and gets the
  // same answer while the setting stays the same.
  if (alertPartnersAfter != AlertPartnersAfter::PlayerDetected && alertPartnersAfter != AlertPartnersAfter::Both)
    return;
  for (const auto& p : partners) {
    if (!p) continue;
    auto* partner = p->get_component<EnemyAI_Alternate>();
    // Entries without this component, dead partners and those already chasing are skipped. An
    // alerted partner follows its own setting, so an alert can travel along a chain of partners.
    if (!partner || partner->isDead || partner->playerDetected) continue;
    partner->PlayerDetected();
  }
  // Set even if some partners were skipped: the list is worked through once, and partners added
  // later are not alerted by this enemy.
  partnersAlerted = true;
}

// ---- Every physics step: stance and attacks ----------------------------------------------

void EnemyAI_Alternate::fixed_update() {
  bt::NavMeshAgent* agent = nma.get();
  if (!agent) return;
  if (!playerDetected) return;
  // Before the agent has its way to the player, the way left reads 0: not yet in range.
  bool in_range = agent->has_destination() && agent->remaining_at_most(agent->stopping_distance);
  // Ranged enemies repeat their block on every step, to keep turning towards the player and to
  // start the next burst. The two close-combat types act only on the step that enters the stance.
  if (in_range) {
    switch (Current_Attack_Type) {
      case ATTACK_TYPE::RangedWeapon:
        if (animator) animator->set_bool("Aim", true);
        face_player();
        start_burst_if_idle();
        show_state("aiming");
        break;
      case ATTACK_TYPE::MeleeWeapon:
        // The first argument is the loop to stop and the second the loop to start, so this case
        // and HandToHand pass the same pair in opposite order.
        take_stance(&EnemyAI_Alternate::StartPunching, &EnemyAI_Alternate::StartMeleeAttack);
        break;
      case ATTACK_TYPE::HandToHand:
        take_stance(&EnemyAI_Alternate::StartMeleeAttack, &EnemyAI_Alternate::StartPunching);
        break;
    }
    return;
  }
  // The player has moved out of range. Clearing the flag lets take_stance() begin again on the
  // next approach.
  if (inFightingStance) {
    if (animator) animator->set_bool("FightStance", false);
    inFightingStance = false;
  }
  // Ranged enemies never enter the stance above, so their aiming is ended separately.
  if (Current_Attack_Type == ATTACK_TYPE::RangedWeapon) {
    if (animator) animator->set_bool("Aim", false);
    stop_burst_flag();
  }
  show_state("chasing");
}

void EnemyAI_Alternate::take_stance(bt::Routine (EnemyAI_Alternate::*other)(),
                                    bt::Routine (EnemyAI_Alternate::*attack)()) {
  // Without this check every physics step in range would start another attack loop.
  if (inFightingStance) return;
  if (animator) animator->set_bool("FightStance", true);
  stop_routine(other);
  start_routine(attack);
  inFightingStance = true;
  show_state("fighting stance");
}

// Turns only about the vertical axis by looking at the player's x and z at the enemy's own height:
// from (0, 0, 0) with the player at (3, 2, 4), it looks at (3, 0, 4) and does not tilt.
void EnemyAI_Alternate::face_player() {
  bt::SceneObject* player = gameManager ? gameManager->player.get() : nullptr;
  if (!player) return;
  bt::Vec3 p = player->transform().position();
  bt::Vec3 own = transform().position();
  // Directly above or below the player there is no horizontal direction to look in, so the facing
  // stays as it is.
  if (p.x == own.x && p.z == own.z) return;
  transform().look_at({p.x, own.y, p.z});
}

// One pass waits, punches A, waits, punches B and then starts the next pass. With an interval of 3
// s the punches fall at about 3, 6 and 9 s after the stance.
bt::Routine EnemyAI_Alternate::StartPunching() {
  if (isDead) co_return;
  if (Current_Attack_Type == ATTACK_TYPE::MeleeWeapon) co_await bt::next_frame();
  // Read once per pass, so both waits are equal. The melee loop reads its interval before each
  // swing instead.
  float interval = punch_interval();
  co_await bt::wait_seconds(interval);
  if (animator) animator->set_trigger("PunchA");
  co_await bt::wait_seconds(interval);
  if (animator) animator->set_trigger("PunchB");
  // A fresh routine rather than a loop, so each pass checks isDead again and picks up a changed
  // attack type or interval.
  start_routine(&EnemyAI_Alternate::StartPunching);
}

bt::Routine EnemyAI_Alternate::StartMeleeAttack() {
  if (isDead) co_return;
  if (Current_Attack_Type == ATTACK_TYPE::HandToHand) co_await bt::next_frame();
  co_await bt::wait_seconds(swing_interval());
  // The player may have moved during the wait, so the enemy turns just before each swing.
  face_player();
  if (animator) animator->set_trigger(swing_trigger(0));
  co_await bt::wait_seconds(swing_interval());
  face_player();
  if (animator) animator->set_trigger(swing_trigger(1));
  start_routine(&EnemyAI_Alternate::StartMeleeAttack);
}

// ---- Hits and death ----------------------------------------------------------------------

void EnemyAI_Alternate::GetHit(int damage, bool showBlood) {
  // Comes before the damage is worked out, so a hit that the character survives fails the level
  // too.
  if (levelFailIfKilled && gameManager) gameManager->start_routine(&GameManager::LevelFailed, kLevelFailDelay);
  if (animator) animator->set_bool("StartAnim", false);
  hitting = false;
  if (nma) nma->speed = 0;
  invoke(&EnemyAI_Alternate::ChaseAgain, kHitRecovery);
  if (animator) {
    animator->reset_trigger("GetHit");
    animator->set_trigger("GetHit");
  }
  // Health may drop below zero here: 60 minus 100 gives -40. The timeline shows that as 0, and
  // die() stores 0.
  if (hm && hm->health > 0) hm->health -= damage;
  // A character without a HealthManager counts as having no health, so its first hit kills it.
  int health = hm ? hm->health : 0;
  world().trace().record("hit", name() + " hit for " + std::to_string(damage) + ", health " +
                                    std::to_string(std::max(health, 0)),
                         {{"enemy", name()}, {"damage", damage}, {"health", std::max(health, 0)}});
  if (health <= 0) {
    die();
  } else {
    // Only survived hits on non-robots bleed; a fatal hit takes the branch above and spawns no
    // blood.
    if (showBlood && !ThisEnemyIsARobot) {
      bt::Vec3 at = transform().position();
      if (!bloodParticle.empty()) world().instantiate(bloodParticle, at + kBloodOffset, bt::Quat::identity());
      if (!bloodSplash_Ground.empty())
        world().instantiate(bloodSplash_Ground, at + kSplashOffset, bt::Quat::identity());
    }
    play_hit_sound();
    show_state("hit");
    // Being hit reveals the player even if no vision volume saw him.
    if (!playerDetected) PlayerDetected();
  }
  // Matters for an enemy killed while still unaware: PlayerDetected() never ran for it, so this is
  // where its partners are alerted, if the setting allows detection alerts.
  if (!partnersAlerted) AlertPartners();
}

void EnemyAI_Alternate::play_hit_sound() {
  // An empty list has no valid index to draw.
  if (getHitAudio.empty()) return;
  auto* source = get_component<bt::AudioSource>();
  // The clip is drawn before the source is checked, so the world's random sequence advances even
  // for an enemy without an AudioSource.
  const bt::AudioClip& clip = getHitAudio[static_cast<std::size_t>(
      world().random().range(0, static_cast<int>(getHitAudio.size())))];
  if (source) source->play_one_shot(clip);
}

void EnemyAI_Alternate::die() {
  stop_routine(&EnemyAI_Alternate::StartPunching);
  hitting = false;
  if (hm) hm->health = 0;
  // Further hits on a dead enemy reach die() again; this guard keeps the count, the spawns and the
  // events to one time.
  if (!isDead) {
    isDead = true;
    object().set_tag("Untagged");
    // Must come before spawn_on_death() and the comparisons below, which read the updated count.
    // With levelEnemies at 2, the second counted death makes it 2 and fires AllKilled.
    if (incrementEnemiesKilled && gameManager) gameManager->EnemyKilled();
    spawn_on_death();
    // A death that is not counted compares the count as it stands, so it fires AllKilled too if
    // the total was already reached.
    int defeated = gameManager ? gameManager->enemiesDefeated : 0;
    int level_enemies = gameManager ? gameManager->levelEnemies : 0;
    if (gameManager && defeated == level_enemies) AllKilled.invoke();
    if (gameManager && defeated == NoKilled) NoOfKilled.invoke();
    ThisKilled.invoke();
  }
  shut_down();
  show_state("dead");
}

// The three lists are parallel and share one index. An entry with no object or no rule is skipped.
void EnemyAI_Alternate::spawn_on_death() {
  if (!gameManager) return;
  int defeated = gameManager->enemiesDefeated;
  for (std::size_t i = 0; i < instantiateObject.size(); ++i) {
    bt::SceneObject* original = instantiateObject[i].get();
    if (!original || i >= instantiateAfter.size()) continue;
    bool due = false;
    switch (instantiateAfter[i]) {
      case EnableAfter::ThisEnemyKilled: due = true; break;
      case EnableAfter::AllEnemiesKilled: due = defeated == gameManager->levelEnemies; break;
      case EnableAfter::NumberOfEnemies:
        // The threshold sits at the entry's own index, not packed: a NumberOfEnemies rule at index
        // 2 reads InstantiateAfter_NoKilled[2]. It needs the exact count, so a death that finds a
        // higher one spawns nothing.
        due = i < InstantiateAfter_NoKilled.size() && defeated == InstantiateAfter_NoKilled[i];
        break;
    }
    if (!due) continue;
    bt::Vec3 at = transform().position() + bt::Vec3{0, kSpawnRaise, 0};
    // The original may be an inactive object in the level, so the copy is switched on explicitly.
    if (bt::SceneObject* copy = world().instantiate(*original, at, original->transform().rotation()))
      copy->set_active(true);
  }
}

void EnemyAI_Alternate::shut_down() {
  if (rightforearm) {
    if (auto* box = rightforearm->get_component<bt::BoxCollider>()) box->set_enabled(false);
    disable_fist_hit_box();
  }
  if (animator) animator->set_bool("Dead", true);
  if (auto* patrol = object().get_component("RunCirclesNavMesh")) patrol->set_enabled(false);
  enable(aicc, false);
  if (nma) nma->speed = 0;
  if (auto* capsule = get_component<bt::CapsuleCollider>()) capsule->set_enabled(false);
  set_enabled(false);
  if (cacheRigibody) cacheRigibody->set_kinematic(true);
  enable(nma, false);
  // Rebuilt from scratch, because another hit on the dead enemy runs this method again and would
  // otherwise append the same sprites.
  s.clear();
  for (bt::SpriteRenderer* r : object().get_components_in_children<bt::SpriteRenderer>(true)) {
    s.emplace_back(r);
    if (r->object().name() == "radarSprite") r->object().set_active(false);
  }
  // The call still fires although this component was disabled above; the body stays in the level
  // for 5 s before its object is switched off.
  invoke(&EnemyAI_Alternate::Disable, kDisableAfterDeath);
}

// Goes through GetHit(), so the level failure, the kill count and the events apply as for any hit.
// It is fatal for health up to 1000.
void EnemyAI_Alternate::CallGetHitFromAnimator() { GetHit(kFatalDamage, false); }

// Despite its name this first blocks hits, then lets CanBeHit() allow them again after 0.4 s.
// GetHit() does not read the flag; whoever deals the damage has to check it.
void EnemyAI_Alternate::SetCanBeHit() {
  canBeHit = false;
  start_routine(&EnemyAI_Alternate::CanBeHit);
}

bt::Routine EnemyAI_Alternate::CanBeHit() {
  co_await bt::wait_seconds(kCanBeHitDelay);
  canBeHit = true;
}

void EnemyAI_Alternate::SetMeleeHittingTrue() { hitting = true; }
void EnemyAI_Alternate::SetMeleeHittingFalse() { hitting = false; }

void EnemyAI_Alternate::on_collision_enter(const bt::Collision& collision) {
  if (!collision.object) return;
  if (collision.object->compare_tag("PlayerCar") || collision.object->compare_tag("Delivery"))
    GetHit(kFatalDamage, false);
}

// Turns the player towards the clicked enemy, not the other way round, and keeps the player's own
// height so that he does not tilt.
void EnemyAI_Alternate::on_mouse_down() {
  bt::SceneObject* player = gameManager ? gameManager->player.get() : nullptr;
  if (!player) return;
  bt::Vec3 own = transform().position();
  bt::Vec3 p = player->transform().position();
  if (own.x == p.x && own.z == p.z) return;
  player->transform().look_at({own.x, p.y, own.z});
}

// ---- Idle, patrol and scripted moves -----------------------------------------------------

void EnemyAI_Alternate::disable_patrol_and_pedestrian() {
  bt::Component* patrol = object().get_component("RunCirclesNavMesh");
  if (patrol && patrol->enabled()) patrol->set_enabled(false);
  // IdleWatch() switches the patrol back on but not this component, so a pedestrian once alarmed
  // does not resume walking that way.
  if (bt::Component* walker = object().get_component("PedestrianBehaviour")) walker->set_enabled(false);
}

void EnemyAI_Alternate::IdleWatch() {
  if (isDead) return;
  NPCState = NPC_STATE::Idle_Watch;
  if (animator) animator->set_bool("StartAnim", true);
  if (aicc) aicc->set_target(nullptr);
  if (nma) nma->speed = 0;
  bt::Component* patrol = object().get_component("RunCirclesNavMesh");
  if (patrol && !patrol->enabled()) patrol->set_enabled(true);
  show_state("watching");
}

void EnemyAI_Alternate::RunToPoint(bt::SceneObject* target) {
  if (animator) animator->set_bool("StartAnim", false);
  // Replaces the player as the target. PlayerDetected() sets him again only while the enemy is not
  // yet marked as detected.
  if (aicc) aicc->set_target(target);
  if (nma) nma->speed = kRunToPointSpeed;
  show_state("running to a point");
}

void EnemyAI_Alternate::ChaseAgain() {
  // GetHit() schedules this 1 s ahead and the enemy may die meanwhile; the check keeps the speed
  // of 0 that shut_down() set.
  if (isDead) return;
  if (nma) nma->speed = kChaseSpeed;
}

void EnemyAI_Alternate::MoveToIdle() {
  if (animator) animator->set_bool("StartAnim", false);
}

void EnemyAI_Alternate::AnyStateToThisAnimation(const std::string& start) {
  // Stored even when there is no animator to play it.
  startAnim = start;
  if (!animator) return;
  animator->set_bool("StartAnim", true);
  animator->play(start);
}

void EnemyAI_Alternate::SetLevelFailIfKilled(bool val) { levelFailIfKilled = val; }

void EnemyAI_Alternate::Disable() { object().set_active(false); }

// ---- Losing the player -------------------------------------------------------------------

bt::Routine EnemyAI_Alternate::ResetDetection() {
  if (isDead || !playerDetected) co_return;
  NPCState = NPC_STATE::Idle_Watch;
  if (aicc) aicc->set_target(nullptr);
  if (EnemyVision) {
    // The vision goes dark before playerDetected is cleared, so the volumes cannot report the
    // player again straight away. They are then reached through the inactive parent to clear
    // castLine.
    EnemyVision->set_active(false);
    for (game::PlayerDetected* volume : EnemyVision->get_components_in_children<game::PlayerDetected>(true))
      volume->castLine = false;
  }
  playerDetected = false;
  hitting = false;
  stop_routine(&EnemyAI_Alternate::StartMeleeAttack);
  stop_routine(&EnemyAI_Alternate::StartPunching);
  if (animator) {
    // fixed_update() returns early once playerDetected is false, so it no longer clears the stance
    // and aim flags; both are cleared here for every attack type.
    animator->set_bool("FightStance", false);
    animator->set_bool("Aim", false);
  }
  if (nma) nma->speed = 0;
  inFightingStance = false;
  show_state("lost the player");
  // Everything above happens as soon as the routine starts; only the return of the vision waits
  // for the 7 s.
  co_await bt::wait_seconds(kResetDetectionTime);
  if (EnemyVision) EnemyVision->set_active(true);
}

// Takes 50 health every 4 s: from 100 it is 50 after 4 s and 0 after 8 s, when the Dead flag is
// set. The damage bypasses GetHit(), so it neither pauses the chase nor wakes the enemy.
bt::Routine EnemyAI_Alternate::StartGettingHit() {
  co_await bt::wait_seconds(kGettingHitInterval);
  if (animator) animator->set_trigger("GetHit");
  if (hm && hm->health > 0) hm->health -= kGettingHitDamage;
  if (animator && hm && hm->health <= 0) animator->set_bool("Dead", true);
  start_routine(&EnemyAI_Alternate::StartGettingHit);
}

}  // namespace game
