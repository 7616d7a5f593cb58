#pragma once
// The persistent progress store every component reads and writes: integers, floats and
// strings under case-sensitive keys. A read without a default returns 0 (or "") for a missing
// key. Every write is durable before it returns.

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
};

}  // namespace bt
