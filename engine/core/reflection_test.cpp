// Properties bound with setters, typed access to a peer's fields by name, and vector
// arguments in event entries and named messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// Drives a component through its registered names instead of its C++ members. Gauge's two setters
// append to a log, so the tests can tell how often and in what order they ran, not just which
// value resulted. JSON text is read through a LoadContext, deferred work is run, and only then are
// the collected errors compared. The event tests take the same route into an EventList, and one
// then invokes the entries and checks the effect on the object and the gauge.
class Gauge : public Component {
  BT_COMPONENT(Gauge, Component)
 public:
  float limit = 10;
  bool hasCutscene = false;
  Ref<SceneObject> needle;
  std::vector<std::string> log;

  float level() const { return level_; }
  void set_level(float v) {
    // Clamps from above only: with limit 20, 50 is stored as 20, while a negative value passes
    // unchanged. Lowering limit later leaves level_ as it is until the next set.
    level_ = std::min(v, limit);
    // Logs the stored value, not the requested one, and the cast drops any fraction, so 2.7
    // appears as "set 2".
    log.push_back("set " + std::to_string(static_cast<int>(level_)));
  }
  Ref<SceneObject> pointer() const { return pointer_; }
  void set_pointer(Ref<SceneObject> o) {
    pointer_ = o;
    log.push_back(o ? "pointer " + o->name() : "pointer none");
  }
  void MoveTo(Vec3 p) { transform().set_position(p); }
  void Aim(Vec2 d) { aim = d; }
  Vec2 aim;

 private:
  float level_ = 0;
  Ref<SceneObject> pointer_;
};
BT_REGISTER_COMPONENT(Gauge)
void Gauge::reflect(ClassBuilder<Gauge>& c) {
  // These strings are the keys the JSON and the by-name calls below must match. A field is bound
  // to the member itself, while a property names a getter and a setter, so only properties leave
  // log entries.
  c.field("limit", &Gauge::limit)
      .field("hasCutscene", &Gauge::hasCutscene)
      .field("needle", &Gauge::needle)
      .property("level", &Gauge::level, &Gauge::set_level)
      .property("pointer", &Gauge::pointer, &Gauge::set_pointer)
      .method("MoveTo", &Gauge::MoveTo)
      .method("Aim", &Gauge::Aim);
}

class ReflectionTest : public ::testing::Test {
 protected:
  // Reads `fields` into the gauge as a scene file would, references resolved by name.
  std::vector<std::string> load(const char* fields) {
    LoadContext ctx("scene.json");
    ctx.resolve_object = [&](std::string_view path) { return world.find(path); };
    detail::read_record(&gauge, Gauge::static_class(), json::parse(fields), ctx);
    // Runs before the errors are returned, so that faults found in deferred work are included.
    ctx.run_deferred();
    return ctx.errors();
  }
  // Declaration order matters: obj is created in world and gauge is added to obj, and members are
  // initialized from top to bottom.
  World world;
  SceneObject& obj = world.create_object("Gauge");
  Gauge& gauge = obj.add_component<Gauge>();
};

TEST_F(ReflectionTest, ContentAndCodeGoThroughTheSameSetter) {
  world.create_object("Needle");
  // "level" sorts before "limit": the setter still sees the file's limit.
  ASSERT_EQ(load(R"({"level": 50, "limit": 20, "pointer": "Needle"})"), std::vector<std::string>{});
  // min(50, 20) gives 20; with the default limit of 10 still in place the result would have been
  // 10.
  EXPECT_EQ(gauge.level(), 20);
  EXPECT_EQ(gauge.log, (std::vector<std::string>{"set 20", "pointer Needle"})) << "once each, references resolved";

  // True means the value was accepted, not stored unchanged: 70 is clamped to 20. This call logs
  // another entry, so the log comparison has to come first.
  EXPECT_TRUE(gauge.set_field("level", 70.0f));
  EXPECT_EQ(gauge.level(), 20) << "code by name is checked like content";
  EXPECT_EQ(detail::write_record(&gauge, Gauge::static_class())["level"], 20);
}

