/*
 * Answers lookups in the reflection tables and keeps the list of registered classes. Searches
 * start at the class itself and climb towards the root, so an entry of a derived class hides a
 * base entry of the same name. Fields climb base while the other lookups climb base_class, so a
 * class record needs both links set. The registry holds bare pointers, so a record has to outlive
 * it.
 */
#include "engine/core/class_info.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace bt {

namespace detail {

std::string cpp_type_name(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // A failed demangling leaves a non-zero status; the mangled name then stands in. The buffer
  // comes from malloc, and free accepts null.
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::string unlisted_member_name(const std::type_info& type, const void* member, std::size_t size) {
  std::string bytes;
  const auto* p = static_cast<const unsigned char*>(member);
  for (std::size_t i = 0; i < size; ++i) {
    // Two hex digits and the closing zero.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", p[i]);
    bytes += hex;
  }
  return "<" + cpp_type_name(type) + " " + bytes + ">";
}

}  // namespace detail

const FieldInfo* RecordInfo::find_field(std::string_view n) const {
  for (const RecordInfo* r = this; r; r = r->base)
    for (const auto& f : r->fields)
      if (f.name == n) return &f;
  return nullptr;
}

std::vector<const FieldInfo*> RecordInfo::all_fields() const {
  std::vector<const FieldInfo*> out;
  // Recursing before adding its own puts the root's fields first.
  if (base) out = base->all_fields();
  for (const auto& f : fields) out.push_back(&f);
  return out;
}

const MethodInfo* ClassInfo::find_method(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base_class)
    for (const auto& m : c->methods)
      if (m.name == n) return &m;
  return nullptr;
}

const RoutineInfo* ClassInfo::find_routine(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base_class)
    for (const auto& r : c->routines)
      if (r.name == n) return &r;
  return nullptr;
}

bool ClassInfo::is_a(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base_class)
    if (c == &other) return true;
  return false;
}

bool ClassInfo::is_a(std::string_view class_name) const {
  for (const ClassInfo* c = this; c; c = c->base_class)
    if (c->name == class_name) return true;
  return false;
}

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

bool ClassRegistry::add(const ClassInfo& info) {
  // Looked up before the push, so the list holds one record per name; adding the same record twice
  // also counts as a clash.
  if (const ClassInfo* holder = find(info.name)) {
    faults_.push_back("component name '" + info.name + "' is registered by both " + holder->cpp_name + " and " +
                      info.cpp_name);
    return false;
  }
  classes_.push_back(&info);
  return true;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  for (const ClassInfo* c : classes_)
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace bt
