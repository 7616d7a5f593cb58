#pragma once
// The persistent progress store every component reads and writes: integers, floats and
// strings under case-sensitive keys. A read without a default returns 0 (or "") for a missing
// key. Every write is durable before it returns, or, inside a transaction, when the transaction
// ends.

#include <functional>
#include <string>
#include <string_view>

namespace bt {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual int get_int(std::string_view key, int default_value = 0) = 0;
  virtual float get_float(std::string_view key, float default_value = 0) = 0;
  virtual std::string get_string(std::string_view key, std::string_view default_value = {}) = 0;
  virtual void set_int(std::string_view key, int value) = 0;
  virtual void set_float(std::string_view key, float value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;
  virtual bool has_key(std::string_view key) = 0;  // for tools and tests; the game never asks

  // Runs `body` as one transaction: the writes it makes are saved together or not at all, and
  // its reads see the save as it stands now, also what another copy of the game stored since
  // this one read it. Writes that belong together (a reward and an unlock, a train and its
  // price) and every read-modify-write go in one. A transaction begun inside another joins it.
  // A store that keeps nothing on disk just runs `body`.
  virtual void transaction(const std::function<void()>& body) { body(); }
};

}  // namespace bt
