// Slab pools and the World's use of them: what is made one after another lies one after
// another, addresses never move, and blocks released after their World is gone are safe.
#include "engine/core/slab_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

std::intptr_t address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

// Whether each block follows the one before at the same distance.
bool evenly_spaced(const std::vector<const void*>& blocks) {
  if (blocks.size() < 3) return true;
  std::intptr_t step = address(blocks[1]) - address(blocks[0]);
  if (step <= 0) return false;
  for (std::size_t i = 1; i < blocks.size(); ++i)
    if (address(blocks[i]) - address(blocks[i - 1]) != step) return false;
  return true;
}

struct Retirer {
  void operator()(SlabPool* p) const { SlabPool::retire(p); }
};
using PoolPtr = std::unique_ptr<SlabPool, Retirer>;

TEST(SlabPoolTest, BlocksOfAChunkFollowEachOtherAndFreedSlotsAreReused) {
  PoolPtr pool(new SlabPool(40));
  std::vector<const void*> blocks;
  for (int i = 0; i < 16; ++i) blocks.push_back(SlabPool::allocate(pool.get(), 40));  // the first chunk
  for (const void* b : blocks) EXPECT_EQ(address(b) % SlabPool::kHeader, 0);
  EXPECT_EQ(pool->blocks_in_use(), kPoolsReuseMemory ? 16u : 0u);  // the heap's, under a sanitizer
  if (kPoolsReuseMemory) {
    EXPECT_TRUE(evenly_spaced(blocks));
    void* fifth = const_cast<void*>(blocks[5]);
    SlabPool::release(fifth);
    EXPECT_EQ(SlabPool::allocate(pool.get(), 40), fifth);
  }
  for (const void* b : blocks) SlabPool::release(const_cast<void*>(b));
  EXPECT_EQ(pool->blocks_in_use(), 0u);
}

TEST(SlabPoolTest, TooLargeOrPoollessBlocksComeFromTheHeap) {
  PoolPtr pool(new SlabPool(32));
  void* big = SlabPool::allocate(pool.get(), 33);
  void* loose = SlabPool::allocate(nullptr, 500);
  EXPECT_EQ(pool->blocks_in_use(), 0u);
  std::fill_n(static_cast<char*>(big), 33, 'x');
  std::fill_n(static_cast<char*>(loose), 500, 'y');
  SlabPool::release(big);
  SlabPool::release(loose);
  SlabPool::release(nullptr);
}

TEST(SlabPoolTest, ARetiredPoolLastsUntilItsLastBlockIsReleased) {
  SlabPool* pool = new SlabPool(24);
  void* a = SlabPool::allocate(pool, 24);
  void* b = SlabPool::allocate(pool, 24);
  SlabPool::retire(pool);
  std::fill_n(static_cast<char*>(a), 24, 'a');  // still the pool's memory, still usable
  SlabPool::release(a);
  SlabPool::release(b);  // frees the pool with it
}

class PooledTicker : public Component {
  BT_COMPONENT(PooledTicker, Component)
 public:
  int ticks = 0;
  void update() override { ++ticks; }
  Routine Wait() {
    for (;;) co_await wait_seconds(1000);
  }
};
BT_REGISTER_COMPONENT(PooledTicker)
void PooledTicker::reflect(ClassBuilder<PooledTicker>& c) { c.field("ticks", &PooledTicker::ticks).method("Wait", &PooledTicker::Wait); }

class PooledOther : public Component {
  BT_COMPONENT(PooledOther, Component)
 public:
  double payload[7] = {};
};
BT_REGISTER_COMPONENT(PooledOther)
void PooledOther::reflect(ClassBuilder<PooledOther>&) {}

TEST(WorldPoolsTest, ComponentsOfAClassAndTheirObjectsLieInCreationOrder) {
  World world;
  std::vector<const void*> tickers, objects, by_name;
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = world.create_object("O" + std::to_string(i));
    objects.push_back(&o);
    tickers.push_back(&o.add_component<PooledTicker>());
    o.add_component<PooledOther>();  // another class between them changes nothing
    by_name.push_back(o.add_component(*ClassRegistry::instance().find("PooledTicker")));
  }
  if (!kPoolsReuseMemory) return;
  // Chunks grow: within the first chunk (16 blocks) the spacing is exact.
  tickers.resize(8);
  objects.resize(16);
  EXPECT_TRUE(evenly_spaced(tickers));
  EXPECT_TRUE(evenly_spaced(objects));
  // Made by name, in the same class pool as those made by type.
  std::intptr_t step = address(tickers[1]) - address(tickers[0]);
  EXPECT_EQ(address(by_name[0]) - address(tickers[0]), step / 2);
}

TEST(WorldPoolsTest, ADestroyedComponentsSlotServesTheNextOneAndOthersStayPut) {
  World world;
  std::vector<PooledTicker*> tickers;
  for (int i = 0; i < 4; ++i) tickers.push_back(&world.create_object("O").add_component<PooledTicker>());
  PooledTicker* kept = tickers[3];
  world.destroy(tickers[1]->object());
  world.run_frame(1.0f / 60);
  EXPECT_EQ(kept->ticks, 1);  // never moved: the frame loop still reached it
  PooledTicker& next = world.create_object("N").add_component<PooledTicker>();
  if (kPoolsReuseMemory) {
    EXPECT_EQ(&next, tickers[1]);
  }
  world.run_frame(1.0f / 60);
  world.run_frame(1.0f / 60);
  EXPECT_EQ(next.ticks, 2);  // a fresh component in the freed slot, with a count of its own
  EXPECT_EQ(kept->ticks, 3);
}

TEST(WorldPoolsTest, RoutinesAndHandlesMayOutliveTheirWorld) {
  auto world = std::make_unique<World>();
  PooledTicker& t = world->create_object("O").add_component<PooledTicker>();
  RoutineHandle running = t.start_routine("Wait");
  Routine never_started = t.Wait();
  ASSERT_TRUE(running.valid());
  EXPECT_FALSE(running.done());
  world.reset();
  EXPECT_TRUE(running.done());
  // Both release their blocks into pools whose World is gone.
  never_started = Routine();
  running = RoutineHandle();
}

TEST(WorldPoolsTest, RoutineFramesOfOneRoutineLieInStartOrder) {
  World world;
  std::vector<PooledTicker*> tickers;
  for (int i = 0; i < 8; ++i) tickers.push_back(&world.create_object("O").add_component<PooledTicker>());
  std::vector<const void*> frames;
  for (PooledTicker* t : tickers) frames.push_back(t->start_routine("Wait").state()->handle.address());
  if (kPoolsReuseMemory) {
    EXPECT_TRUE(evenly_spaced(frames));
  }
}

}  // namespace
}  // namespace bt
