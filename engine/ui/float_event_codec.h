#pragma once
// Content form of a FloatEvent: the same list of calls as an event list. Include where a
// component with a FloatEvent field defines its reflection.

#include "engine/core/reflection.h"
#include "engine/ui/float_event.h"

namespace bt {

template <>
struct FieldCodec<FloatEvent> {
  static std::string type_name() { return "event list receiving a float"; }
  static void read(FloatEvent& out, const json& j, LoadContext& ctx);
  static json write(const FloatEvent& e);
};

}  // namespace bt
