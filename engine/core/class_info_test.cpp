// The class registry: one content name, one class.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"

namespace bt {
namespace {

class FirstSpeaker : public Component {
  BT_COMPONENT(FirstSpeaker, Component)
};
BT_REGISTER_COMPONENT(FirstSpeaker)
void FirstSpeaker::reflect(ClassBuilder<FirstSpeaker>&) {}

}  // namespace

namespace other {
class Speaker : public Component {
  BT_COMPONENT(Speaker, Component)
};
BT_REGISTER_COMPONENT(Speaker)
void Speaker::reflect(ClassBuilder<Speaker>&) {}
}  // namespace other

namespace {

TEST(ClassRegistry, ASecondClassUnderOneNameIsRefusedNamingBoth) {
  // A registry of the test's own keeps the run's clean; like the run's, it lives to the end, as the
  // class records it holds do.
  static ClassRegistry& registry = *new ClassRegistry();
  const ClassInfo& first = detail::register_class<FirstSpeaker>("Speaker", registry);
  // Held as the registration macro holds its class record: the refused one is not in the registry.
  static const ClassInfo& second = detail::register_class<other::Speaker>("Speaker", registry);
  EXPECT_EQ(registry.find("Speaker"), &first) << "the first keeps the name";
  EXPECT_EQ(registry.all().size(), 1u);
  ASSERT_EQ(registry.faults().size(), 1u);
  EXPECT_EQ(registry.faults()[0],
            "component name 'Speaker' is registered by both bt::(anonymous namespace)::FirstSpeaker and "
            "bt::other::Speaker");
  EXPECT_EQ(second.cpp_name, "bt::other::Speaker");
  EXPECT_TRUE(ClassRegistry::instance().faults().empty()) << "the shipped classes have a name each";
}

}  // namespace
}  // namespace bt
