#pragma once
// A progress store held only in memory: for tests, and as the stand-in when the save cannot be
// written. Reads of a key stored under another type follow read_as_int() and its siblings.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/key_value_store.h"
#include "engine/services/progress_store.h"

namespace bt {

class MemoryStore final : public KeyValueStore {
 public:
  using Values = std::map<std::string, StoredValue, std::less<>>;

  int get_int(std::string_view key, int default_value = 0) override;
  float get_float(std::string_view key, float default_value = 0) override;
  std::string get_string(std::string_view key, std::string_view default_value = {}) override;
  void set_int(std::string_view key, int value) override { set(key, value); }
  void set_float(std::string_view key, float value) override { set(key, value); }
  void set_string(std::string_view key, std::string_view value) override {
    set(key, std::string(value));
  }
  bool has_key(std::string_view key) override { return find(key) != nullptr; }

  // Replaces whatever the key held, whatever its type.
  void set(std::string_view key, StoredValue value);
  void erase(std::string_view key);
  void clear() { values_.clear(); }
  const StoredValue* find(std::string_view key) const;  // nullptr when absent
  const Values& values() const { return values_; }      // every key in order, for tools

 private:
  Values values_;
};

}  // namespace bt
