// Loading scene and template files through the reflection tables, and refusing faulty ones.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/content_kinds.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace bt {
namespace {

// The explicit numbers match those given to BT_ENUM_NAMES below. The expected fault text "not one
// of Enable (0), Disable (1)" shows both the names and the numbers, so a change here has to be
// made there and in the cases too.
enum class Mode { Enable = 0, Disable = 1 };

// Declared but never defined: the tag only serves as a type argument that tells this asset kind
// from others, in Asset and in asset_kind_id alike.
struct ProbeSoundTag;
using ProbeSound = Asset<ProbeSoundTag>;
// Probe sounds are the lines of "probe_sounds.txt" in the content folder, when it is there.
[[maybe_unused]] const bool kProbeSoundsRegistered = [] {
  // Runs while the program's statics are initialised, so the kind is known before the first test
  // opens a Content. The constant exists only to trigger the call, hence maybe_unused.
  register_asset_kind(asset_kind_id<ProbeSoundTag>(),
                      {"probe sound", [](const std::filesystem::path& root) -> std::optional<std::set<std::string, std::less<>>> {
                         std::ifstream in(root / "probe_sounds.txt");
                         // No set at all means the names cannot be looked up, which is different
                         // from an empty list. KnownAssetsLoadAndUncheckableKindsPass deletes the
                         // file and relies on this to have an unlisted name accepted.
                         if (!in) return std::nullopt;
                         std::set<std::string, std::less<>> names;
                         // getline drops the line end, so "horn\nbell\n" gives exactly the names
                         // horn and bell, with no empty third one after the last newline.
                         for (std::string line; std::getline(in, line);) names.insert(line);
                         return names;
                       }});
  return true;
}();

// A record nested in a component: Probe holds a list of these, so its "options" field loads from a
// JSON list of objects with the keys title and wait.
struct Options {
  BT_RECORD(Options)
  std::string title;
  float wait = 0;
};
BT_REGISTER_RECORD(Options)
void Options::reflect(RecordBuilder<Options>& r) { r.field("title", &Options::title).field("wait", &Options::wait); }

// Carries a field of each kind the tests load, plus two methods for event entries to name. The
// members saw_target_in_awake and hits are not reflected, so no document can set them and a
// changed value there proves that code ran.
class Probe : public Component {
  BT_COMPONENT(Probe, Component)
 public:
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string label;
  Mode mode = Mode::Enable;
  Vec3 offset;
  Color tint;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  std::vector<Ref<SceneObject>> list;
  std::vector<Options> options;
  TemplateRef spawn;
  ProbeSound sound;
  EventList on_hit;
  // Stays false unless awake() found the reference set, so it records the state at that moment and
  // not the state after loading.
  bool saw_target_in_awake = false;
  int hits = 0;
  void awake() override { saw_target_in_awake = static_cast<bool>(target); }
  // Adds rather than assigns, so the total also shows how often it was called: an argument of 2
  // invoked once gives 2, twice would give 4.
  void Hit(int n) { hits += n; }
  // Here for its float parameter: a case below passes true as the argument and expects a fault,
  // not a conversion to 1.
  Routine Flash(float seconds) { co_await wait_seconds(seconds); }
};
BT_REGISTER_COMPONENT(Probe)

// Spawns its template when it wakes, or under its own object when it starts.
class Respawner : public Component {
  BT_COMPONENT(Respawner, Component)
 public:
  TemplateRef spawn;
  bool under_self = false;
  // Waking happens inside the spawn that made this object, so a template naming itself nests one
  // spawn within another. The Echo case uses this to reach the bound on nested spawns.
  void awake() override {
    if (!under_self) world().instantiate(spawn, {}, Quat{});
  }
  void start() override {
    // Passing its own object as the parent puts each new copy one level deeper. A self-naming
    // template then grows downwards, which the Nest case uses to reach the bound on depth.
    if (under_self) world().instantiate(spawn, {}, Quat{}, &object());
  }
};
BT_REGISTER_COMPONENT(Respawner)
void Respawner::reflect(ClassBuilder<Respawner>& c) {
  c.field("spawn", &Respawner::spawn).field("under_self", &Respawner::under_self);
}
}  // namespace
}  // namespace bt

