#include "engine/core/class_info.h"

namespace bt {

const FieldInfo* RecordInfo::find_field(std::string_view n) const {
  for (const RecordInfo* r = this; r; r = r->base)
    for (const auto& f : r->fields)
      if (f.name == n) return &f;
  return nullptr;
}

std::vector<const FieldInfo*> RecordInfo::all_fields() const {
  std::vector<const FieldInfo*> out;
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

void ClassRegistry::add(const ClassInfo& info) { classes_.push_back(&info); }

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  for (const ClassInfo* c : classes_)
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace bt
