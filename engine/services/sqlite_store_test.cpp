/*
 * Runs the progress store against real SQLite files and judges it mainly by what a second opening
 * of the save finds. The fixture gives each test its own temporary directory, so no save is shared
 * between tests. Kills and rival copies of the game are played by forked children, which end by
 * signal or _exit and report through a wait status or a pipe. Unusable saves are made from raw
 * bytes, plain SQLite connections or changed permissions, and the message from open() is matched
 * against them. Stores sit in inner blocks or temporaries ahead of a fork so that they are closed
 * by then.
 */
#include "engine/services/sqlite_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace bt {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The stream is a temporary, so it is flushed and closed at the end of the statement and a store
// opened next sees all the bytes. An existing file is truncated first.
void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Appends to the path's text without a separator: progress.sqlite3 with "-wal" gives
// progress.sqlite3-wal, where operator/ would name something inside progress.sqlite3.
fs::path with_suffix(fs::path path, const std::string& suffix) { return path += suffix; }

// Builds a database file the way another tool (or an older game) would have left it.
void make_database(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper, not the calling test, which runs on with whatever
  // file is there.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The save format, written out here so that a change to it shows up as a failing test.
const std::string kProgressTable =
    "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID;";

// Runs body in a child process and returns its wait status. The parent must hold no open
// store while forking: SQLite's file locks are not meant to cross a fork.
int run_in_child(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // Stays 100 when the body throws, so an exception shows up as an exit code no body here
    // returns and never unwinds into the child's copy of the test runner.
    int code = 100;
    try {
      code = body();
    } catch (...) {
    }
    // _exit skips exit handlers and the flushing of stdio buffers inherited from the parent; a
    // plain return would let the child carry on with the remaining tests.
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Compares representations because == calls -0.0f and 0.0f equal, which would hide a lost sign.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Owns the temporary directory a test works in. file() and backup() are worked out from dir_ on
// each call, so a test may point dir_ elsewhere and the helpers follow.
class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bt-sqlite-store-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer, and pattern holds the
    // real directory name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Only named here, not created: open() has to make it, and tests that plant files beforehand
    // create it themselves.
    dir_ = root_ / "save";
  }
  void TearDown() override {
    // The error_code overloads matter when SetUp stopped early: TearDown still runs, with root_
    // empty, and must not throw.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
      // Tests take permissions away, and remove_all cannot empty a directory it may not enter or
      // write. The iterator descends into a directory only when it advances past its entry, so the
      // permission is back in time.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
  }

  fs::path file() const { return dir_ / "progress.sqlite3"; }
  // backup(1) is progress.sqlite3.corrupt-1 beside the save, the first name tried when a file is
  // moved aside.
  fs::path backup(int n) const { return with_suffix(file(), ".corrupt-" + std::to_string(n)); }

  // Opens and insists that nothing was wrong.
  std::unique_ptr<SqliteStore> open_clean() {
    // Uses EXPECT rather than ASSERT because a function that returns a value cannot use the fatal
    // form; the store is handed back even after a failure.
    SqliteStore::OpenResult opened = SqliteStore::open(dir_);
    EXPECT_EQ(opened.message, "");
    EXPECT_TRUE(opened.store->persistent());
    return std::move(opened.store);
  }

  fs::path root_;
  fs::path dir_;
};