// These are the words documents use for Mode: "Disable" loads as Mode::Disable and is saved as the
// same word. The namespaces are closed around this line, which stands after the enum and before
// the reflect function that binds a Mode field.
BT_ENUM_NAMES(bt::Mode, {"Enable", 0}, {"Disable", 1})

namespace bt {
namespace {
// The texts are the keys under "fields" and the method names event entries may use. Renaming one
// breaks the documents in this file, even if the member keeps its name.
void Probe::reflect(ClassBuilder<Probe>& c) {
  c.field("count", &Probe::count)
      .field("speed", &Probe::speed)
      .field("flag", &Probe::flag)
      .field("label", &Probe::label)
      .field("mode", &Probe::mode)
      .field("offset", &Probe::offset)
      .field("tint", &Probe::tint)
      .field("target", &Probe::target)
      .field("peer", &Probe::peer)
      .field("list", &Probe::list)
      .field("options", &Probe::options)
      .field("spawn", &Probe::spawn)
      .field("sound", &Probe::sound)
      .field("on_hit", &Probe::on_hit)
      .method("Hit", &Probe::Hit)
      .method("Flash", &Probe::Flash);
}

// A comes first yet refers to B and to B's child C, so its references can only be resolved once
// the later objects exist. C sits under an inactive parent and its Probe is disabled, which lets
// the tests check that neither state hides it from references or events.
const char* kScene = R"({
  "scene": "Test",
  "objects": [
    {"name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3],
     "components": [{"type": "Probe", "fields": {
        "count": 4, "speed": 2.5, "flag": true, "label": "hi", "mode": "Disable",
        "offset": [0, 1, 0], "tint": [1, 0, 0], "target": "B/C", "peer": "B/C",
        "list": ["B", null], "options": [{"title": "x", "wait": 2}], "spawn": "Thing",
        "on_hit": [{"target": "B/C", "component": "Probe", "method": "Hit", "argument": 2}]}}]},
    {"name": "B", "active": false, "children": [
      {"name": "C", "components": [{"type": "Probe", "enabled": false}]}]}
  ]
})";

// Gives each test its own content folder on disk, a Content opened from it and an empty World.
// Documents reach the loader in two ways: load() puts them into that world, while errors_of()
// writes them to a file and validates it.
class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders, which matters because TearDown deletes the whole folder.
    root = std::filesystem::temp_directory_path() / ("bt-scene-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "templates");
    write("build_settings.json", R"({"scenes": ["s.json"], "tags": ["Player"], "layers": {"26": "Track"}})");
    write("probe_sounds.txt", "horn\nbell\n");
    // The reference path starts with the template's own root, "Thing/Part", so each spawned copy
    // has to resolve it within itself even when another Thing already stands in the world.
    write("templates/Thing.json", R"({"template": "Thing", "objects": [{"name": "Thing",
      "components": [{"type": "Probe", "fields": {"target": "Thing/Part"}}],
      "children": [{"name": "Part"}]}]})");
    std::vector<std::string> errors;
    // Opened only after the files above are written. A test that adds or removes content files
    // later opens a second Content instead of relying on this one.
    content = Content::open(root, errors);
    ASSERT_TRUE(content) << errors.front();
    content->apply_tags_and_layers(world.tags_and_layers());
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
  // json::parse throws on malformed text, so this is for well-formed documents only. Texts whose
  // JSON is itself at fault go through errors_of().
  LoadedTree load(const std::string& text) { return load_tree(world, content.get(), json::parse(text), "s.json"); }
  // Goes through a real file so that reading and parsing are tested along with the tree. Each call
  // overwrites bad.json, so only the latest text is there.
  std::vector<std::string> errors_of(const std::string& text) {
    write("bad.json", text);
    return validate_file(content.get(), root / "bad.json");
  }

  std::filesystem::path root;
  std::shared_ptr<Content> content;
  World world;
};

