// What every progress store promises, checked on both of them, and where the save lives.

#include "engine/services/progress_store.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/services/memory_store.h"
#include "engine/services/sqlite_store.h"

namespace bt {
namespace {

namespace fs = std::filesystem;

struct StoreKind {
  const char* name;
  // Gets the test's own temporary directory; a store that keeps nothing on disk may ignore it.
  std::function<std::unique_ptr<KeyValueStore>(const fs::path& dir)> make;
};

// Runs each TEST_P below once per StoreKind, with a new directory and a new store every time, so
// no test sees keys written by another.
class StoreContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bt-store-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so pattern must be writable and afterwards holds the
    // real directory name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    store_ = GetParam().make(dir_);
  }
  void TearDown() override {
    // The store goes first, so that its files are closed before their directory is deleted.
    store_.reset();
    fs::remove_all(dir_);
  }

  // Picks the typed setter that matches the variant's current alternative, so a table of mixed
  // values can be written through the KeyValueStore interface.
  void set(std::string_view key, const StoredValue& value) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // v arrives as a const reference; without the decay above, T would match neither int nor
          // float and numbers would reach set_string().
          if constexpr (std::is_same_v<T, int>)
            store_->set_int(key, v);
          else if constexpr (std::is_same_v<T, float>)
            store_->set_float(key, v);
          else
            store_->set_string(key, v);
        },
        value);
  }

  fs::path dir_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreContract, MissingKeysGiveTheDefault) {
  EXPECT_EQ(store_->get_int("LevelsUnlocked"), 0);
  EXPECT_EQ(store_->get_int("LevelsUnlocked", 1), 1);
  EXPECT_EQ(store_->get_float("CashEarned"), 0.0f);
  EXPECT_EQ(store_->get_float("CashEarned", 500.0f), 500.0f);
  EXPECT_EQ(store_->get_string("Name"), "");
  EXPECT_EQ(store_->get_string("Name", "none"), "none");
  // The reads above passed defaults for this key; handing one back must not store it.
  EXPECT_FALSE(store_->has_key("LevelsUnlocked"));
}

TEST_P(StoreContract, KeysAreCaseSensitive) {
  store_->set_int("LevelsUnlocked", 4);
  store_->set_int("levelsunlocked", 9);
  EXPECT_EQ(store_->get_int("LevelsUnlocked"), 4);
  EXPECT_EQ(store_->get_int("levelsunlocked"), 9);
  EXPECT_FALSE(store_->has_key("LEVELSUNLOCKED"));
  EXPECT_EQ(store_->get_int("LEVELSUNLOCKED", 1), 1);
}

TEST_P(StoreContract, AWriteReplacesTheValueAndItsType) {
  store_->set_int("EarnedCoins", 100);
  store_->set_int("EarnedCoins", 250);
  EXPECT_EQ(store_->get_int("EarnedCoins"), 250);
  store_->set_string("EarnedCoins", "many");
  EXPECT_EQ(store_->get_string("EarnedCoins"), "many");
  // The text has replaced the number altogether: the result is the default -1, not the earlier
  // 250.
  EXPECT_EQ(store_->get_int("EarnedCoins", -1), -1);
}

// One stored value and what each of the three getters must return for it. The defaults differ from
// the converted values in the table, so a fallback cannot pass for a conversion.
struct Conversion {
  const char* name;
  StoredValue stored;
  int as_int;             // read with default -1
  float as_float;         // read with default -1.5
  const char* as_string;  // read with default "default"
};

