// Typing texts, paged instruction panels, dialogue zones and tutorial buttons.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "game/level/instructions.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

// Drives typing texts, instruction panels, trigger zones and tutorial buttons in a started level,
// with the objects each test needs built by hand. Panels and texts are started by enabling them
// and then letting game time run, while zones are called directly through their hooks, with a
// tagged collider from visitor() in place of a physics contact. The checks read the results back
// from object active states, text contents, page indexes and the world's trace.
class InstructionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.start();
    // This has to follow f.start(), because UIController::start sets the time scale to 0 and the
    // typing delays count game time.
    f.world.time().time_scale = 1;
  }
  // A collider carrying a tag, to hand to the zones' hooks.
  bt::Collider& visitor(const std::string& tag) {
    auto& o = f.world.create_object("Visitor" + tag);
    o.set_tag(tag);
    return o.add_component<bt::BoxCollider>();
  }
  testing::LevelFixture f;
};

TEST_F(InstructionsTest, AutoTypeTypesOneLetterPerStep) {
  // AutoType starts typing when it is enabled, so the batch holds that back until commit(), when
  // story is already filled in.
  bt::World::LoadBatch batch(f.world);
  auto& o = f.world.create_object("Typer");
  auto& text = o.add_component<bt::Text>();
  text.set_text("old");
  o.add_component<AutoType>().story = "0123456789";
  batch.commit();
  EXPECT_EQ(text.text(), "0") << "cleared, then the first letter at once";
  // The first letter is already there, so nine more at 0.03 s need 0.27 s, just inside this wait.
  f.seconds(0.3);
  EXPECT_EQ(text.text(), "0123456789");
}

TEST_F(InstructionsTest, InGameInstructionsPagesThroughThenFinishes) {
  auto& panel = f.world.create_object("Panel", f.canvas);
  // The panel stays inactive while its fields are filled, so on_enable first runs at
  // set_active(true) with the pages and references in place.
  panel.set_active(false);
  auto& page = f.text("Page");
  auto& objective = f.text("Objective");
  auto& next = f.world.create_object("Next", f.canvas);
  next.set_active(false);
  auto& hud = f.world.create_object("Hud");
  hud.set_active(false);
  auto& old_hint = f.world.create_object("OldHint");
  auto& ins = panel.add_component<In_Game_Instructions>();
  ins.Story = {"Go", "Stop"};
  ins.txt = page.get_component<bt::Text>();
  ins.NextBtn = &next;
  ins.ObjectToActivate = {&hud};
  ins.ObjectToDeActivate = {&old_hint};
  ins.Objective = "Reach the station";
  ins.Current_Text = objective.get_component<bt::Text>();

  panel.set_active(true);
  // Two letters at 0.05 s each fit well within 0.2 s, and the Next button appears once the page is
  // typed.
  f.seconds(0.2);
  EXPECT_EQ(f.text_of(&page), "Go");
  EXPECT_TRUE(next.active_self());
  ins.Btn_Next();
  f.seconds(0.05);
  ins.Btn_Next();  // abandons "Stop" half typed: all pages shown, so it finishes
  EXPECT_TRUE(hud.active_self());
  EXPECT_FALSE(old_hint.active_self());
  EXPECT_EQ(f.text_of(&objective), "Reach the station");
  EXPECT_FALSE(panel.active_self());
  // Switching the HUD off again makes its return below proof that the finishing step ran a second
  // time.
  hud.set_active(false);
  panel.set_active(true);  // enabled again later: straight to the finishing step
  EXPECT_TRUE(hud.active_self());
  EXPECT_FALSE(panel.active_self());
}

TEST_F(InstructionsTest, DialogueZonePagesAndHidesNextOnTheLastPage) {
  bt::World::LoadBatch batch(f.world);
  auto& point = f.world.create_object("PointUI");
  auto& typer_obj = f.world.create_object("Typer", &point);
  typer_obj.add_component<bt::Text>();
  auto& typer = typer_obj.add_component<AutoType>();
  auto& ok = f.world.create_object("OK", &point);
  auto& ok_button = ok.add_component<bt::Button>();
  ok_button.set_interactable(false);
  ok.set_active(false);
  auto& next = f.world.create_object("Next", &point);
  next.add_component<bt::Button>();
  auto& zone = f.world.create_object("Zone").add_component<TriggerActionScript_Old>();
  zone.PointUI = &point;
  zone.PointText = {"one", "two", "three"};
  batch.commit();
  // By the end of this frame the zone has shown its first page by itself. storyIndex is then 1: it
  // names the next page to show, not the current one.
  f.frame();
  EXPECT_EQ(typer.story, "one");
  EXPECT_TRUE(ok.active_self());
  EXPECT_TRUE(ok_button.interactable());
  EXPECT_EQ(zone.storyIndex, 1);
  zone.UpdatePointText();
  EXPECT_EQ(typer.story, "two");
  EXPECT_TRUE(next.active_self());
  zone.UpdatePointText();
  EXPECT_EQ(typer.story, "three");
  EXPECT_FALSE(next.active_self());
  // With storyIndex at 3, equal to the page count, a further call changes neither the text nor the
  // index.
  zone.UpdatePointText();
  EXPECT_EQ(typer.story, "three");
  EXPECT_EQ(zone.storyIndex, 3);
}

