// The unlock rule, the coin reward and train purchase against a real in-memory store.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "engine/services/memory_store.h"
#include "game/front_end/progress_keys.h"

namespace game::progress {
namespace {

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
    if (c.stored >= 0) store.set_int(kLevelsUnlocked, c.stored);
    store.set_int(kEarnedCoins, 40);
    apply_unlock_rule(store, c.scene);
    pay_level_reward(store);
    EXPECT_EQ(store.get_int(kLevelsUnlocked), c.expected) << c.what;
    EXPECT_EQ(store.get_int(kEarnedCoins), 140) << c.what;
  }
}

TEST(ProgressKeys, ComposedTrainKeysAndPurchase) {
  EXPECT_EQ(bullet_trains_key(2), "BulletTrains2");
  bt::MemoryStore store;
  EXPECT_TRUE(train_owned(store, 1));
  EXPECT_FALSE(train_owned(store, 2)) << "an absent key means locked";
  store.set_int(kEarnedCoins, 500);
  EXPECT_FALSE(buy_train(store, 2, 501));
  EXPECT_TRUE(buy_train(store, 2, 500));
  EXPECT_EQ(store.get_int(kEarnedCoins), 0) << "bought with exactly the balance";
  EXPECT_TRUE(train_owned(store, 2));
  EXPECT_FALSE(store.has_key(bullet_trains_key(1))) << "train 1's key stays absent";
}

// A store that notes which transaction each write belongs to (0: none), so that a test sees
// what a crash between two writes could split.
class TransactionLog final : public bt::KeyValueStore {
 public:
  int get_int(std::string_view key, int d) override { return values.get_int(key, d); }
  float get_float(std::string_view key, float d) override { return values.get_float(key, d); }
  std::string get_string(std::string_view key, std::string_view d) override {
    return values.get_string(key, d);
  }
  void set_int(std::string_view key, int value) override {
    note(key);
    values.set_int(key, value);
  }
  void set_float(std::string_view key, float value) override {
    note(key);
    values.set_float(key, value);
  }
  void set_string(std::string_view key, std::string_view value) override {
    note(key);
    values.set_string(key, value);
  }
  bool has_key(std::string_view key) override { return values.has_key(key); }
  void transaction(const std::function<void()>& body) override {
    int outer = current;
    if (outer == 0) current = ++count;
    body();
    current = outer;
  }

  bt::MemoryStore values;
  std::map<std::string, int, std::less<>> written_in;  // key -> transaction of its last write
  int count = 0;
  int current = 0;

 private:
  void note(std::string_view key) { written_in[std::string(key)] = current; }
};

TEST(ProgressKeys, WritesThatBelongTogetherShareOneTransaction) {
  TransactionLog complete;
  record_level_complete(complete, 1);
  EXPECT_EQ(complete.count, 1);
  EXPECT_EQ(complete.written_in.at(kLevelsUnlocked), 1);
  EXPECT_EQ(complete.written_in.at(kEarnedCoins), 1);

  TransactionLog purchase;
  purchase.values.set_int(kEarnedCoins, 900);
  ASSERT_TRUE(buy_train(purchase, 3, 800));
  EXPECT_EQ(purchase.count, 1);
  EXPECT_EQ(purchase.written_in.at(bullet_trains_key(3)), 1);
  EXPECT_EQ(purchase.written_in.at(kEarnedCoins), 1);
  EXPECT_EQ(purchase.values.get_int(kEarnedCoins), 100);
}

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
  ASSERT_TRUE(buy_train(store, 2, INT_MIN + 1)) << "a price from faulty content";
  EXPECT_EQ(store.get_int(kEarnedCoins), INT_MAX);
}

}  // namespace
}  // namespace game::progress