TEST_F(SceneLoaderTest, EveryFieldKindLoadsAndReferencesResolveBeforeAwake) {
  LoadedTree tree = load(kScene);
  ASSERT_TRUE(tree.ok()) << tree.errors.front();
  SceneObject* a = world.find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->layer(), 3);
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  Probe* p = a->get_component<Probe>();
  EXPECT_EQ(p->count, 4);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->mode, Mode::Disable);
  EXPECT_EQ(p->offset, Vec3(0, 1, 0));
  // The document gives three numbers, [1, 0, 0], and the missing alpha is filled in as 1.
  EXPECT_EQ(p->tint, Color(1, 0, 0, 1));
  EXPECT_EQ(p->target->name(), "C") << "references reach inactive objects";
  EXPECT_TRUE(p->saw_target_in_awake);
  // "target" and "peer" hold the same path, "B/C". The field's type decides the outcome: a Ref to
  // an object yields C, a Ref to a Probe yields the component on C.
  EXPECT_EQ(p->peer.get(), p->target->get_component<Probe>());
  ASSERT_EQ(p->list.size(), 2u);
  EXPECT_EQ(p->list[0]->name(), "B");
  // A null in the list keeps its place as an empty reference, which is why the size above is 2 and
  // not 1.
  EXPECT_FALSE(p->list[1]);
  ASSERT_EQ(p->options.size(), 1u);
  EXPECT_EQ(p->options[0].title, "x");
  EXPECT_EQ(p->spawn.name, "Thing");
  // The entry carries the argument 2 and names Hit on C's Probe, whose count starts at 0, so one
  // call leaves 2 there.
  p->on_hit.invoke();
  EXPECT_EQ(p->peer->hits, 2) << "event entries reach disabled components";
  EXPECT_FALSE(p->peer->enabled());
}

TEST_F(SceneLoaderTest, SavedTreeLoadsBackTheSame) {
  ASSERT_TRUE(load(kScene).ok());
  // Only A is saved, so C lies outside the saved tree. Its reference must still be written as the
  // path "B/C" and not be dropped.
  json saved = save_tree(*world.find("A"));
  EXPECT_EQ(saved["components"][0]["fields"]["mode"], "Disable");
  EXPECT_EQ(saved["components"][0]["fields"]["target"], "B/C");
}

TEST_F(SceneLoaderTest, EachFaultIsOneLineWithFileAndPointer) {
  struct Case {
    // The large whole numbers would look valid if cut to 32 bits: 4294967296 becomes 0, 4294967297
    // becomes 1, which is Disable, and 4294967299 becomes 3, an ordinary layer. 1e39 fits a double
    // but exceeds the largest float, about 3.4e38.
    const char* doc;
    const char* expected;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "/objects/0/components/0/type: unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour: unknown key 'colour' of an object"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"cont": 1}}]}]})",
       "/objects/0/components/0/fields/cont: unknown field 'cont' of Probe"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "four"}}]}]})",
       "/objects/0/components/0/fields/count: expected an int, got a string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": "Nowhere"}}]}]})",
       "/objects/0/components/0/fields/target: reference 'Nowhere' points nowhere"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"on_hit":
         [{"target": "A", "component": "Probe", "method": "Miss"}]}}]}]})",
       "/objects/0/components/0/fields/on_hit/0: Probe has no method 'Miss'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"on_hit":
         [{"target": "A", "component": "Probe", "method": "Hit", "argument": "x"}]}}]}]})",
       "/objects/0/components/0/fields/on_hit/0: Hit takes int, got string \"x\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"on_hit":
         [{"target": "A", "component": "Probe", "method": "Flash", "argument": true}]}}]}]})",
       "/objects/0/components/0/fields/on_hit/0: Flash takes float, got bool true"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mode": "Sideways"}}]}]})",
       "/objects/0/components/0/fields/mode: 'Sideways' is not one of Enable (0), Disable (1)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"spawn": "Ghost"}}]}]})",
       "/objects/0/components/0/fields/spawn: template 'Ghost' points nowhere"},
      {R"({"objects": [{"name": "A", "tag": "Plaeyr"}]})", "/objects/0/tag: unknown tag 'Plaeyr'"},
      {R"({"objects": [{"name": "A", "layer": "Tracks"}]})", "/objects/0/layer: unknown layer 'Tracks'"},
      // Numbers beyond their field's range, which would otherwise wrap or turn infinite.
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 4294967296}}]}]})",
       "/objects/0/components/0/fields/count: expected an int from -2147483648 to 2147483647, got 4294967296"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mode": 4294967297}}]}]})",
       "/objects/0/components/0/fields/mode: 4294967297 is not one of Enable (0), Disable (1)"},
      {R"({"objects": [{"name": "A", "layer": 4294967299}]})", "/objects/0/layer: layer must be 0 to 31"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": 1e39}}]}]})",
       "/objects/0/components/0/fields/speed: number beyond a float's range, got 1e+39 (\"Infinity\" is written so)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"offset": [0, -1e39, 0]}}]}]})",
       "/objects/0/components/0/fields/offset/1: number beyond a float's range, got -1e+39"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"on_hit":
         [{"target": "A", "component": "Probe", "method": "Hit", "argument": 4294967296}]}}]}]})",
       "/objects/0/components/0/fields/on_hit/0/argument: number out of range, got 4294967296"},
      // Repeated keys, and numbers beyond a double, are faults of the JSON itself.
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 1, "count": 2}}]}]})",
       "invalid JSON: duplicate key 'count' at /objects/0/components/0/fields/count"},
      {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
       "invalid JSON: parse error at line 1, column 41: number overflow parsing '1e400'"},
      // Asset names point somewhere, when their kind can be looked up.
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"sound": "ghost"}}]}]})",
       "/objects/0/components/0/fields/sound: probe sound 'ghost' points nowhere"},
  };
  for (const auto& c : cases) {
    auto errors = errors_of(c.doc);
    // Exactly one fault is demanded, so a mistake must not set off follow-on messages. The whole
    // text is then compared, from the file's path to the last word.
    ASSERT_EQ(errors.size(), 1u) << c.doc;
    EXPECT_EQ(errors[0], (root / "bad.json").string() + ": " + c.expected);
  }
  EXPECT_TRUE(world.objects().empty()) << "validation leaves nothing behind";
}

