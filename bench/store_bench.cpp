// What the progress store costs the game: a write is one committed and flushed SQLite
// transaction (the price of losing nothing), a read is a look-up in the copy held in memory,
// and opening reads, checks and loads the save at start-up.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/services/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// A save directory of its own for one benchmark, removed afterwards.
class ScratchSave {
 public:
  ScratchSave() {
    std::string pattern = (fs::temp_directory_path() / "bt-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~ScratchSave() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// The keys a played-through save holds.
void fill_like_a_played_save(bt::KeyValueStore& store) {
  store.set_int("LevelsUnlocked", 6);
  store.set_int("currLevel", 5);
  store.set_int("SelectedTrain", 2);
  store.set_int("BulletTrains2", 0);
  store.set_int("BulletTrains3", 1);
  store.set_int("EarnedCoins", 1250);
  store.set_int("Graphics", 1);
  store.set_int("Rate", 1);
  store.set_int("GPToLS", 0);
  store.set_float("CashEarned", 437.5f);
  store.set_int("showConsent", 1);
  store.set_int("setConsent", 0);
}

void BM_SqliteStoreSetInt(benchmark::State& state) {
  ScratchSave save;
  auto store = bt::SqliteStore::open(save.dir()).store;
  fill_like_a_played_save(*store);
  int coins = 0;
  for (auto _ : state) {
    store->set_int("EarnedCoins", coins += 100);
  }
}
BENCHMARK(BM_SqliteStoreSetInt);

void BM_SqliteStoreGetInt(benchmark::State& state) {
  ScratchSave save;
  auto store = bt::SqliteStore::open(save.dir()).store;
  fill_like_a_played_save(*store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->get_int("EarnedCoins"));
  }
}
BENCHMARK(BM_SqliteStoreGetInt);

void BM_SqliteStoreOpen(benchmark::State& state) {
  ScratchSave save;
  fill_like_a_played_save(*bt::SqliteStore::open(save.dir()).store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bt::SqliteStore::open(save.dir()).store->get_int("EarnedCoins"));
  }
}
BENCHMARK(BM_SqliteStoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
