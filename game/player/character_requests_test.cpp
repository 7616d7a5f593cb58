// The game's action requests on the character, gated on the player animator's base state, and
// the game's damage.
#include "game/player/character_requests.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "engine/character/character_hud.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace game {
namespace {

// A world with one player on the shipped controller, so the gates are tested against the real
// state names and parameters. Each instance is independent, which lets a test start again from a
// fresh animator.
struct Character {
  Character() {
    // Installed before any animator is added, so the system is there when the component joins the
    // world.
    bt::AnimatorSystem::install(world);
    auto& o = world.create_object("Player");
    const char* player_controller = BT_CONTENT_DIR "/controllers/Player.json";  // with the clips it plays
    auto load = bt::load_controller_file(player_controller, bt::clips_beside(player_controller));
    // Non-fatal, as fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(load.errors.empty());
    animator = &o.add_component<bt::Animator>();
    animator->set_controller(load.controller);
    c = &o.add_component<bt::vThirdPersonController>();
  }
  // Puts the animator in `state` with the parameters that keep it there, as a frame later.
  void enter(const std::string& state) {
    // The parameters are set before play() because the frame run afterwards evaluates transitions,
    // and a state whose condition does not hold could be left at once. States not named here need
    // no parameter.
    if (state == "Free Crouch") animator->set_bool("IsCrouching", true);
    if (state == "Fire" || state == "AutoRifle") {
      animator->set_bool("Firing", true);
      // The weapon number tells the two shooting states apart: 1 holds Fire and 2 holds AutoRifle.
      animator->set_integer("WeaponShootID", state == "Fire" ? 1 : 2);
    }
    if (state == "KnockOutAnim3") animator->set_bool("KnockOut", true);
    if (state == "CounterKnockOutAnim1") animator->set_bool("CounterKnockOut", true);
    if (state == "CounterKnockOut2Anim1") animator->set_bool("CounterKnockOut2", true);
    animator->play(state);
    world.run_frame(1.0f / 60);
    // Confirms the state survived the frame; otherwise a gate result would be about some other
    // state.
    EXPECT_EQ(animator->current_state_name(0), state);
  }
  bt::World world;
  bt::Animator* animator = nullptr;
  bt::vThirdPersonController* c = nullptr;
};

// One row of the table: a request, a state on either side of its gate, the jumping value it should
// leave and a check of its parameters. Requests that take an ID are wrapped in a lambda that fixes
// it, so all rows share one signature.
struct RequestCase {
  const char* name;
  std::function<bool(bt::vThirdPersonController&)> request;
  const char* open_state;    // a state the gate lets through
  const char* closed_state;  // one it refuses ("" when it has no gate)
  bool jumping;
  std::function<void(const bt::Animator&)> check;
};

// Runs every row twice, first in a state that must refuse the request and then in one that must
// accept it. A new request needs only a new row, plus a line in Character::enter if its state
// needs parameters to hold.
TEST(CharacterRequests, EachRequestActsOnlyInItsStatesAndSetsItsParameters) {
  const RequestCase cases[] = {
      {"knock-out start", SetKnockoutStart, "Free Crouch", "AttackB", true,
       [](const bt::Animator& a) { EXPECT_TRUE(a.get_bool("KnockOut")); }},
      {"knock-out end", SetKnockoutEnd, "KnockOutAnim3", "Free Movement", false,
       [](const bt::Animator& a) { EXPECT_FALSE(a.get_bool("KnockOut")); }},
      {"counter start", SetCounterKnockoutStart, "Free Movement", "Fire", true,
       [](const bt::Animator& a) { EXPECT_TRUE(a.get_bool("CounterKnockOut")); }},
      {"counter end", SetCounterKnockoutEnd, "CounterKnockOutAnim1", "KnockOutAnim3", false,
       [](const bt::Animator& a) { EXPECT_FALSE(a.get_bool("CounterKnockOut")); }},
      {"counter 2 start", SetCounterKnockout2Start, "Free Crouch", "CounterKnockOutAnim1", true,
       [](const bt::Animator& a) { EXPECT_TRUE(a.get_bool("CounterKnockOut2")); }},
      {"counter 2 end", SetCounterKnockout2End, "CounterKnockOut2Anim1", "Free Movement", false,
       [](const bt::Animator& a) { EXPECT_FALSE(a.get_bool("CounterKnockOut2")); }},
      {"firing start only standing", [](auto& c) { return SetFiringStart(c, 2); }, "Free Movement", "Free Crouch",
       true,
       [](const bt::Animator& a) {
         EXPECT_TRUE(a.get_bool("Firing"));
         // The 2 comes from the lambda in this row, showing that the ID is passed through.
         EXPECT_EQ(a.get_integer("WeaponShootID"), 2);
       }},
      {"firing stop", SetFiringStop, "AutoRifle", "Free Crouch", false,
       [](const bt::Animator& a) {
         EXPECT_FALSE(a.get_bool("Firing"));
         // Entering AutoRifle set this to 2, so 0 shows that the request reset it.
         EXPECT_EQ(a.get_integer("WeaponShootID"), 0);
       }},
      {"melee start", [](auto& c) { return SetMeleeAttack_Start(c, 2); }, "AttackB", "Fire", true,
       [](const bt::Animator& a) {
         EXPECT_EQ(a.get_integer("MeleeAttackID"), 2);
         EXPECT_TRUE(a.get_bool("MyMeleeTrigger"));
         // The loop raises this trigger before every request, so false here proves the swing
         // cleared it.
         EXPECT_FALSE(a.get_bool("HitReaction"));
       }},
      {"melee end anywhere", SetMeleeAttack_End, "Fire", "", false,
       [](const bt::Animator& a) { EXPECT_EQ(a.get_integer("MeleeAttackID"), 0); }},
      {"throw start", [](auto& c) { return ThrowBladesAnimationStart(c, 3); }, "Free Movement", "AttackB", true,
       [](const bt::Animator& a) {
         EXPECT_TRUE(a.get_bool("throwBlades"));
         EXPECT_EQ(a.get_integer("ThrowAttackID"), 3);
       }},
      {"throw end anywhere", ThrowBladesAnimationEnd, "KnockOutAnim3", "", false,
       [](const bt::Animator& a) { EXPECT_FALSE(a.get_bool("throwBlades")); }},
  };
  for (const RequestCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Tests the first character: an empty string starts with the terminator, so rows without a
    // gate skip the refusal half.
    if (*k.closed_state) {
      Character ch;
      ch.enter(k.closed_state);
      // Raised as a marker. The melee start would clear it, so finding it still set after a
      // refusal shows the request's parameters were not applied.
      ch.animator->set_trigger("HitReaction");
      // Starts at the opposite of what the request would write, so any write shows. For the
      // knock-out start, jumping is true: the flag begins false and must still be false after the
      // refusal.
      ch.c->isJumping = !k.jumping;
      EXPECT_FALSE(k.request(*ch.c));
      EXPECT_EQ(ch.c->isJumping, !k.jumping);
      EXPECT_TRUE(ch.animator->get_bool("HitReaction"));  // nothing touched
    }
    // A second character, so nothing from the refused attempt carries over.
    Character ch;
    ch.enter(k.open_state);
    ch.animator->set_trigger("HitReaction");
    // Opposite again, so the accepted request has to flip it.
    ch.c->isJumping = !k.jumping;
    EXPECT_TRUE(k.request(*ch.c));
    EXPECT_EQ(ch.c->isJumping, k.jumping);
    // The flag must reach the animator's own parameter as well as the character's field.
    EXPECT_EQ(ch.animator->get_bool("IsJumping"), k.jumping);
    // For the end requests of the take-downs, enter() had set the flag to true, so the false seen
    // here comes from the request.
    k.check(*ch.animator);
  }
}

// Uses a maximum of 200 so that the two ways of scaling the filler give different results.
TEST(CharacterRequests, CustomDamageFillsTheHudOutOfAHundredAndSetsRecoil) {
  Character ch;
  auto& hud_obj = ch.world.create_object("HUD");
  auto& hud = hud_obj.add_component<bt::vHUDController>();
  auto& filler = ch.world.create_object("Filler", &hud_obj).add_component<bt::Image>();
  hud.healthFiller = &filler;
  ch.c->hud = &hud;
  ch.c->maxHealth = 200;
  ch.c->currentHealth = 80;
  CustomDamage(*ch.c, 30);
  EXPECT_EQ(ch.c->currentHealth, 50);
  // 80 less 30 leaves 50, and 50 / 100 is 0.5; scaled by the maximum of 200 it would be 0.25.
  EXPECT_FLOAT_EQ(filler.fill_amount(), 0.5f);
  EXPECT_TRUE(hud.damaged);
  EXPECT_EQ(ch.animator->get_integer("Recoil_ID"), 1);
}

}  // namespace
}  // namespace game