TEST_F(InstructionsTest, GameManagerRelaysTheDialogueButtonsToTheCurrentArea) {
  auto& zone = f.world.create_object("Zone").add_component<TriggerActionScript_Old>();
  auto& target = f.world.create_object("Target");
  // The entry calls SetActive(false) on the target by name, so the target going inactive shows
  // that the event fired.
  zone.Trigger_ConversationDone_OK.entries.push_back({&target, "SceneObject", "SetActive", false});
  f.gm->ConversationComplete();  // no current area: nothing
  EXPECT_TRUE(target.active_self());
  f.gm->currentAreaOfBreak = &zone;
  f.gm->ConversationComplete();
  EXPECT_FALSE(target.active_self());
}

TEST_F(InstructionsTest, TriggerActionZoneActsOnlyForItsTags) {
  auto& zone_obj = f.world.create_object("Zone");
  auto& zone = zone_obj.add_component<TriggerActionScript>();
  auto& door = f.world.create_object("Door");
  auto& lamp = f.world.create_object("Lamp");
  lamp.set_active(false);
  zone.activatorTags = {"Train"};
  zone.triggerEnterActionObjects = {&door, &lamp};
  // Actions pair with objects by position: the door at 0 is disabled and the lamp at 1 is enabled.
  zone.trtriggerEnterActionList = {TriggerActionScript::Action::Disable, TriggerActionScript::Action::Enable};
  zone.disableOnTriggerEnter = true;
  // "Player" is not in activatorTags, so neither the objects nor the zone itself may change.
  zone.on_trigger_enter(visitor("Player"));
  EXPECT_TRUE(door.active_self());
  EXPECT_FALSE(lamp.active_self());
  zone.on_trigger_enter(visitor("Train"));
  EXPECT_FALSE(door.active_self());
  EXPECT_TRUE(lamp.active_self());
  EXPECT_FALSE(zone_obj.active_self());
}

TEST_F(InstructionsTest, TriggerActionPagesOnlyClickOnTheLastPage) {
  auto& point = f.world.create_object("Point");
  auto& page = f.world.create_object("PointText", &point);
  page.add_component<bt::Text>();
  auto& next = f.world.create_object("Next", &point);
  auto& zone = f.world.create_object("Zone").add_component<TriggerActionScript>();
  zone.PointUI = &point;
  zone.PointText = {"a", "b"};
  zone.gameManager = f.gm;
  // Unlike the dialogue zone, text_Index names the page on show: it moves from 0 to 1 first, then
  // "b" is displayed.
  zone.UpdatePointText();
  EXPECT_EQ(f.text_of(&page), "b");
  EXPECT_FALSE(next.active_self());
  int clicks = f.world.trace().count("sound", "click");
  zone.UpdatePointText();
  EXPECT_EQ(zone.text_Index, 1);
  EXPECT_EQ(f.world.trace().count("sound", "click"), clicks + 1) << "the last page only clicks";
}

TEST_F(InstructionsTest, TutorialButtonsAppearOnceEachAfterTheDelay) {
  auto& mgr = f.world.create_object("Tutorial").add_component<TrainingButtonManager>();
  auto& a = f.world.create_object("A");
  auto& b = f.world.create_object("B");
  a.set_active(false);
  b.set_active(false);
  mgr.WaitForSecondCustom(&a);
  f.seconds(1);
  mgr.WaitForSecondCustom(&a);
  mgr.WaitForSecondCustom(&b);
  // A was asked for at 0 s and B at 1 s. The clock now reads 3.9 s, just short of A's 4 s delay,
  // and the next step takes it to 4.1 s.
  f.seconds(2.9);
  EXPECT_FALSE(a.active_self());
  f.seconds(0.2);
  EXPECT_TRUE(a.active_self());
  a.set_active(false);
  // At 5.1 s B's delay has run out. A repeat request for A made at 1 s would also have fired by
  // now, so A staying hidden shows it was dropped.
  f.seconds(1);
  EXPECT_FALSE(a.active_self()) << "the second request for A does nothing";
  EXPECT_TRUE(b.active_self());
}

}  // namespace
}  // namespace game