TEST_F(SqliteStoreTest, AFreshInstallCreatesTheDirectoriesAndAWalDatabase) {
  // None of the three levels exists yet, so creating just the last one would fail.
  dir_ = root_ / "deep" / "er" / "bullet-train";
  auto store = open_clean();
  EXPECT_EQ(store->path(), file());
  EXPECT_TRUE(fs::is_regular_file(file()));
  EXPECT_TRUE(store->values().empty());
  // Closes the store so that the check below depends on the file alone. WAL mode is recorded in
  // the database header, so a new connection that sets nothing still reports it.
  store.reset();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each entry aims at one way of losing data: keys differing only in case, the limits of int and
  // float, the sign of zero, text that is empty or not ASCII, and keys that are empty or contain
  // SQL. Strings with a nul are built with an explicit length (3 and 12), since the literal alone
  // would end at the nul.
  const std::pair<std::string, StoredValue> values[] = {
      {"LevelsUnlocked", 10},
      {"levelsunlocked", 3},
      {"BulletTrains2", 0},
      {"int max", INT_MAX},
      {"int min", INT_MIN},
      {"CashEarned", 437.1f},
      {"negative zero", -0.0f},
      {"smallest float", std::numeric_limits<float>::denorm_min()},
      {"largest float", std::numeric_limits<float>::max()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"nan", nan},
      {"text", std::string("Zug \xF0\x9F\x9A\x84 f\xC3\xA4hrt")},
      {"empty text", std::string()},
      {"text with a nul", std::string("a\0b", 3)},
      {"long text", std::string(100000, 'x')},
      {"", 42},
      {"key'); DROP TABLE progress; --", 1},
      {std::string("key\0with nul", 12), 5},
  };
  {
    auto store = open_clean();
    for (const auto& [key, value] : values) {
      std::visit(
          [&, &key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
              store->set_int(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
              store->set_float(key, v);
            } else {
              store->set_string(key, v);
            }
          },
          value);
    }
  }
  auto store = open_clean();
  // Equal sizes show that no two keys were merged; folding case, for one, would leave a single
  // entry for LevelsUnlocked and levelsunlocked.
  EXPECT_EQ(store->values().size(), std::size(values));
  for (const auto& [key, value] : values) {
    SCOPED_TRACE("key '" + key + "'");
    if (const int* i = std::get_if<int>(&value)) {
      // The default -7 is no value in the table, so a missing key fails instead of passing by
      // luck. "absent" does the same for strings and tells a stored empty text from no text.
      EXPECT_EQ(store->get_int(key, -7), *i);
    }
    if (const float* f = std::get_if<float>(&value)) {
      float read = store->get_float(key, -7);
      // NaN has many bit patterns; SQLite keeps none of them, so any NaN will do.
      EXPECT_TRUE(std::isnan(*f) ? std::isnan(read) : same_bits(read, *f)) << read;
    }
    if (const std::string* s = std::get_if<std::string>(&value)) {
      EXPECT_EQ(store->get_string(key, "absent"), *s);
    }
  }
}

