// Kills `bullet-train play` with SIGKILL at random moments of a level-1 play, again and again on
// one save, and checks the save after each kill: it opens without a fault, no key went
// backwards, and the level's unlock and its reward are both there or both absent. First, two
// copies of the game play level 1 side by side on one save a few times: every reward counts.
//
//   crash-safety-test --game build/bullet-train --kills 300 [--seed S]
//
// The kills come in three kinds, in turn: at any moment of the run; at the moment a first run
// took to store the unlock, give or take a little; and the instant the unlock is seen in the
// save (a reader polls it), after a delay of up to a few milliseconds. Before each run the
// unlock is taken back to 1, so that every run's level complete is a change the check can see.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/sqlite_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::microseconds;

constexpr const char* kUnlocked = "LevelsUnlocked";
constexpr const char* kCoins = "EarnedCoins";
constexpr int kReward = 100;

struct Options {
  fs::path game;
  int kills = 30;
  unsigned seed = 0;
  bool seed_given = false;
};

pid_t start_play(const Options& options, const fs::path& save) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {options.game.string(), "play", "--level", "1", "--save", save.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, options.game.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::cerr << "crash-safety-test: cannot start " << options.game << ": " << std::strerror(rc) << "\n";
    std::exit(2);
  }
  return pid;
}

