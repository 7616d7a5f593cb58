#pragma once
// A progress store in front of another that notes which transaction each write belongs to (0:
// none), so that a test sees which writes a crash could split.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/key_value_store.h"

namespace game::testing {

class TransactionLog final : public bt::KeyValueStore {
 public:
  explicit TransactionLog(bt::KeyValueStore& inner) : inner_(inner) {}

  int get_int(std::string_view key, int d) override { return inner_.get_int(key, d); }
  float get_float(std::string_view key, float d) override { return inner_.get_float(key, d); }
  std::string get_string(std::string_view key, std::string_view d) override { return inner_.get_string(key, d); }
  void set_int(std::string_view key, int value) override {
    note(key);
    inner_.set_int(key, value);
  }
  void set_float(std::string_view key, float value) override {
    note(key);
    inner_.set_float(key, value);
  }
  void set_string(std::string_view key, std::string_view value) override {
    note(key);
    inner_.set_string(key, value);
  }
  bool has_key(std::string_view key) override { return inner_.has_key(key); }
  void transaction(const std::function<void()>& body) override {
    int outer = current_;
    if (outer == 0) current_ = ++count;
    inner_.transaction(body);
    current_ = outer;
  }

  // The transaction of the key's last write: 0 outside any, -1 never written.
  int written_in(std::string_view key) const {
    auto it = last_write_.find(key);
    return it == last_write_.end() ? -1 : it->second;
  }
  int count = 0;  // transactions begun

 private:
  void note(std::string_view key) { last_write_[std::string(key)] = current_; }

  bt::KeyValueStore& inner_;
  std::map<std::string, int, std::less<>> last_write_;
  int current_ = 0;
};

}  // namespace game::testing
