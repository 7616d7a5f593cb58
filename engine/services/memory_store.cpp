/*
 * Typed reads look the key up through find() and leave conversion to the read_as functions, so a
 * missing key and a value that does not convert both end in the caller's default.
 */
#include "engine/services/memory_store.h"

namespace bt {

int MemoryStore::get_int(std::string_view key, int default_value) {
  const StoredValue* value = find(key);
  return value ? read_as_int(*value, default_value) : default_value;
}

float MemoryStore::get_float(std::string_view key, float default_value) {
  const StoredValue* value = find(key);
  return value ? read_as_float(*value, default_value) : default_value;
}

std::string MemoryStore::get_string(std::string_view key, std::string_view default_value) {
  const StoredValue* value = find(key);
  return value ? read_as_string(*value, default_value) : std::string(default_value);
}

void MemoryStore::set(std::string_view key, StoredValue value) {
  // The map's std::less<> lets a string_view be looked up as it is; an owned std::string is built
  // only when a new key goes in.
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

void MemoryStore::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

// The pointer leads into the map: it lasts until the key is erased or the map cleared, and a later
// set() of the same key changes what it points to.
const StoredValue* MemoryStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace bt
