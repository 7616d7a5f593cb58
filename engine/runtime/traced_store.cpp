/*
 * Each setter writes to the inner store first and records second, so a write that throws leaves no
 * trace entry.
 */
#include "engine/runtime/traced_store.h"

#include <sstream>

namespace bt {

void TracedStore::set_int(std::string_view key, int value) {
  inner_.set_int(key, value);
  trace_.record("store", "\"" + std::string(key) + "\" = " + std::to_string(value),
                {{"key", key}, {"type", "int"}, {"value", value}});
}

void TracedStore::set_float(std::string_view key, float value) {
  inner_.set_float(key, value);
  // The stream prints up to six significant digits, 0.1 where std::to_string gives 0.100000; the
  // record's "value" field keeps the float itself.
  std::ostringstream s;
  s << value;
  trace_.record("store", "\"" + std::string(key) + "\" = " + s.str(),
                {{"key", key}, {"type", "float"}, {"value", value}});
}

void TracedStore::set_string(std::string_view key, std::string_view value) {
  inner_.set_string(key, value);
  trace_.record("store", "\"" + std::string(key) + "\" = \"" + std::string(value) + "\"",
                {{"key", key}, {"type", "string"}, {"value", value}});
}

}  // namespace bt