TEST_F(SqliteStoreTest, AWriteIsVisibleToAnotherProcessWhileTheWriterKeepsTheStoreOpen) {
  // ready carries the child's word that its writes are done; done carries the parent's word that
  // it has looked. Between the two the child's store is open.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    auto opened = SqliteStore::open(dir_);
    opened.store->set_int("EarnedCoins", 300);
    opened.store->set_string("EarnedCoins-note", "from the child");
    char c = 'w';
    // Blocks in read() until the parent has checked, so the parent's view cannot come from a clean
    // close merging the log.
    bool ok = write(ready[1], &c, 1) == 1 && read(done[0], &c, 1) == 1;
    _exit(ok && opened.message.empty() ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  {
    auto store = open_clean();
    EXPECT_EQ(store->get_int("EarnedCoins"), 300);
    EXPECT_EQ(store->get_string("EarnedCoins-note"), "from the child");
  }
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The fork duplicated all four descriptors; these are the parent's copies, the child's went with
  // its exit.
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(SqliteStoreTest, AProcessKilledRightAfterAWriteLosesNothing) {
  int status = run_in_child([&] {
    auto opened = SqliteStore::open(dir_);
    // An exit code here makes the WIFSIGNALED check below fail, so a bad opening is not mistaken
    // for the kill.
    if (!opened.message.empty()) return 2;
    opened.store->set_int("EarnedCoins", 100);
    opened.store->set_int("EarnedCoins", 200);
    opened.store->set_float("CashEarned", 437.5f);
    opened.store->set_string("last", "written last");
    // SIGKILL cannot be caught, so no destructor runs and nothing gets a late chance to flush.
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // The writes are still in the log: no clean close merged them into the database.
  EXPECT_GT(fs::file_size(with_suffix(file(), "-wal")), 0u);

  // Opening recovers the log the dead process left. EarnedCoins was written twice and must come
  // back as 200, the later value.
  auto store = open_clean();
  EXPECT_EQ(store->get_int("EarnedCoins"), 200);
  EXPECT_EQ(store->get_float("CashEarned"), 437.5f);
  EXPECT_EQ(store->get_string("last"), "written last");
}

TEST_F(SqliteStoreTest, ATransactionSavesAllItsWritesOrNone) {
  {
    auto store = open_clean();
    // The baseline: after the killed transaction EarnedCoins must read 100 again, not 200 and not
    // the default.
    store->set_int("EarnedCoins", 100);
  }
  int status = run_in_child([&] {
    auto opened = SqliteStore::open(dir_);
    opened.store->transaction([&] {
      opened.store->set_int("LevelsUnlocked", 2);
      opened.store->set_int("EarnedCoins", 200);
      kill(getpid(), SIGKILL);  // between the writes and the commit
    });
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  auto store = open_clean();
  // Both writes were made before the kill but the commit was never reached, so the next opening
  // must find neither.
  EXPECT_FALSE(store->has_key("LevelsUnlocked"));
  EXPECT_EQ(store->get_int("EarnedCoins"), 100);

  // A body that throws undoes its writes, here and on disk.
  EXPECT_THROW(store->transaction([&] {
    store->set_int("EarnedCoins", 300);
    // The inner call returns normally, yet its write must go too, because only the outer
    // transaction commits. A nested call that committed by itself would leave LevelsUnlocked at 3.
    store->transaction([&] { store->set_int("LevelsUnlocked", 3); });  // joins the outer one
    throw std::runtime_error("the body gave up");
  }),
               std::runtime_error);
  EXPECT_EQ(store->get_int("EarnedCoins"), 100);
  EXPECT_FALSE(store->has_key("LevelsUnlocked"));

  store->transaction([&] {
    store->set_int("LevelsUnlocked", 2);
    store->set_int("EarnedCoins", 200);
  });
  // Closes before reopening; a bare assignment would open the second store while the first was
  // still alive.
  store.reset();
  store = open_clean();
  EXPECT_EQ(store->get_int("LevelsUnlocked"), 2);
  EXPECT_EQ(store->get_int("EarnedCoins"), 200);
}

TEST_F(SqliteStoreTest, TwoCopiesAddingToOneKeyLoseNoUpdate) {
  // The temporary store closes at the end of this statement, before the first fork.
  open_clean()->set_int("EarnedCoins", 0);
  constexpr int kCopies = 2;
  constexpr int kRewardsEach = 150;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> copies;
  for (int i = 0; i < kCopies; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      auto opened = SqliteStore::open(dir_);
      // Closed only after opening. The pipe reaches end of file when its last write end closes, so
      // neither child gets past the read until both have opened the save and the parent has let
      // go.
      close(start[1]);
      char c;
      // Nobody writes to the pipe, so 0, meaning end of file, is the only expected result.
      if (read(start[0], &c, 1) != 0) _exit(4);  // both copies open, then go together
      for (int n = 0; n < kRewardsEach; ++n) {
        opened.store->transaction([&] {
          // The read and the write share one transaction. Outside it, both copies could read 500
          // and both store 600, losing a reward.
          opened.store->set_int("EarnedCoins", opened.store->get_int("EarnedCoins") + 100);
        });
        opened.store->set_int("currLevel", 1);  // a plain write between, as the game makes
      }
      _exit(opened.message.empty() ? 0 : 2);
    }
    copies.push_back(pid);
  }
  close(start[0]);
  close(start[1]);  // releases both
  for (pid_t pid : copies) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // 2 copies times 150 rewards times 100 makes 30000; each lost update would leave the sum 100
  // short.
  EXPECT_EQ(open_clean()->get_int("EarnedCoins"), kCopies * kRewardsEach * 100);
}

// Both copies may start on a save that does not exist yet, or open it the moment the other
// writes: neither may fall back to progress for this run only.
TEST_F(SqliteStoreTest, CopiesOpeningOneSaveAtOnceAllKeepTheirProgress) {
  constexpr int kRounds = 8;
  constexpr int kCopies = 4;
  for (int round = 0; round < kRounds; ++round) {
    // Removing the directory makes every round race on creating it and the database, not just on
    // opening a finished save.
    fs::remove_all(dir_);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        // Closed before waiting, unlike in the test above, because here open() itself is what the
        // copies must run at the same moment.
        close(start[1]);
        char c;
        if (read(start[0], &c, 1) != 0) _exit(4);
        auto opened = SqliteStore::open(dir_);
        // Each copy writes a key of its own, copy0 to copy3, so a copy whose progress went
        // elsewhere shows as a missing key.
        opened.store->transaction([&] { opened.store->set_int("copy" + std::to_string(i), 1); });
        _exit(opened.message.empty() && opened.store->persistent() ? 0 : 2);
      }
      copies.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t pid : copies) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": " << status;
    }
    // Lives only to the end of the round, so the parent holds no store when the next round forks.
    auto store = open_clean();
    for (int i = 0; i < kCopies; ++i) EXPECT_EQ(store->get_int("copy" + std::to_string(i)), 1) << round;
  }
}

// One way to spoil a save. make() is called with the directory present and empty and must leave
// something at the given path.
struct BadSave {
  const char* name;
  std::function<void(const fs::path& file)> make;
  const char* reason;  // part of the message
};

TEST_F(SqliteStoreTest, AnUnusableSaveIsMovedAsideAndAFreshStoreTakesItsPlace) {
  // 400 values of 200 bytes are over 80,000 bytes, enough to spread across many pages. The store
  // closes on return, which merges the log, so the damage done next hits the main file.
  auto store_with_many_keys = [](const fs::path& file) {
    auto opened = SqliteStore::open(file.parent_path());
    for (int i = 0; i < 400; ++i) {
      opened.store->set_string("key " + std::to_string(i), std::string(200, 'a' + i % 26));
    }
  };
  const BadSave cases[] = {
      {"garbage bytes",
       [](const fs::path& file) {
         std::string text;
         for (int i = 0; i < 100; ++i) text += "this is no database, just what a tool left here\n";
         write_bytes(file, text);
       },
       "is corrupt (file is not a database)"},
      {"a damaged page",
       [&](const fs::path& file) {
         store_with_many_keys(file);
         std::string bytes = read_bytes(file);
         // With 4096-byte pages this runs from byte 12296 up to 24576: pages 4 to 6, except the
         // first 8 bytes of page 4. Page 1 is untouched, so the file still opens as a database and
         // the fault has to be found by the check.
         std::fill(bytes.begin() + 4096 * 3 + 8, bytes.begin() + 4096 * 6, '\xA5');
         write_bytes(file, bytes);
       },
       "fails its integrity check (*** in database main *** Page "},
      {"a truncated file",
       [&](const fs::path& file) {
         store_with_many_keys(file);
         // The header survives in the first half, so the file still looks like a database but is
         // shorter than its contents need.
         fs::resize_file(file, fs::file_size(file) / 2);
       },
       "is corrupt (database disk image is malformed)"},
      {"another program's database",
       [](const fs::path& file) { make_database(file, "CREATE TABLE scores (name, points);"); },
       "is not a progress store (it holds table scores)"},
      {"an extra trigger",
       [](const fs::path& file) {
         // Table and format version are both right here, leaving the trigger as the one thing to
         // object to.
         make_database(file,
                       kProgressTable +
                           "PRAGMA user_version = 1; CREATE TRIGGER spy AFTER INSERT ON progress"
                           " BEGIN SELECT 1; END;");
       },
       "is not a progress store (it holds table progress, trigger spy)"},
      {"a newer save format",
       [](const fs::path& file) {
         make_database(file, kProgressTable + "PRAGMA user_version = 2;");
       },
       "has save format version 2, not 1"},
      {"unexpected columns",
       [](const fs::path& file) {
         make_database(
             file, "CREATE TABLE progress (key TEXT PRIMARY KEY, val); PRAGMA user_version = 1;");
       },
       "has a progress table of unexpected columns (key, val)"},
      {"a value that does not fit its type",
       [](const fs::path& file) {
         // The first row is valid, so the message has to name the second. The value column has no
         // declared type, so SQLite keeps 'many' as text.
         make_database(
             file,
             kProgressTable +
                 "PRAGMA user_version = 1; INSERT INTO progress VALUES ('EarnedCoins', 'int', 100);"
                 " INSERT INTO progress VALUES ('LevelsUnlocked', 'int', 'many');");
       },
       "is corrupt (key \"LevelsUnlocked\" of type 'int' holds text)"},
      {"an integer beyond 32 bits",
       [](const fs::path& file) {
         // SQLite holds 5000000000 without trouble, but an int ends at 2147483647, so reading it
         // must be refused rather than cut down.
         make_database(file, kProgressTable +
                                 "PRAGMA user_version = 1; INSERT INTO progress "
                                 "VALUES ('EarnedCoins', 'int', 5000000000);");
       },
       "is corrupt (key \"EarnedCoins\" of type 'int' holds an integer)"},
      {"a directory in its place", [](const fs::path& file) { fs::create_directory(file); },
       "cannot be opened (unable to open database file: Is a directory)"},
  };
  for (const BadSave& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's backup as well, so the first free number is 1 every time.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file());
    const bool is_file = fs::is_regular_file(file());
    // Taken before opening, to show that the failed attempt changed nothing in the file that was
    // set aside. A directory has no bytes to compare.
    const std::string before = is_file ? read_bytes(file()) : "";

    SqliteStore::OpenResult opened = SqliteStore::open(dir_);
    EXPECT_THAT(opened.message, StartsWith(file().string() + " "));
    EXPECT_THAT(opened.message, HasSubstr(c.reason));
    EXPECT_THAT(opened.message, EndsWith("; moved it aside to " + backup(1).string() +
                                         " and started with fresh progress"));
    EXPECT_THAT(opened.message, Not(HasSubstr("\n")));
    if (is_file) {
      EXPECT_EQ(read_bytes(backup(1)), before) << "the backup is the file as found";
    }
    EXPECT_TRUE(fs::exists(backup(1)));

    ASSERT_TRUE(opened.store->persistent());
    EXPECT_TRUE(opened.store->values().empty());
    opened.store->set_int("LevelsUnlocked", 2);
    // Closes the replacement so that the next line reads it from disk and proves it opens without
    // a message.
    opened.store.reset();
    EXPECT_EQ(open_clean()->get_int("LevelsUnlocked"), 2);
  }
}

TEST_F(SqliteStoreTest, ABackupNeverOverwritesAnEarlierOneAndTakesTheLogAlong) {
  fs::create_directories(dir_);
  // Number 1 is taken by a main file and number 2 only by a -wal. Both count as taken, so the save
  // must go to 3; using 2 would pair the moved file with a foreign log.
  write_bytes(backup(1), "the first backup");
  write_bytes(with_suffix(backup(2), "-wal"), "a log left from the second backup");
  write_bytes(file(), std::string(3000, '\x01'));
  write_bytes(with_suffix(file(), "-wal"), std::string(5000, '\x02'));
  write_bytes(with_suffix(file(), "-shm"), std::string(32768, '\x03'));

  SqliteStore::OpenResult opened = SqliteStore::open(dir_);
  EXPECT_THAT(opened.message, HasSubstr("moved it aside to " + backup(3).string() + " and"));
  EXPECT_EQ(read_bytes(backup(1)), "the first backup");
  EXPECT_EQ(read_bytes(with_suffix(backup(2), "-wal")), "a log left from the second backup");
  EXPECT_FALSE(fs::exists(backup(2)));
  EXPECT_EQ(read_bytes(backup(3)), std::string(3000, '\x01'));
  EXPECT_EQ(read_bytes(with_suffix(backup(3), "-wal")), std::string(5000, '\x02'));
  EXPECT_TRUE(fs::exists(with_suffix(backup(3), "-shm")));

  opened.store->set_int("EarnedCoins", 100);
  opened.store.reset();
  EXPECT_EQ(open_clean()->get_int("EarnedCoins"), 100);
}

TEST_F(SqliteStoreTest, ASaveDirectoryThatCannotBeMadeKeepsProgressInMemoryForTheRun) {
  // A regular file as the parent makes creating the directory fail for every user, root included,
  // so this needs no permission tricks.
  write_bytes(root_ / "a-file", "not a directory");
  dir_ = root_ / "a-file" / "bullet-train";
  SqliteStore::OpenResult opened = SqliteStore::open(dir_);
  EXPECT_EQ(opened.message, dir_.string() +
                                ": cannot create the save directory (Not a directory); progress "
                                "will not be saved this run");
  ASSERT_NE(opened.store, nullptr);
  EXPECT_FALSE(opened.store->persistent());
  opened.store->set_int("EarnedCoins", 100);
  EXPECT_EQ(opened.store->get_int("EarnedCoins"), 100);
}

TEST_F(SqliteStoreTest, AFailedWriteIsReportedAndStillHoldsForTheRun) {
  auto store = open_clean();
  std::vector<std::string> reports;
  store->set_error_sink([&](const std::string& line) { reports.push_back(line); });
  store->set_int("EarnedCoins", 100);
  // Another connection makes every later write fail, as a full disk would.
  make_database(file(),
                "CREATE TRIGGER full BEFORE UPDATE ON progress BEGIN SELECT RAISE(ABORT, 'disk is "
                "full'); END;");

  // The key already exists, so the write becomes an update and meets the trigger. The earlier 100
  // is what makes this call fail.
  store->set_int("EarnedCoins", 200);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            file().string() +
                ": could not save \"EarnedCoins\" (disk is full); it is kept for this run only");
  EXPECT_EQ(store->get_int("EarnedCoins"), 200);
  store->set_int("LevelsUnlocked", 2);  // an insert, which the trigger lets through
  EXPECT_EQ(reports.size(), 1u);
}

// Permission checks do not apply to root, so these run only for an ordinary user.
class SqliteStorePermissionTest : public SqliteStoreTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns at once, so the base SetUp creates no directory and the test body does
    // not run.
    if (geteuid() == 0) GTEST_SKIP() << "root reads and writes every file";
    SqliteStoreTest::SetUp();
  }
};