// The unlock as another reader sees it in the save, polled without disturbing the game.
class UnlockWatcher {
 public:
  explicit UnlockWatcher(const fs::path& file) : uri_("file:" + file.string() + "?mode=ro") {}
  ~UnlockWatcher() {
    sqlite3_finalize(stmt_);
    sqlite3_close_v2(db_);
  }
  // The stored unlock, or nothing while the save or its table does not exist yet.
  std::optional<int> read() {
    if (!stmt_) {
      if (!db_ && sqlite3_open_v2(uri_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return std::nullopt;
      }
      if (sqlite3_prepare_v2(db_, "SELECT value FROM progress WHERE key = 'LevelsUnlocked'", -1, &stmt_,
                             nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return std::nullopt;
      }
    }
    std::optional<int> value;
    if (sqlite3_step(stmt_) == SQLITE_ROW) value = sqlite3_column_int(stmt_, 0);
    sqlite3_reset(stmt_);
    return value;
  }

 private:
  std::string uri_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

using Snapshot = bt::MemoryStore::Values;

// Opens the save as the game would; a message means the kill left something to repair.
std::optional<Snapshot> open_save(const fs::path& save, std::string& fault) {
  auto opened = bt::SqliteStore::open(save);
  if (!opened.message.empty() || !opened.store->persistent()) {
    fault = "the save does not open cleanly: " + opened.message;
    return std::nullopt;
  }
  return opened.store->values();
}

// What went wrong between the save before a run and after its kill; empty when nothing.
std::string compare(const Snapshot& before, const Snapshot& after) {
  for (const auto& [key, old_value] : before) {
    auto it = after.find(key);
    if (it == after.end()) return "\"" + key + "\" vanished";
    double was = bt::read_as_float(old_value, 0), now = bt::read_as_float(it->second, 0);
    if (old_value.index() != 2 && now < was)
      return "\"" + key + "\" went back from " + std::to_string(was) + " to " + std::to_string(now);
  }
  auto int_of = [](const Snapshot& s, const char* key, int d) {
    auto it = s.find(key);
    return it == s.end() ? d : bt::read_as_int(it->second, d);
  };
  int coins_before = int_of(before, kCoins, 0);
  int unlocked = int_of(after, kUnlocked, 1), coins = int_of(after, kCoins, 0);
  bool unlock_stored = unlocked == 2, reward_stored = coins == coins_before + kReward;
  if (unlock_stored != reward_stored || (!reward_stored && coins != coins_before) || unlocked > 2)
    return "the unlock and the reward parted: \"LevelsUnlocked\" " + std::to_string(unlocked) +
           ", \"EarnedCoins\" " + std::to_string(coins) + " (was " + std::to_string(coins_before) + ")";
  return {};
}

struct Calibration {
  double unlock_seconds = 0;  // from start to the unlock being seen
  double run_seconds = 0;
};

Calibration calibrate(const Options& options, const fs::path& save) {
  fs::remove_all(save);
  Calibration c;
  UnlockWatcher watcher(save / bt::SqliteStore::kFileName);
  auto start = Clock::now();
  pid_t pid = start_play(options, save);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (c.unlock_seconds == 0 && watcher.read().value_or(0) == 2)
      c.unlock_seconds = duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(microseconds(200));
  }
  c.run_seconds = duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || c.unlock_seconds == 0) {
    std::cerr << "crash-safety-test: an uncut level-1 play did not complete (status " << status << ")\n";
    std::exit(2);
  }
  return c;
}

// Two plays at once on one save, a few times over; empty when every reward was counted.
std::string play_two_copies(const Options& options, const fs::path& save) {
  constexpr int kRounds = 3;
  fs::remove_all(save);
  for (int round = 0; round < kRounds; ++round) {
    pid_t first = start_play(options, save), second = start_play(options, save);
    for (pid_t pid : {first, second}) {
      int status = 0;
      waitpid(pid, &status, 0);
      // Its walkthrough's "+100" may see the other copy's coins too: the total below is the check.
      if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return "a play beside another did not end normally (status " + std::to_string(status) + ")";
    }
  }
  std::string fault;
  std::optional<Snapshot> after = open_save(save, fault);
  if (!after) return fault;
  auto it = after->find(kCoins);
  int earned = it == after->end() ? 0 : bt::read_as_int(it->second, 0);
  if (earned != 2 * kRounds * kReward)
    return std::to_string(2 * kRounds) + " plays on one save, two at a time, earned " + std::to_string(earned) +
           " coins instead of " + std::to_string(2 * kRounds * kReward);
  return {};
}

int usage() {
  std::cerr << "usage: crash-safety-test --game PATH [--kills N] [--seed S]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--game") {
      options.game = value;
    } else if (flag == "--kills") {
      options.kills = std::atoi(value.c_str());
    } else if (flag == "--seed") {
      options.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
      options.seed_given = true;
    } else {
      return usage();
    }
  }
  if (options.game.empty() || options.kills < 1 || argc % 2 == 0) return usage();
  if (!options.seed_given) options.seed = std::random_device{}();

  std::string pattern = (fs::temp_directory_path() / "bt-crash-safety-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 2;
  const fs::path root = pattern, save = root / "save";
  if (std::string fault = play_two_copies(options, save); !fault.empty()) {
    fs::remove_all(root);
    std::printf("crash-safety-test: FAILED: %s\n", fault.c_str());
    return 1;
  }
  std::printf("crash-safety-test: two copies of the game on one save counted every reward\n");
  Calibration calibration = calibrate(options, save);
  std::printf("crash-safety-test: seed %u; an uncut play stores the unlock after %.3f s and ends after %.3f s\n",
              options.seed, calibration.unlock_seconds, calibration.run_seconds);

  std::mt19937 random(options.seed);
  auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  int before_complete = 0, after_complete = 0, ended = 0;
  std::string fault;
  // A run that ends before its kill comes is checked too, but does not count as a kill.
  for (int run = 1; before_complete + after_complete < options.kills && run <= 3 * options.kills && fault.empty();
       ++run) {
    {
      auto opened = bt::SqliteStore::open(save);
      opened.store->set_int(kUnlocked, 1);
    }
    std::optional<Snapshot> before = open_save(save, fault);
    if (!before) break;

    int kind = run % 3;
    double at = kind == 0 ? uniform(0, calibration.run_seconds)
                          : calibration.unlock_seconds + uniform(-0.02, 0.02);
    double delay_after_unlock = uniform(0, 0.003);
    UnlockWatcher watcher(save / bt::SqliteStore::kFileName);
    auto start = Clock::now();
    pid_t pid = start_play(options, save);
    int status = 0;
    bool exited = false;
    for (;;) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      double now = duration<double>(Clock::now() - start).count();
      if (kind == 2 ? watcher.read().value_or(0) == 2 : now >= at) break;
      std::this_thread::sleep_for(microseconds(kind == 2 ? 50 : 200));
    }
    if (!exited) {
      if (kind == 2) std::this_thread::sleep_for(duration<double>(delay_after_unlock));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (WIFEXITED(status)) ++ended;

    std::optional<Snapshot> after = open_save(save, fault);
    if (!after) {
      fault = "run " + std::to_string(run) + ": " + fault;
      break;
    }
    if (!WIFEXITED(status)) {
      auto unlocked = after->find(kUnlocked);
      bool completed = unlocked != after->end() && bt::read_as_int(unlocked->second, 1) == 2;
      ++(completed ? after_complete : before_complete);
    }
    if (std::string why = compare(*before, *after); !why.empty()) {
      const char* when = kind == 0 ? "at a random moment" : kind == 1 ? "near the level-complete time" : "as the unlock was stored";
      fault = "run " + std::to_string(run) + (WIFEXITED(status) ? " (not killed)" : std::string(" (killed ") + when + ")") + ": " + why;
    }
  }
  fs::remove_all(root);
  if (!fault.empty()) {
    std::printf("crash-safety-test: FAILED with seed %u: %s\n", options.seed, fault.c_str());
    return 1;
  }
  std::printf("crash-safety-test: %d kills (%d before the level-complete write, %d after it) and %d runs that "
              "ended on their own; the save opened cleanly every time, nothing went back, unlock and reward "
              "always together\n",
              before_complete + after_complete, before_complete, after_complete, ended);
  return 0;
}