TEST_P(StoreContract, AKeyReadAsAnotherTypeConvertsOnlyBetweenNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and rounds to the even
  // one, 16777216. The float -2147483648 is exactly the lowest int and still converts, while 3e9
  // lies above 2147483647 and gives the default -1.
  const Conversion cases[] = {
      {"int", 7, 7, 7.0f, "default"},
      {"int beyond float precision", 16777217, 16777217, 16777216.0f, "default"},
      {"float truncates toward zero", 2.75f, 2, 2.75f, "default"},
      {"negative float truncates toward zero", -2.75f, -2, -2.75f, "default"},
      {"float at the int minimum", -2147483648.0f, INT_MIN, -2147483648.0f, "default"},
      {"float beyond the int range", 3e9f, -1, 3e9f, "default"},
      {"infinite float", -inf, -1, -inf, "default"},
      {"NaN float", nan, -1, nan, "default"},
      {"numeric text is not parsed", std::string("12"), -1, -1.5f, "12"},
      {"empty text", std::string(), -1, -1.5f, ""},
  };
  // Every case writes the same key, so the table also checks overwriting a value with one of
  // another type, such as the float NaN followed by the text "12".
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    set("key", c.stored);
    EXPECT_EQ(store_->get_int("key", -1), c.as_int);
    float as_float = store_->get_float("key", -1.5f);
    // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(c.as_float)) {
      EXPECT_TRUE(std::isnan(as_float));
    } else {
      EXPECT_EQ(as_float, c.as_float);
    }
    EXPECT_EQ(store_->get_string("key", "default"), c.as_string);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) { return std::make_unique<MemoryStore>(); }},
                      StoreKind{"Sqlite",
                                [](const fs::path& dir) -> std::unique_ptr<KeyValueStore> {
                                  // Takes only the store out of the open result and converts it to
                                  // the interface pointer; the message beside it is dropped.
                                  return std::move(SqliteStore::open(dir).store);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveDir, FollowsTheXdgRules) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    const char* expected;
  };
  // The rows cover a trailing slash, which must not double the separator, a relative XDG value,
  // which falls through to home, and two rows with nothing usable, which give an empty path.
  const Case cases[] = {
      {"", "/home/ana", "/home/ana/.local/share/bullet-train"},
      {"/data/ana", "/home/ana", "/data/ana/bullet-train"},
      {"/data/ana/", "/home/ana", "/data/ana/bullet-train"},
      {"relative/data", "/home/ana", "/home/ana/.local/share/bullet-train"},
      {"/data/ana", "", "/data/ana/bullet-train"},
      {"", "/home/ana/", "/home/ana/.local/share/bullet-train"},
      {"", "relative-home", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME='") + c.xdg_data_home + "' HOME='" + c.home + "'");
    EXPECT_EQ(save_dir_for(c.xdg_data_home, c.home), fs::path(c.expected));
  }
}

TEST(SaveDir, ReadsTheEnvironment) {
  // The environment belongs to the whole process, so the destructor puts the old value back when
  // the test ends, even after a failed expectation. An empty optional means the variable was
  // unset, which is not the same as set to "".
  struct Restore {
    std::string name;
    std::optional<std::string> value;
    ~Restore() {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  };
  auto saved = [](const char* name) {
    const char* v = getenv(name);
    // The value is copied into a string because the pointer from getenv() may not survive the
    // setenv() calls that follow.
    return Restore{name, v ? std::optional<std::string>(v) : std::nullopt};
  };
  Restore xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

  setenv("HOME", "/home/ana", 1);
  setenv("XDG_DATA_HOME", "/data/ana", 1);
  // With both variables set and absolute, XDG_DATA_HOME wins; removing it next brings HOME into
  // play.
  EXPECT_EQ(default_save_dir(), fs::path("/data/ana/bullet-train"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(default_save_dir(), fs::path("/home/ana/.local/share/bullet-train"));
  // Without HOME the password entry's home stands in.
  unsetenv("HOME");
  // A user without a password entry gives null here, and then there is no home to compare with.
  if (const passwd* entry = getpwuid(getuid())) {
    EXPECT_EQ(default_save_dir(), fs::path(entry->pw_dir) / ".local/share/bullet-train");
  }
}

}  // namespace
}  // namespace bt
