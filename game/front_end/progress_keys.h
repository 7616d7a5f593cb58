#pragma once
// Every key the game keeps in the progress store, and the rules that change them. This is the
// save format: keys, types and encodings must stay as they are so that stored progress keeps
// its meaning.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/key_value_store.h"

namespace game::progress {

inline constexpr const char* kLevelsUnlocked = "LevelsUnlocked";  // int, 1..10
inline constexpr const char* kCurrLevel = "currLevel";            // int, build index of the level
inline constexpr const char* kSelectedTrain = "SelectedTrain";    // int, 1-based train number
inline constexpr const char* kEarnedCoins = "EarnedCoins";        // int, menu currency
inline constexpr const char* kGraphics = "Graphics";              // int, 1 high, 0 low
inline constexpr const char* kRate = "Rate";                      // int, 1 once rating ended
inline constexpr const char* kRatePanel = "RatePanel";            // int, 1 once the store page opened
inline constexpr const char* kGPToLS = "GPToLS";                  // int, always 0
inline constexpr const char* kCashEarned = "CashEarned";          // float, in-level cash
inline constexpr const char* kShowConsent = "showConsent";        // int, 1 once answered
inline constexpr const char* kSetConsent = "setConsent";          // int, 1 personalised ads
inline constexpr const char* kComingFromOtherScene = "Coming_From_OtherScene";  // int

inline constexpr int kLevelCompleteReward = 100;
inline constexpr int kTrainCount = 3;

// "BulletTrains" followed by the train number in decimal: BulletTrains2. 1 locked, 0 bought.
inline std::string bullet_trains_key(int train_number) { return "BulletTrains" + std::to_string(train_number); }

// At level complete of build index `scene`: with u the stored count (read without default),
// store scene + 1 when u <= scene and scene <= 9. Replays never lower it; scene 10 never
// changes it.
inline void apply_unlock_rule(bt::KeyValueStore& store, int scene) {
  int unlocked = store.get_int(kLevelsUnlocked);
  if (unlocked <= scene && scene <= 9) store.set_int(kLevelsUnlocked, scene + 1);
}

// The balance is a 32-bit int in the save: at either end it holds there instead of wrapping.
inline int add_coins(int balance, std::int64_t amount) {
  std::int64_t sum = std::int64_t{balance} + amount;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Every completion pays, replays included.
inline void pay_level_reward(bt::KeyValueStore& store) {
  store.set_int(kEarnedCoins, add_coins(store.get_int(kEarnedCoins), kLevelCompleteReward));
}

// At level complete of build index `scene`: the unlock and the reward, saved together, so that
// a crash keeps both or neither and another copy's coins are counted.
inline void record_level_complete(bt::KeyValueStore& store, int scene) {
  store.transaction([&] {
    apply_unlock_rule(store, scene);
    pay_level_reward(store);
  });
}

// Buys a train when the balance covers the price; true when bought. The train and the coins
// are saved together, against the balance as it stands in the save.
inline bool buy_train(bt::KeyValueStore& store, int train_number, int price) {
  bool bought = false;
  store.transaction([&] {
    int balance = store.get_int(kEarnedCoins);
    if (balance < price) return;
    store.set_int(bullet_trains_key(train_number), 0);
    store.set_int(kEarnedCoins, add_coins(balance, -std::int64_t{price}));
    bought = true;
  });
  return bought;
}

// Train 1 is always owned, whatever its key says.
inline bool train_owned(bt::KeyValueStore& store, int train_number) {
  return train_number == 1 || store.get_int(bullet_trains_key(train_number), 1) == 0;
}

}  // namespace game::progress
