// The unlock rule, the coin reward and train purchase against a real in-memory store.
#include <gtest/gtest.h>

#include <climits>

#include "engine/services/memory_store.h"
#include "game/front_end/progress_keys.h"
#include "game/testing/transaction_log.h"

namespace game::progress {
namespace {

// The unlock moves only while the stored count is at most the finished scene: 3 stored at scene 3
// becomes 4, but 7 stored at scene 2 stays 7. Scene 9 is the last that can raise it, to 10.
TEST(ProgressKeys, UnlockRuleAndRewardOnFreshAndReplayedLevels) {
  struct Case {
    const char* what;
    int stored;  // -1: absent
    int scene;
    int expected;
  } cases[] = {
      {"fresh install, scene 1", -1, 1, 2},
      {"scene 3 with 3 unlocked", 3, 3, 4},
      {"replaying scene 2 with 7 unlocked", 7, 2, 7},
      {"scene 10 with 10 unlocked", 10, 10, 10},
      {"scene 9 with 9 unlocked", 9, 9, 10},
  };
  for (const auto& c : cases) {
    bt::MemoryStore store;
    // -1 leaves the key out, so the rule's read without a default must come out at 1 or less for
    // scene 1 to store 2.
    if (c.stored >= 0) store.set_int(kLevelsUnlocked, c.stored);
    store.set_int(kEarnedCoins, 40);
    apply_unlock_rule(store, c.scene);
    pay_level_reward(store);
    EXPECT_EQ(store.get_int(kLevelsUnlocked), c.expected) << c.what;
    // 40 + 100 in every case: the reward does not depend on whether the unlock moved.
    EXPECT_EQ(store.get_int(kEarnedCoins), 140) << c.what;
  }
}

TEST(ProgressKeys, ComposedTrainKeysAndPurchase) {
  EXPECT_EQ(bullet_trains_key(2), "BulletTrains2");
  bt::MemoryStore store;
  EXPECT_TRUE(train_owned(store, 1));
  EXPECT_FALSE(train_owned(store, 2)) << "an absent key means locked";
  store.set_int(kEarnedCoins, 500);
  // One coin short, the purchase returns before writing, so the next call still finds 500 and
  // passes: only a balance below the price is refused.
  EXPECT_FALSE(buy_train(store, 2, 501));
  EXPECT_TRUE(buy_train(store, 2, 500));
  EXPECT_EQ(store.get_int(kEarnedCoins), 0) << "bought with exactly the balance";
  EXPECT_TRUE(train_owned(store, 2));
  EXPECT_FALSE(store.has_key(bullet_trains_key(1))) << "train 1's key stays absent";
}

TEST(ProgressKeys, WritesThatBelongTogetherShareOneTransaction) {
  bt::MemoryStore save;
  // The log is handed over as the store and passes writes on to the save, where the last check
  // reads 900 - 800 = 100.
  testing::TransactionLog complete(save);
  record_level_complete(complete, 1);
  EXPECT_EQ(complete.count, 1);
  EXPECT_EQ(complete.written_in(kLevelsUnlocked), 1);
  EXPECT_EQ(complete.written_in(kEarnedCoins), 1);

  save.set_int(kEarnedCoins, 900);
  testing::TransactionLog purchase(save);
  ASSERT_TRUE(buy_train(purchase, 3, 800));
  EXPECT_EQ(purchase.count, 1);
  EXPECT_EQ(purchase.written_in(bullet_trains_key(3)), 1);
  EXPECT_EQ(purchase.written_in(kEarnedCoins), 1);
  EXPECT_EQ(save.get_int(kEarnedCoins), 100);
}

// INT_MAX - 100 plus the reward lands exactly on the top, INT_MAX - 99 would pass it by one and is
// held, and INT_MAX - 101 still ends one below.
TEST(ProgressKeys, TheCoinBalanceHoldsAtTheTopInsteadOfWrapping) {
  const struct {
    int stored;
    int expected;
  } cases[] = {
      {INT_MAX - 100, INT_MAX},
      {INT_MAX - 99, INT_MAX},
      {INT_MAX - 1, INT_MAX},
      {INT_MAX, INT_MAX},
      {INT_MAX - 101, INT_MAX - 1},
      {INT_MIN, INT_MIN + 100},
  };
  for (const auto& c : cases) {
    bt::MemoryStore store;
    store.set_int(kEarnedCoins, c.stored);
    record_level_complete(store, 1);
    EXPECT_EQ(store.get_int(kEarnedCoins), c.expected) << c.stored;
  }
  bt::MemoryStore store;
  store.set_int(kEarnedCoins, INT_MAX);
  // The price is -2147483647, so paying it adds to the balance: the 64-bit sum is 4294967294,
  // which is clamped to INT_MAX.
  ASSERT_TRUE(buy_train(store, 2, INT_MIN + 1)) << "a price from faulty content";
  EXPECT_EQ(store.get_int(kEarnedCoins), INT_MAX);
}

}  // namespace
}  // namespace game::progress