TEST_F(ReflectionTest, AFaultyPropertyValueNeverReachesTheSetter) {
  auto errors = load(R"({"level": "high", "pointer": "Nowhere"})");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "scene.json: /level: expected a number, got a string");
  EXPECT_EQ(errors[1], "scene.json: /pointer: reference 'Nowhere' points nowhere");
  // Both setters log on every call, even for an empty reference, so an empty log proves that
  // neither ran.
  EXPECT_EQ(gauge.log, std::vector<std::string>{});
}

TEST_F(ReflectionTest, APeersFieldByNameIsTyped) {
  gauge.hasCutscene = true;
  gauge.needle = &obj;
  const Component& peer = gauge;
  EXPECT_EQ(peer.field<bool>("hasCutscene"), true);
  EXPECT_EQ(peer.field<float>("limit"), 10.0f);
  EXPECT_EQ(peer.field<Ref<SceneObject>>("needle")->get(), &obj);
  EXPECT_EQ(peer.field<int>("limit"), std::nullopt) << "another type is no answer, not a conversion";
  EXPECT_EQ(peer.field<bool>("missing"), std::nullopt);
  // The literal's type decides: 3 is an int and is refused, 3.0f matches the float member.
  EXPECT_FALSE(gauge.set_field("limit", 3)) << "an int is not the float field";
  EXPECT_TRUE(gauge.set_field("limit", 3.0f));
  EXPECT_EQ(gauge.limit, 3);
}

TEST_F(ReflectionTest, EventEntriesAndMessagesCarryVectors) {
  EventList list;
  LoadContext ctx("scene.json");
  ctx.resolve_object = [&](std::string_view path) { return world.find(path); };
  FieldCodec<EventList>::read(list, json::parse(R"([
      {"target": "Gauge", "component": "Gauge", "method": "MoveTo", "argument": [1, 2, 3]},
      {"target": "Gauge", "component": "Gauge", "method": "Aim", "argument": [0.5, -1]}])"),
                              ctx);
  ctx.run_deferred();
  // The streamed message is evaluated only on failure, so front() is not called on the empty list
  // of a good load.
  ASSERT_TRUE(ctx.ok()) << ctx.errors().front();
  list.invoke();
  EXPECT_EQ(obj.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(gauge.aim, Vec2(0.5f, -1));
  EXPECT_EQ(FieldCodec<EventList>::write(list)[0]["argument"], json::parse("[1.0, 2.0, 3.0]"));

  obj.send_message("MoveTo", Vec3(4, 5, 6));
  EXPECT_EQ(obj.transform().position(), Vec3(4, 5, 6));
  EXPECT_EQ(gauge.call("Aim", Vec3(1, 1, 1)).error, "Aim takes 2D vector, got 3D vector (1, 1, 1)");
}

TEST_F(ReflectionTest, VectorArgumentFaultsAreOneLineEach) {
  struct Case {
    const char* entry;
    const char* expected;
  } cases[] = {
      {R"({"target": "Gauge", "component": "Gauge", "method": "MoveTo", "argument": [1, 2]})",
       "scene.json: /0: MoveTo takes 3D vector, got 2D vector (1, 2)"},
      {R"({"target": "Gauge", "component": "Gauge", "method": "MoveTo", "argument": [1, "x", 3]})",
       "scene.json: /0/argument/1: expected a number, got a string"},
      {R"({"target": "Gauge", "component": "Gauge", "method": "Aim", "argument": [1, 2, 3, 4]})",
       "scene.json: /0/argument: expected a bool, number, string, [x, y], [x, y, z], {\"object\": path} or null, got a "
       "list"},
      {R"({"target": "Gauge", "component": "Gauge", "method": "Aim", "argument": 2})",
       "scene.json: /0: Aim takes 2D vector, got int 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EventList list;
    LoadContext ctx("scene.json");
    ctx.resolve_object = [&](std::string_view path) { return world.find(path); };
    // Wrapping the entry in a one-element array is why each expected path starts with /0. List and
    // context are new for each case, so errors do not add up.
    FieldCodec<EventList>::read(list, json::array({json::parse(c.entry)}), ctx);
    ctx.run_deferred();
    // Guards the [0] below; a failure here ends the whole test, skipping the remaining cases.
    ASSERT_EQ(ctx.errors().size(), 1u);
    EXPECT_EQ(ctx.errors()[0], c.expected);
  }
}

}  // namespace
}  // namespace bt
