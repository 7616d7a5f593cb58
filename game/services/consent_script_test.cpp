// The consent dialog on the shipped menu scene: asked once, stored, handed to the ad manager at
// every menu start, and sound with stored values that are neither answer.
#include <gtest/gtest.h>

#include "game/front_end/progress_keys.h"
#include "game/services/ads_manager.h"
#include "game/services/consent_script.h"
#include "game/testing/menu_fixture.h"
#include "game/testing/transaction_log.h"

namespace game {
namespace {

// Launches the menu and waits until the consent object has started.
void to_consent(testing::MenuFixture& f) {
  f.launch();
  f.seconds(5.1);
}

bool dialog_open(testing::MenuFixture& f) { return f.active("Canvas/Consent/ConsentDialog"); }
// The text is the common start of the entries with and without consent, so both kinds are counted.
int initialisations(testing::MenuFixture& f) { return f.count("ad", "networks initialised"); }

// Both keys are missing from a new save and read as 0, so start() opens the dialog and leaves the
// networks alone until a button is pressed.
TEST(Consent, AFreshInstallIsAskedAndNothingIsInitialisedBeforeAnAnswer) {
  testing::MenuFixture f;
  to_consent(f);
  EXPECT_TRUE(dialog_open(f));
  EXPECT_EQ(initialisations(f), 0);
  EXPECT_FALSE(f.world().trace().contains("ad", "ironSource initialised"));
  ASSERT_TRUE(f.press("ConsentYes"));
  EXPECT_EQ(f.save.get_int(progress::kShowConsent), 1);
  EXPECT_EQ(f.save.get_int(progress::kSetConsent), 1);
  EXPECT_TRUE(f.world().trace().contains("ad", "networks initialised with consent"));
}

TEST(Consent, AnAnswerAndItsChoiceAreSavedTogether) {
  for (const char* answer : {"ConsentYes", "ConsentNo"}) {
    SCOPED_TRACE(answer);
    testing::MenuFixture f;
    testing::TransactionLog log(f.store());
    // The log takes the store's place before the launch, so that the writes of the answer pass
    // through it.
    f.world().set_store(&log);
    to_consent(f);
    ASSERT_TRUE(f.press(answer));
    // Equal readings alone would also pass if both were 0, so this check comes first and demands a
    // number above it.
    EXPECT_GT(log.written_in(progress::kShowConsent), 0);
    EXPECT_EQ(log.written_in(progress::kSetConsent), log.written_in(progress::kShowConsent));
  }
}

TEST(Consent, IsAskedOnceAcrossMenuReloadsAndEachStartInitialisesWithTheStoredAnswer) {
  testing::MenuFixture f;
  to_consent(f);
  f.press("ConsentNo");
  EXPECT_EQ(f.world().time().time_scale, 1);
  for (int visit = 0; visit < 2; ++visit) {
    // With this flag set, two frames after the load are enough for the consent object to start,
    // where the other tests wait 5.1 s.
    MainMenuController::shared(f.world()).showmainmenudirect = true;
    f.world().load_scene_now(0);
    f.frame(2);
    EXPECT_FALSE(dialog_open(f)) << "visit " << visit;
  }
  EXPECT_EQ(f.count("consent", "consent asked"), 1);
  EXPECT_EQ(f.count("ad", "networks initialised without consent"), 3) << "the answer, then each menu start";
}

// Decline stores the choice but not that the question is settled. The second start therefore stops
// at the dialog, and the count stays at the 1 that the decline itself made.
TEST(Consent, DeclineAnswersForThisRunOnly) {
  testing::MenuFixture f;
  to_consent(f);
  f.press("ConsentDecline");
  EXPECT_EQ(initialisations(f), 1);
  EXPECT_EQ(f.save.get_int(progress::kShowConsent), 0);
  f.world().load_scene_now(0);
  to_consent(f);
  EXPECT_TRUE(dialog_open(f)) << "asked again at the next start";
  EXPECT_EQ(initialisations(f), 1) << "and nothing initialised before the new answer";
}

TEST(Consent, ThePrivacyPolicySettlesTheQuestionWithoutConsent) {
  testing::MenuFixture f;
  to_consent(f);
  f.press("ConsentPrivacy");
  EXPECT_TRUE(f.world().trace().contains("web", "privacy-policy"));
  EXPECT_TRUE(dialog_open(f)) << "the dialog stays up";
  // A second fixture with its own save plays the next launch. Only kShowConsent is carried over,
  // as opening the policy writes nothing else; the missing choice reads as 0, which is no consent.
  testing::MenuFixture next;
  next.save.set_int(progress::kShowConsent, f.save.get_int(progress::kShowConsent));
  to_consent(next);
  EXPECT_FALSE(dialog_open(next));
  EXPECT_TRUE(next.world().trace().contains("ad", "networks initialised without consent"));
}

// start() compares the three keys with exactly 1. Show 5 is not 1, so the question opens in spite
// of the stored yes; choices 7 and -1 are not 1, so the networks start without consent; coming 1
// returns before the ads are initialised, while 3 is ignored.
TEST(Consent, StoredValuesThatAreNeitherAnswer) {
  struct Case {
    const char* name;
    int show, set, coming;
    bool asked;
    const char* initialised;  // null: not initialised at start
  } cases[] = {
      {"a settled yes", 1, 1, 0, false, "networks initialised with consent"},
      {"consent 7 is no consent", 1, 7, 0, false, "networks initialised without consent"},
      {"consent -1 is no consent", 1, -1, 0, false, "networks initialised without consent"},
      {"a question 5 is asked again", 5, 1, 0, true, nullptr},
      {"coming from another scene skips once", 1, 1, 1, false, nullptr},
      {"another scene value 3 counts as none", 1, 1, 3, false, "networks initialised with consent"},
  };
  for (const auto& c : cases) {
    testing::MenuFixture f;
    f.save.set_int(progress::kShowConsent, c.show);
    f.save.set_int(progress::kSetConsent, c.set);
    f.save.set_int(progress::kComingFromOtherScene, c.coming);
    to_consent(f);
    EXPECT_EQ(dialog_open(f), c.asked) << c.name;
    if (c.initialised) EXPECT_TRUE(f.world().trace().contains("ad", c.initialised)) << c.name;
    else EXPECT_EQ(initialisations(f), 0) << c.name;
    // The start that honoured the flag also uses it up, so the following menu start initialises
    // the ads as usual.
    if (c.coming == 1) {
      EXPECT_EQ(f.save.get_int(progress::kComingFromOtherScene), 0) << c.name;
    }
  }
}

}  // namespace
}  // namespace game
