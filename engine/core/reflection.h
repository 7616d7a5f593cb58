/*
 * Turns C++ members and member functions into type-erased table entries, used for loading and
 * writing content and for calls by name. A FieldCodec moves one value between JSON and C++; the
 * builders wrap codecs, getters, setters and methods in closures, and a type's static reflect()
 * drives them from register_class or register_record. Faults in the JSON go to the LoadContext and
 * reading goes on. Scene references are filled in by deferred work, so run_deferred must come
 * after the tree exists and while the values read still lie at the same addresses.
 */
#pragma once
// Field codecs and the builders that fill a class's reflection table. Include this in the
// .cpp file that defines a class's reflect(); headers only need class_info.h.
//
// A field type is readable from content when FieldCodec<T> exists for it. Built in: bool, int,
// float, string, enums with BT_ENUM_NAMES, Vec2, Vec3, Quat (Euler degrees), Color, object and
// component references, templates, assets, lists of any of these, records with BT_RECORD, and
// event lists. A module adds its own field types by specialising FieldCodec.

#include <nlohmann/json.hpp>

#include <any>
#include <cmath>
#include <memory>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/event_list.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/object_pools.h"
#include "engine/core/scene_object.h"

namespace bt {

using json = nlohmann::json;

std::string json_type_name(const json& j);  // "a number", "a string", ...

// ---- Enumerations ---------------------------------------------------------------------
template <class E>
struct EnumNames;  // specialise with BT_ENUM_NAMES

// Use it at global scope, since it specialises a template of namespace bt by its qualified name.
// The list is built once, on first use. If two names share a number, both can be read, but the
// first is the one written.
#define BT_ENUM_NAMES(E, ...)                                                         \
  template <>                                                                         \
  struct bt::EnumNames<E> {                                                           \
    static const std::vector<std::pair<std::string, int>>& names() {                  \
      static const std::vector<std::pair<std::string, int>> n = {__VA_ARGS__};        \
      return n;                                                                       \
    }                                                                                 \
  };

// An enum without BT_ENUM_NAMES fails this test because EnumNames is then an incomplete type, and
// so it has no codec.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires { EnumNames<T>::names(); };

// Having a static_record() is the whole test; it selects the record codec below.
template <class T>
concept ReflectedRecord = requires { T::static_record(); };

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;

// ---- Codecs -----------------------------------------------------------------------------
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static std::string type_name() { return "bool"; }
  static void read(bool& out, const json& j, LoadContext& ctx) {
    // On a wrong type the fault is recorded and out keeps its earlier value. The other scalar
    // codecs do the same.
    if (!j.is_boolean()) return ctx.error("expected a bool, got " + json_type_name(j));
    out = j.get<bool>();
  }
  static json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
  static std::string type_name() { return "int"; }
  static void read(int& out, const json& j, LoadContext& ctx) {
    // Goes by how the number is written: 3 passes, while 3.0 is a floating-point number in JSON
    // terms and is refused.
    if (!j.is_number_integer()) return ctx.error("expected an int, got " + json_type_name(j));
    auto v = json_int(j);
    if (!v) return ctx.error("expected an int from -2147483648 to 2147483647, got " + json_excerpt(j));
    out = *v;
  }
  static json write(const int& v) { return v; }
};

// JSON has no infinities: they are written "Infinity" and "-Infinity".
template <>
struct FieldCodec<float> {
  static std::string type_name() { return "float"; }
  static void read(float& out, const json& j, LoadContext& ctx) {
    // Only these two exact spellings are taken; any other string falls through to the type error.
    if (j.is_string() && (j == "Infinity" || j == "-Infinity")) {
      out = (j == "Infinity" ? 1 : -1) * std::numeric_limits<float>::infinity();
      return;
    }
    if (!j.is_number()) return ctx.error("expected a number, got " + json_type_name(j));
    auto v = json_float(j);
    if (!v) return ctx.error("number beyond a float's range, got " + json_excerpt(j) + " (\"Infinity\" is written so)");
    out = *v;
  }
  static json write(const float& v) {
    // The JSON library would write an infinite number as null, which read refuses, so the sign is
    // kept in a string instead.
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
  }
};