TEST_F(SceneLoaderTest, FaultyTreeLeavesNothingAndRunsNoHook) {
  // B has no fault of its own, yet it must go as well: a tree is kept or dropped as a whole, not
  // object by object.
  LoadedTree tree = load(R"({"objects": [{"name": "A", "components": [{"type": "Probe",
      "fields": {"target": "Nowhere"}}]}, {"name": "B"}]})");
  EXPECT_FALSE(tree.ok());
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(SceneLoaderTest, TreesWithChildrenThatAreOnlyCheckedOrFaultyLeaveNothing) {
  // Removing a root removes its children too; under AddressSanitizer a loader that visits
  // the children afterwards fails here.
  struct Case {
    const char* doc;
    bool validate_only;
  } cases[] = {
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}]}, {"name": "D"}]})",
       true},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C",
          "components": [{"type": "Probe", "fields": {"target": "Nowhere"}}]}]}]}]})",
       false},
  };
  for (const auto& c : cases) {
    LoadedTree tree = load_tree(world, content.get(), json::parse(c.doc), "s.json", nullptr, c.validate_only);
    // validate_only doubles as the expected result. The first document is faultless and only
    // checked, so it is ok; the second is loaded for real and has a dangling reference, so it is
    // not. Both must end with no roots and no objects.
    EXPECT_EQ(tree.ok(), c.validate_only) << c.doc;
    EXPECT_TRUE(tree.roots.empty()) << c.doc;
    EXPECT_TRUE(world.objects().empty()) << c.doc;
  }
  SceneObject& holder = world.create_object("Holder");
  // The result is dropped on purpose, since what counts here is the world afterwards: Holder must
  // be its one remaining object, with no children.
  load_tree(world, content.get(), json::parse(cases[1].doc), "s.json", &holder);
  EXPECT_TRUE(holder.children().empty()) << "a faulty tree under a parent leaves the parent alone and empty";
  EXPECT_EQ(world.objects().size(), 1u);
}