TEST_F(SqliteStorePermissionTest, AnUnreadableSaveDirectoryIsReportedNotFatal) {
  { open_clean()->set_int("EarnedCoins", 100); }
  // Without search permission nothing inside can be opened or renamed, so both the opening and the
  // moving aside fail.
  fs::permissions(dir_, fs::perms::none);
  SqliteStore::OpenResult opened = SqliteStore::open(dir_);
  EXPECT_THAT(opened.message, HasSubstr(file().string() + " cannot be opened ("));
  EXPECT_THAT(opened.message, HasSubstr("could not move it aside (Permission denied)"));
  EXPECT_THAT(opened.message, HasSubstr("progress will not be saved this run"));
  EXPECT_FALSE(opened.store->persistent());
  // Access must return before the reopening, which then finds the 100 saved earlier.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(open_clean()->get_int("EarnedCoins"), 100) << "the save was left alone";
}

TEST_F(SqliteStorePermissionTest, AReadOnlySaveDirectoryIsReportedNotFatal) {
  fs::create_directories(dir_);
  // The directory can be listed and entered but takes no new files, and it holds no save to fall
  // back on reading.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  SqliteStore::OpenResult opened = SqliteStore::open(dir_);
  EXPECT_EQ(opened.message, dir_.string() +
                                ": cannot write in the save directory (Permission denied); "
                                "progress will not be saved this run");
  EXPECT_FALSE(opened.store->persistent());
}

