/*
 * Wraps one KeyValueStore in another: reads, key checks and transactions pass straight through,
 * while the setters also leave a trace record.
 */
#pragma once
// Puts every write to the progress store in the trace, as a player's save would change.

#include "engine/core/key_value_store.h"
#include "engine/core/trace.h"

namespace bt {

class TracedStore final : public KeyValueStore {
 public:
  TracedStore(KeyValueStore& inner, Trace& trace) : inner_(inner), trace_(trace) {}
  int get_int(std::string_view key, int d) override { return inner_.get_int(key, d); }
  float get_float(std::string_view key, float d) override { return inner_.get_float(key, d); }
  std::string get_string(std::string_view key, std::string_view d) override { return inner_.get_string(key, d); }
  void set_int(std::string_view key, int value) override;
  void set_float(std::string_view key, float value) override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) override { return inner_.has_key(key); }
  // Nothing is recorded for the transaction itself; setters called on this object inside the body
  // are.
  void transaction(const std::function<void()>& body) override { inner_.transaction(body); }

 private:
  // Both are references, so the store and the trace must outlive this object.
  KeyValueStore& inner_;
  Trace& trace_;
};

}  // namespace bt