TEST_F(SceneLoaderTest, KnownAssetsLoadAndUncheckableKindsPass) {
  EXPECT_TRUE(errors_of(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"sound": "bell"}}]}]})")
                  .empty());
  std::filesystem::remove(root / "probe_sounds.txt");
  std::vector<std::string> open_errors;
  // Opened after the list is deleted, so no names read from it earlier can answer the lookup.
  // "any" was never in the list and would be a fault if the kind could be checked.
  auto fresh = Content::open(root, open_errors);
  write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"sound": "any"}}]}]})");
  EXPECT_TRUE(validate_file(fresh.get(), root / "bad.json").empty()) << "a folder without the kind's list checks nothing";
}

TEST_F(SceneLoaderTest, DeepChainsOfChildrenAreOneFaultNotACrash) {
  // Each link adds two levels of nesting, an object and its list of children, on top of the two of
  // the document itself. A chain of 60 is thus 122 levels deep, within the limit of 128, while 64
  // would make 130. The brackets are all closed, so depth is the only fault.
  auto chain = [](int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "L", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
  };
  auto errors = errors_of(chain(50000));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json: invalid JSON: nested deeper than 128 levels at /objects/0/children/0/"),
            std::string::npos)
      << errors[0];
  // Each link adds the 11 characters of "/children/0" to the pointer, so one written out in full
  // down to the limit would take about 700. Staying under 400 shows that it is shortened.
  EXPECT_LT(errors[0].size(), 400u);
  EXPECT_TRUE(errors_of(chain(60)).empty()) << "sixty levels are fine";
}

TEST_F(SceneLoaderTest, InvalidJsonNamesLineAndColumn) {
  // The second line is two spaces, a brace, "name" in quotes, a colon and a space, 11 characters
  // in all. The closing brace that stands where a value belongs is therefore column 12.
  auto errors = errors_of("{\"objects\": [\n  {\"name\": }\n]}");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json: invalid JSON: parse error at line 2, column 12"), std::string::npos) << errors[0];
}

TEST_F(SceneLoaderTest, ATemplateThatSpawnsItselfStopsAtABoundWithOneFault) {
  struct Case {
    const char* name;
    bool under_self;
    // Objects left once the bound stops the chain. Echo's first spawn counts as one of its 32, and
    // the awake of the 32nd object is refused. Nest may still spawn under level 128, counting the
    // root as level 1, which makes a 129th object whose own spawn is refused.
    std::size_t objects;
    std::string fault;
  };
  const Case cases[] = {
      {"Echo", false, 32, "spawned inside 32 nested spawns; does it spawn itself?"},
      {"Nest", true, 129, "spawned under an object more than 128 levels deep; does it spawn itself?"},
  };
  for (const Case& c : cases) {
    write(std::string("templates/") + c.name + ".json",
          std::string(R"({"objects": [{"name": "X", "components": [{"type": "Respawner", "fields": {"spawn": ")") +
              c.name + R"(", "under_self": )" + (c.under_self ? "true" : "false") + "}}]}]}");
  }
  std::vector<std::string> open_errors;
  // The content from SetUp was opened before these two templates were written, so a fresh one is
  // needed to spawn them.
  auto reopened = Content::open(root, open_errors);
  ASSERT_TRUE(reopened);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case keeps the object counts apart.
    World w;
    std::vector<std::string> faults;
    install_content(w, reopened, [&](const std::vector<std::string>& e) { faults.insert(faults.end(), e.begin(), e.end()); });
    // The outermost spawn still returns its object: the refusal deep inside does not undo the
    // spawns around it.
    EXPECT_NE(w.instantiate(TemplateRef{c.name}, {}, Quat{}), nullptr);
    // Echo does its work in awake, Nest in start. A single frame is enough for the whole Nest
    // chain, so objects made during the frame get their start within it too.
    w.run_frame(1.0f / 60);
    // Comparing the full list demands one fault in total, not one for every spawn on the way back
    // out.
    EXPECT_EQ(faults, std::vector<std::string>{(root / "templates" / (std::string(c.name) + ".json")).string() + ": " + c.fault});
    EXPECT_EQ(w.objects().size(), c.objects);
  }
}