// Runs body in a child process as an ordinary user (nobody, when the tests run as root, since
// root may write any file) and returns what it printed to `out`, or "exit <status>" when it
// failed. Files below `root` are handed to that user first.
std::string as_ordinary_user(const fs::path& root, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // lchown changes a link itself rather than its target, so nothing outside root is handed
      // over. The iterator does not yield root, hence the separate chown after the loop.
      EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    EXPECT_EQ(chown(root.c_str(), kNobody, kNobody), 0);
  }
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(5);
    std::string text = body();
    bool ok = write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(ok ? 0 : 6);
  }
  // While the parent holds a write end, the read loop below would never see end of file.
  close(out[1]);
  std::string text;
  char buffer[4096];
  // Drains the pipe before waiting for the child; the other order could hang if the text filled
  // the pipe. A read may return only part of the text, so the pieces are joined.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Gives the raw wait status, not the exit code: on Linux a child leaving with 5 appears as "exit
  // 1280", which is 5 times 256.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(status);
  return text;
}

TEST_F(SqliteStoreTest, ASaveThatCannotBeWrittenIsReadAsItStandsAndLeftAlone) {
  const struct {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
    const char* reason;  // part of the message
    // When false, LevelsUnlocked reads as the default 0 instead of the saved 3.
    bool readable;       // the run reads the saved progress
  } cases[] = {
      {"a read-only file",
       [](const fs::path&, const fs::path& file) {
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
       },
       " cannot be written (it is read-only); opened it read-only", true},
      {"a read-only directory",
       [](const fs::path& dir, const fs::path&) {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       },
       " cannot be opened (", true},
      {"a directory in place of its -wal",
       [](const fs::path&, const fs::path& file) {
         fs::create_directory(with_suffix(file, "-wal"));
       },
       "-wal is in the way (it is not a regular file); opened it read-only", true},
      {"an unreadable file",
       [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::none); },
       " cannot be opened (unable to open database file: Permission denied)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    {
      auto store = open_clean();
      store->set_int("EarnedCoins", 100);
      store->set_int("LevelsUnlocked", 3);
    }
    // The store above has closed, so its log is merged and these bytes are the whole save.
    const std::string before = read_bytes(file());
    c.make(dir_, file());

    std::string seen = as_ordinary_user(root_, [&] {
      auto opened = SqliteStore::open(dir_);
      // Must not reach the file: the checks below expect the same bytes and, on reopening, still
      // 100.
      opened.store->set_int("EarnedCoins", 200);  // kept for the run only
      // Packs the results into one line because the child's memory is lost on exit. A readable
      // case gives "in memory|3|" followed by the message.
      return std::string(opened.store->persistent() ? "persistent" : "in memory") + "|" +
             std::to_string(opened.store->get_int("LevelsUnlocked")) + "|" + opened.message;
    });
    EXPECT_THAT(seen, StartsWith(std::string("in memory|") + (c.readable ? "3|" : "0|") +
                                 file().string() + c.reason));
    EXPECT_THAT(seen, EndsWith("; progress will not be saved this run"));
    EXPECT_THAT(seen, Not(HasSubstr("\n")));
    EXPECT_THAT(seen, Not(HasSubstr("moved")));

    // Removes the directory planted as a -wal, which would block the clean opening below; in the
    // other cases there is nothing to remove.
    fs::remove_all(with_suffix(file(), "-wal"));
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      // Restores the owner's access so that the parent can read the file and open it for writing,
      // even when it is not root.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    EXPECT_FALSE(fs::exists(backup(1))) << "nothing was moved aside";
    EXPECT_EQ(read_bytes(file()), before) << "the save is as it was";
    auto store = open_clean();
    EXPECT_EQ(store->get_int("EarnedCoins"), 100);
    EXPECT_EQ(store->get_int("LevelsUnlocked"), 3);
  }
}

}  // namespace
}  // namespace bt