template <>
struct FieldCodec<std::string> {
  static std::string type_name() { return "string"; }
  static void read(std::string& out, const json& j, LoadContext& ctx) {
    if (!j.is_string()) return ctx.error("expected a string, got " + json_type_name(j));
    out = j.get<std::string>();
  }
  static json write(const std::string& v) { return v; }
};

namespace detail {
bool read_floats(const json& j, LoadContext& ctx, float* out, std::size_t min_n, std::size_t max_n,
                 const char* what);
}

template <>
struct FieldCodec<Vec2> {
  static std::string type_name() { return "2D vector"; }
  static void read(Vec2& out, const json& j, LoadContext& ctx) {
    float f[2];
    if (detail::read_floats(j, ctx, f, 2, 2, "[x, y]")) out = {f[0], f[1]};
  }
  static json write(const Vec2& v) { return json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static std::string type_name() { return "3D vector"; }
  static void read(Vec3& out, const json& j, LoadContext& ctx) {
    float f[3];
    if (detail::read_floats(j, ctx, f, 3, 3, "[x, y, z]")) out = {f[0], f[1], f[2]};
  }
  static json write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Quat> {
  static std::string type_name() { return "rotation"; }
  static void read(Quat& out, const json& j, LoadContext& ctx) {
    float f[3];
    // The three numbers are x, y and z degrees in that order, although Quat::euler applies z
    // first.
    if (detail::read_floats(j, ctx, f, 3, 3, "Euler degrees [x, y, z]")) out = Quat::euler(f[0], f[1], f[2]);
  }
  // Angles come back in [0, 360), so a rotation read as [-90, 0, 0] is written as about [270, 0,
  // 0]. The rotation is the same, the text is not.
  static json write(const Quat& q) { return FieldCodec<Vec3>::write(q.euler_angles()); }
};

template <>
struct FieldCodec<Color> {
  static std::string type_name() { return "colour"; }
  static void read(Color& out, const json& j, LoadContext& ctx) {
    // Alpha is preset because a list of three leaves f[3] alone: [1, 0, 0] becomes opaque red.
    float f[4] = {1, 1, 1, 1};
    if (detail::read_floats(j, ctx, f, 3, 4, "[r, g, b] or [r, g, b, a]")) out = {f[0], f[1], f[2], f[3]};
  }
  static json write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <NamedEnum E>
struct FieldCodec<E> {
  static std::string type_name() { return "enum"; }
  static void read(E& out, const json& j, LoadContext& ctx) {
    const auto& names = EnumNames<E>::names();
    if (j.is_string()) {
      for (const auto& [n, v] : names)
        if (n == j.get<std::string>()) { out = static_cast<E>(v); return; }
      return ctx.error("'" + j.get<std::string>() + "' is not one of " + list(names));
    }
    if (j.is_number_integer()) {
      auto number = json_int(j);
      // A number beyond an int leaves `number` empty and matches nothing, so it gets the same
      // message as an unlisted one.
      for (const auto& [n, v] : names)
        if (number && v == *number) { out = static_cast<E>(v); return; }
      return ctx.error(json_excerpt(j) + " is not one of " + list(names));
    }
    ctx.error("expected a name or number, got " + json_type_name(j));
  }
  static json write(const E& e) {
    for (const auto& [n, v] : EnumNames<E>::names())
      if (v == static_cast<int>(e)) return n;
    // A value that has no name in the list is written as its plain number.
    return static_cast<int>(e);
  }
  static std::string list(const std::vector<std::pair<std::string, int>>& names) {
    std::string s;
    // Builds the choices shown in an error, for example "Off (0), On (1)".
    for (const auto& [n, v] : names) s += (s.empty() ? "" : ", ") + n + " (" + std::to_string(v) + ")";
    return s;
  }
};

// A reference to a scene object, by its path in the file's tree; null for none.
template <>
struct FieldCodec<Ref<SceneObject>> {
  static std::string type_name() { return "scene object"; }
  static void read(Ref<SceneObject>& out, const json& j, LoadContext& ctx) {
    if (j.is_null()) { out.reset(); return; }
    if (!j.is_string()) return ctx.error("expected an object path or null, got " + json_type_name(j));
    std::string path = j.get<std::string>();
    // The path may name an object that is read later in the same file, so the lookup waits. The
    // closure keeps the address of out: whatever holds the reference must not move or be freed
    // before run_deferred.
    ctx.defer([&out, path](LoadContext& c) {
      SceneObject* o = c.resolve_object ? c.resolve_object(path) : nullptr;
      if (!o) return c.error("reference '" + path + "' points nowhere");
      out = o;
    });
  }
  static json write(const Ref<SceneObject>& r) { return r ? json(r->path()) : json(nullptr); }
};

// A reference to a component of type C on the object at a path.
template <ComponentType C>
struct FieldCodec<Ref<C>> {
  static std::string type_name() { return C::static_class().name; }
  static void read(Ref<C>& out, const json& j, LoadContext& ctx) {
    if (j.is_null()) { out.reset(); return; }
    if (!j.is_string()) return ctx.error("expected an object path or null, got " + json_type_name(j));
    std::string path = j.get<std::string>();
    ctx.defer([&out, path](LoadContext& c) {
      // Without a resolver the lookup counts as failed, so a reference that is not null becomes a
      // fault.
      SceneObject* o = c.resolve_object ? c.resolve_object(path) : nullptr;
      if (!o) return c.error("reference '" + path + "' points nowhere");
      // The object may exist and still lack the component; the two cases get different messages,
      // and out is left as it was in both.
      C* comp = o->get_component<C>();
      if (!comp) return c.error("object '" + path + "' has no " + C::static_class().name);
      out = comp;
    });
  }
  static json write(const Ref<C>& r) { return r ? json(r->object().path()) : json(nullptr); }
};

template <>
struct FieldCodec<TemplateRef> {
  static std::string type_name() { return "template"; }
  static void read(TemplateRef& out, const json& j, LoadContext& ctx) {
    if (j.is_null()) { out = {}; return; }
    if (!j.is_string()) return ctx.error("expected a template name or null, got " + json_type_name(j));
    out.name = j.get<std::string>();
    // Checked at once, since a template is looked up by name and not in the tree being built.
    // Without a template_exists callback the name is taken unchecked. The name is stored even when
    // the check fails.
    if (ctx.template_exists && !ctx.template_exists(out.name))
      ctx.error("template '" + out.name + "' points nowhere");
  }
  static json write(const TemplateRef& t) { return t.empty() ? json(nullptr) : json(t.name); }
};

template <class Tag>
struct FieldCodec<Asset<Tag>> {
  static std::string type_name() { return "asset"; }
  static void read(Asset<Tag>& out, const json& j, LoadContext& ctx) {
    if (j.is_null()) { out = {}; return; }
    if (!j.is_string()) return ctx.error("expected an asset name or null, got " + json_type_name(j));
    out.name = j.get<std::string>();
    // The callback supplies the whole message, and an empty one means no complaint. The kind id
    // lets one callback serve every asset type.
    if (ctx.missing_asset)
      if (std::string why = ctx.missing_asset(asset_kind_id<Tag>(), out.name); !why.empty()) ctx.error(why);
  }
  static json write(const Asset<Tag>& a) { return a.empty() ? json(nullptr) : json(a.name); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  // Nests with the element type, so a list of lists of int reads "list of list of int".
  static std::string type_name() { return "list of " + FieldCodec<T>::type_name(); }
  static void read(std::vector<T>& out, const json& j, LoadContext& ctx) {
    if (!j.is_array()) return ctx.error("expected a list, got " + json_type_name(j));
    // Sized before reading: deferred references keep pointers into the elements.
    out.clear();
    // Replaces the old contents entirely; elements start from their default and are not merged
    // with what was there.
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Each element is read under its own index, and a bad one does not stop those after it.
      auto scope = ctx.at(i);
      FieldCodec<T>::read(out[i], j[i], ctx);
    }
  }
  static json write(const std::vector<T>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
    return a;
  }
};

namespace detail {
void read_record(void* target, const RecordInfo& info, const json& j, LoadContext& ctx);
json write_record(const void* target, const RecordInfo& info);
}  // namespace detail

template <ReflectedRecord R>
struct FieldCodec<R> {
  static std::string type_name() { return R::static_record().name; }
  // Passes the record as an untyped address, so that the walk over its fields is compiled once and
  // not for every record type.
  static void read(R& out, const json& j, LoadContext& ctx) { detail::read_record(&out, R::static_record(), j, ctx); }
  static json write(const R& r) { return detail::write_record(&r, R::static_record()); }
};

template <>
struct FieldCodec<EventList> {
  static std::string type_name() { return "event list"; }
  static void read(EventList& out, const json& j, LoadContext& ctx);
  static json write(const EventList& e);
};

// ---- Argument conversion for calls by name -------------------------------------------------
template <class A>
struct ArgumentType {
  using type = std::remove_cvref_t<A>;
};

template <class A>
std::string parameter_name() {
  using T = typename ArgumentType<A>::type;
  // These names double as keys: argument_fits compares against the same spellings, so a change
  // here must be made there too.
  if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, Vec2>) return "2D vector";
  else if constexpr (std::is_same_v<T, Vec3>) return "3D vector";
  else if constexpr (std::is_same_v<T, Ref<SceneObject>> || std::is_same_v<T, SceneObject*>) return "scene object";
  else if constexpr (std::is_pointer_v<T>) return "component";  // the class may still be registering
  else static_assert(sizeof(T) == 0, "unsupported parameter type for a call by name");
}

// Converts a call's argument to the parameter type, or returns nullopt when it does not fit.
template <class A>
std::optional<typename ArgumentType<A>::type> convert_argument(const Value& v) {
  using T = typename ArgumentType<A>::type;
  // Conversion is strict. The one widening is from int to float; a float is not cut down to an
  // int, nor a number turned into a bool.
  if constexpr (std::is_same_v<T, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
  } else if constexpr (std::is_same_v<T, int>) {
    if (auto* i = std::get_if<int>(&v)) return *i;
  } else if constexpr (std::is_same_v<T, float>) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    if (auto* p = std::get_if<Vec2>(&v)) return *p;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    if (auto* p = std::get_if<Vec3>(&v)) return *p;
  } else if constexpr (std::is_same_v<T, Ref<SceneObject>>) {
    if (auto* r = std::get_if<Ref<SceneObject>>(&v)) return *r;
    // An empty value stands for "no object" and becomes a null reference, not a failure.
    if (is_empty(v)) return Ref<SceneObject>();
  } else if constexpr (std::is_same_v<T, SceneObject*>) {
    // The raw pointer is null if the object has died since the argument was stored, because
    // Ref::get checks its life token.
    if (auto* r = std::get_if<Ref<SceneObject>>(&v)) return r->get();
    if (is_empty(v)) return static_cast<SceneObject*>(nullptr);
  } else if constexpr (std::is_pointer_v<T>) {
    using C = std::remove_pointer_t<T>;
    if (auto* r = std::get_if<Ref<SceneObject>>(&v)) {
      // A null reference passes as a null component. An object that lives but lacks the component
      // falls through to nullopt, so the call is refused.
      if (!*r) return static_cast<C*>(nullptr);
      if (C* c = (*r)->template get_component<C>()) return c;
    }
  }
  return std::nullopt;
}

// ---- Builders ------------------------------------------------------------------------------
template <class T>
class RecordBuilder {
 public:
  // Keeps only a reference, so the info must outlive the builder.
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}