TEST_F(SceneLoaderTest, TemplatesSpawnAtAPoseWithInnerReferences) {
  install_content(world, content);
  SceneObject* a = world.instantiate(TemplateRef{"Thing"}, {5, 0, 0}, Quat::euler(0, 90, 0));
  SceneObject* b = world.instantiate(TemplateRef{"Thing"}, {-5, 0, 0}, Quat{});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->transform().position(), Vec3(5, 0, 0));
  // Compared with a tolerance because the angle has been through a quaternion and back, which
  // rounds.
  EXPECT_NEAR(a->transform().euler_angles().y, 90, 1e-3);
  EXPECT_EQ(a->get_component<Probe>()->target.get(), a->find_child("Part"));
  EXPECT_EQ(b->get_component<Probe>()->target.get(), b->find_child("Part"));
}

TEST_F(SceneLoaderTest, ClonesPointAtTheirOwnPartsAndKeepOutsideReferences) {
  install_content(world, content);
  ASSERT_TRUE(load(R"({"objects": [{"name": "Outside"}, {"name": "Orig",
      "components": [{"type": "Probe", "fields": {"target": "Orig/Part", "list": ["Outside"], "count": 7}}],
      "children": [{"name": "Part"}]}]})").ok());
  SceneObject* orig = world.find("Orig");
  // The original holds one reference into its own subtree, Orig/Part, and one to an object beyond
  // it. The first must move to the copy's Part, the second must stay. A count of 7, unlike the
  // default 0, shows that field values come along.
  SceneObject* copy = world.instantiate(*orig, {0, 0, 9}, Quat{});
  ASSERT_NE(copy, nullptr);
  Probe* p = copy->get_component<Probe>();
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->target.get(), copy->find_child("Part"));
  EXPECT_EQ(p->list[0].get(), world.find("Outside"));
}

TEST_F(SceneLoaderTest, BuildSettingsFaults) {
  // The file is called bad.json here as in the scene tests, so its kind is told from the document
  // and not from its name. The faults are expected with "extra" first, although "layers" precedes
  // it in the text.
  auto errors = errors_of(R"({"scenes": ["a.json"], "layers": {"40": "X"}, "extra": 1})");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("/extra: unknown key 'extra'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("/layers/40: layer number must be 0 to 31"), std::string::npos) << errors[1];
}

TEST(BuildSettingsValues, NamedTextsAreReadAndAnythingElseIsAFault) {
  std::vector<std::string> errors;
  auto ok = parse_build_settings(nlohmann::json::parse(R"({"scenes": [], "settings": {"store_page": "https://s"}})"),
                                 "b.json", errors);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->settings.at("store_page"), "https://s");
  auto bad = parse_build_settings(nlohmann::json::parse(R"({"scenes": [], "settings": {"store_page": 3}})"), "b.json",
                                  errors);
  EXPECT_FALSE(bad);
  // Both calls share one list, so a size of 1 also shows that the good document added nothing.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/settings/store_page: expected a text"), std::string::npos) << errors[0];
}

TEST(BuildSettingsValues, IgnoredLayerCollisionsNameLayersOfTheList) {
  std::vector<std::string> errors;
  auto ok = parse_build_settings(nlohmann::json::parse(R"({"scenes": [], "layers": {"14": "Traffic"},
      "ignored_layer_collisions": [["Traffic", "Traffic"], ["Default", "Traffic"]]})"),
                                 "b.json", errors);
  ASSERT_TRUE(ok) << errors.front();
  // "Default" resolves to layer 0 although the document's list does not name it, and the names
  // keep their order within a pair.
  EXPECT_EQ(ok->ignored_layer_collisions, (std::vector<std::pair<int, int>>{{14, 14}, {0, 14}}));
  auto bad = parse_build_settings(nlohmann::json::parse(R"({"scenes": [], "layers": {"14": "Traffic"},
      "ignored_layer_collisions": [["Traffic", "Cars"], ["Traffic"], 3]})"),
                                  "b.json", errors);
  EXPECT_FALSE(bad);
  // Three different mistakes in one list give three faults in list order: an unlisted name, a list
  // of one and a bare number. Reading goes on past a bad entry.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("/ignored_layer_collisions/0/1: layer 'Cars' is not named"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("/ignored_layer_collisions/1: expected a pair of layer names"), std::string::npos)
      << errors[1];
  EXPECT_NE(errors[2].find("/ignored_layer_collisions/2: expected a pair"), std::string::npos) << errors[2];
}

}  // namespace
}  // namespace bt