  template <class F>
  RecordBuilder& field(std::string name, F T::*member) {
    // The closures capture nothing but the member pointer and get the object with each call, so
    // one FieldInfo serves every instance.
    FieldInfo f;
    f.name = std::move(name);
    f.type = &FieldCodec<F>::type_name;
    f.read = [member](void* target, const json& j, LoadContext& ctx) {
      // The cast back from void* is valid only if target was made from a pointer to this very T;
      // nothing checks it.
      FieldCodec<F>::read(static_cast<T*>(target)->*member, j, ctx);
    };
    f.write = [member](const void* target) { return FieldCodec<F>::write(static_cast<const T*>(target)->*member); };
    f.get = [member](const void* target) { return std::any(static_cast<const T*>(target)->*member); };
    f.set = [member](void* target, const std::any& value) {
      // any_cast wants the exact type: an int handed to a float field gives null, so nothing is
      // stored and false is returned.
      const F* v = std::any_cast<F>(&value);
      if (v) static_cast<T*>(target)->*member = *v;
      return v != nullptr;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field read and written through a getter and a setter:
  //   c.property("value", &Slider::value, &Slider::set_value_without_notify);
  template <class G, class R, class A>
  RecordBuilder& property(std::string name, G (T::*getter)() const, R (T::*setter)(A)) {
    using F = std::remove_cvref_t<G>;
    static_assert(std::is_convertible_v<const F&, A>, "the setter takes the getter's type");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &FieldCodec<F>::type_name;
    // read_record uses this flag to read the field after the plain ones.
    f.has_setter = true;
    f.read = [getter, setter](void* target, const json& j, LoadContext& ctx) {
      T* self = static_cast<T*>(target);
      // Starts from the current value, so that parts a record leaves out keep what they have. It
      // is shared because a deferred setter call may need it after this closure has returned.
      auto value = std::make_shared<F>((self->*getter)());
      // These two counts are compared after the read to tell whether it failed and whether it left
      // work for later.
      std::size_t errors = ctx.errors().size();
      std::size_t deferred = ctx.deferred_count();
      FieldCodec<F>::read(*value, j, ctx);
      // The object keeps its old value, as the setter has not been called.
      if (ctx.errors().size() != errors) return;
      // A value holding references is complete only once they resolve; a fault anywhere by
      // then refuses the file, so the setter is not called with half a value.
      if (ctx.deferred_count() == deferred) (self->*setter)(*value);
      else
        ctx.defer([self, setter, value, errors](LoadContext& c) {
          // This was queued after the value's own references and the queue runs in order, so they
          // are resolved by now. The count covers the whole file: a fault elsewhere since the read
          // also holds the setter back.
          if (c.errors().size() == errors) (self->*setter)(*value);
        });
    };
    f.write = [getter](const void* target) { return FieldCodec<F>::write((static_cast<const T*>(target)->*getter)()); };
    f.get = [getter](const void* target) { return std::any((static_cast<const T*>(target)->*getter)()); };
    f.set = [setter](void* target, const std::any& value) {
      // On a type mismatch the setter is not called and the result is false.
      const F* v = std::any_cast<F>(&value);
      if (v) (static_cast<T*>(target)->*setter)(*v);
      return v != nullptr;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

 protected:
  RecordInfo& info_;
};

template <class T>
class ClassBuilder : public RecordBuilder<T> {
 public:
  // The base builder fills the fields and cls_ takes methods, routines and the check; both refer
  // to the same ClassInfo.
  explicit ClassBuilder(ClassInfo& info) : RecordBuilder<T>(info), cls_(info) {}

  template <class F>
  ClassBuilder& field(std::string name, F T::*member) {
    // Repeats the base method only to return ClassBuilder, so that a chain can go on to method()
    // or check(). The same holds for property().
    RecordBuilder<T>::field(std::move(name), member);
    return *this;
  }
  template <class G, class R, class A>
  ClassBuilder& property(std::string name, G (T::*getter)() const, R (T::*setter)(A)) {
    RecordBuilder<T>::property(std::move(name), getter, setter);
    return *this;
  }

  // The class's own check of a loaded component (ClassInfo::check).
  ClassBuilder& check(void (T::*fn)(LoadContext&) const) {
    // The downcast is unchecked, so the closure may only be given a component that is a T.
    cls_.check = [fn](const Component& c, LoadContext& ctx) { (static_cast<const T&>(c).*fn)(ctx); };
    return *this;
  }

  // A method (returning anything but Routine) or a routine (returning Routine), with at most
  // one parameter.
  template <class R, class... A>
  ClassBuilder& method(std::string name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "calls by name carry at most one argument");
    // The return type alone decides which table the entry goes to. Spelling out A... keeps
    // references and const in the parameter type.
    if constexpr (std::is_same_v<R, Routine>) add_routine<A...>(std::move(name), fn);
    else add_method<R, A...>(std::move(name), fn);
    return *this;
  }

 private:
  template <class R, class... A>
  void add_method(std::string name, R (T::*fn)(A...)) {
    MethodInfo m;
    m.name = name;
    m.member = fn;
    // With exactly one parameter the fold yields its name; without one, the field keeps its
    // default.
    if constexpr (sizeof...(A) == 1) m.parameter = (parameter_name<A>(), ...);
    m.call = [fn, name](Component& c, const Value& arg, bool lenient) -> CallResult {
      T& self = static_cast<T&>(c);
      if constexpr (sizeof...(A) == 0) {
        // Lenient only lets a method without a parameter ignore a surplus argument. It does not
        // loosen the type check in the other branch.
        if (!lenient && !is_empty(arg))
          return CallResult::failure(name + " takes no argument, got " + describe(arg));
        (self.*fn)();
        return CallResult::success();
      } else {
        using P = std::tuple_element_t<0, std::tuple<A...>>;
        // The argument is converted before the call, so on a mismatch the method does not run at
        // all. Any value the method returns is discarded.
        auto converted = convert_argument<P>(arg);
        if (!converted)
          return CallResult::failure(name + " takes " + parameter_name<P>() + ", got " + describe(arg));
        (self.*fn)(*converted);
        return CallResult::success();
      }
    };
    cls_.methods.push_back(std::move(m));
  }

  template <class... A>
  void add_routine(std::string name, Routine (T::*fn)(A...)) {
    RoutineInfo r;
    r.name = name;
    r.member = fn;
    if constexpr (sizeof...(A) == 1) r.parameter = (parameter_name<A>(), ...);
    // The result holds either the routine or a message saying why it could not be made; callers
    // must check which.
    r.create = [fn, name](Component& c, const Value& arg) -> std::variant<Routine, std::string> {
      T& self = static_cast<T&>(c);
      // An argument given to a routine without a parameter is ignored, unlike in add_method, which
      // refuses it unless lenient.
      if constexpr (sizeof...(A) == 0) {
        return (self.*fn)();
      } else {
        using P = std::tuple_element_t<0, std::tuple<A...>>;
        auto converted = convert_argument<P>(arg);
        if (!converted) return name + " takes " + parameter_name<P>() + ", got " + describe(arg);
        return (self.*fn)(*converted);
      }
    };
    cls_.routines.push_back(std::move(r));
  }

  ClassInfo& cls_;
};

namespace detail {
// A hook counts as overridden when naming it through T finds another declaration than
// Component's own (public) one; one T cannot reach is private to T or a base, so overridden.
#define BT_DETAIL_OVERRIDES(hook, bit)                                               \
  if constexpr (!requires { &T::hook; }) hooks |= bit;                               \
  else if (!std::is_same_v<decltype(&T::hook), void (Component::*)()>) hooks |= bit;

template <class T>
unsigned frame_hooks_of() {
  // Works at compile time from the type of the member pointer. If T declares only update,
  // &T::update is a pointer to a member of T, while the others still belong to Component, so the
  // result is kUpdateHook. An override in a class between T and Component counts too.
  unsigned hooks = 0;
  BT_DETAIL_OVERRIDES(fixed_update, kFixedUpdateHook)
  BT_DETAIL_OVERRIDES(update, kUpdateHook)
  BT_DETAIL_OVERRIDES(late_update, kLateUpdateHook)
  BT_DETAIL_OVERRIDES(on_gui, kGuiHook)
  return hooks;
}

// The same for the contact hooks, each with its own signature.
#define BT_DETAIL_OVERRIDES_WITH(hook, signature, bit)                              \
  if constexpr (!requires { &T::hook; }) hooks |= bit;                              \
  else if (!std::is_same_v<decltype(&T::hook), signature>) hooks |= bit;

template <class T>
unsigned contact_hooks_of() {
  // The signatures must match Component's declarations exactly. If one is changed there and not
  // here, the types differ and the bit is set for every class.
  unsigned hooks = 0;
  BT_DETAIL_OVERRIDES_WITH(on_trigger_enter, void (Component::*)(Collider&), kTriggerEnterHook)
  BT_DETAIL_OVERRIDES_WITH(on_trigger_stay, void (Component::*)(Collider&), kTriggerStayHook)
  BT_DETAIL_OVERRIDES_WITH(on_trigger_exit, void (Component::*)(Collider&), kTriggerExitHook)
  BT_DETAIL_OVERRIDES_WITH(on_collision_enter, void (Component::*)(const Collision&), kCollisionEnterHook)
  BT_DETAIL_OVERRIDES_WITH(on_collision_exit, void (Component::*)(const Collision&), kCollisionExitHook)
  return hooks;
}
#undef BT_DETAIL_OVERRIDES_WITH
#undef BT_DETAIL_OVERRIDES

template <class T>
const ClassInfo& register_class(const char* name, ClassRegistry& registry = ClassRegistry::instance()) {
  auto* info = new ClassInfo();  // lives for the whole run, like the class itself
  info->name = name;
  info->cpp_name = cpp_type_name(typeid(T));
  info->type = &typeid(T);
  info->frame_hooks = frame_hooks_of<T>();
  info->contact_hooks = contact_hooks_of<T>();
  // A class directly below Component gets no base entry. For others the base's info is fetched
  // here, before this class's own fields are added.
  if constexpr (!std::is_same_v<typename T::bt_base_type, Component>) {
    info->base_class = &T::bt_base_type::static_class();
    info->base = info->base_class;
  }
  // An abstract class can be registered for its fields and methods, but it gets no create function
  // since it cannot be instantiated.
  if constexpr (!std::is_abstract_v<T>) {
    static_assert(alignof(T) <= SlabPool::kHeader, "a pooled component cannot be over-aligned");
    info->create = [](ObjectPools* pools) {
      // Without pools the component comes from the plain operator new. The caller owns the result
      // in both cases.
      if (!pools) return std::unique_ptr<Component>(new T());
      // Keyed by the concrete class, so every block in that pool has the size of T.
      return std::unique_ptr<Component>(new (pools->of_type(typeid(T), sizeof(T))) T());
    };
  }
  ClassBuilder<T> builder(*info);
  // Runs before registry.add, so the table is already filled when the registry receives it.
  T::reflect(builder);
  registry.add(*info);
  return *info;
}

template <class T>
const RecordInfo& register_record(const char* name) {
  // Never freed, so the reference returned stays valid for the rest of the run. Unlike a class, a
  // record goes into no registry and is reached through its static_record().
  auto* info = new RecordInfo();
  info->name = name;
  RecordBuilder<T> builder(*info);
  T::reflect(builder);
  return *info;
}
}  // namespace detail

}  // namespace bt
