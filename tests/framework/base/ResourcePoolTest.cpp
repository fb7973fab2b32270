/*
 * Tests CResourcePool, which owns the objects added to it and finds the earliest match by name or
 * id, and tCAppResources, which spreads resources over numbered pools. CountedResource raises a
 * counter in its destructor, so a test can read off when the pool deletes something. Objects go in
 * as heap allocations and belong to the pool once Add succeeds.
 */
#include "framework/base/ResourcePool.h"

#include <gtest/gtest.h>

#include "framework/base/AppResources.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

// A resource that counts its deletions, so a test sees what the pool owns.
class CountedResource : public tCResourceObject {
 public:
  CountedResource(int id, const tChar* name, int* deletions, int type = kResourceTypeImage)
      : tCResourceObject(type), m_deletions(deletions) {
    SetId(id);
    SetName(name);
  }
  // The counter belongs to the test and must outlive the object, so it is declared before the
  // pool.
  ~CountedResource() override { ++*m_deletions; }

 private:
  int* m_deletions;
};

TEST(ResourcePool, FindsTheFirstObjectAddedByNameOrId) {
  int deletions = 0;
  CResourcePool pool;
  // Two of the three objects share a name and two share an id, so both lookups have to choose.
  auto* paper = new CountedResource(1, u"Paper", &deletions);
  auto* panel = new CountedResource(2, u"Paper", &deletions, kResourceTypeWidget);
  auto* unnamed = new CountedResource(1, u"", &deletions);
  for (tCResourceObject* object :
       {static_cast<tCResourceObject*>(paper), static_cast<tCResourceObject*>(panel),
        static_cast<tCResourceObject*>(unnamed)}) {
    EXPECT_EQ(object->IsPooled(), 0);
    ASSERT_EQ(pool.Add(object), 0);
    EXPECT_EQ(object->IsPooled(), 1);
  }
  EXPECT_EQ(pool.FindByName(u"Paper"), paper);
  EXPECT_EQ(pool.FindByName(u"paper"), nullptr);
  EXPECT_EQ(pool.FindByName(u""), unnamed);
  // Types are not compared.
  EXPECT_EQ(pool.FindById(1), paper);
  EXPECT_EQ(pool.FindById(2), panel);
  EXPECT_EQ(pool.FindById(3), nullptr);
  EXPECT_EQ(pool.IndexOf(unnamed), 2);
  EXPECT_EQ(pool.IndexOf(nullptr), -1);
  // Indexes outside the pool give its first or last object.
  EXPECT_EQ(pool.GetAt(-5), paper);
  EXPECT_EQ(pool.GetAt(1), panel);
  EXPECT_EQ(pool.GetAt(9), unnamed);
  EXPECT_EQ(pool.Add(nullptr), kResultBadParameter);
  EXPECT_EQ(deletions, 0);
}

TEST(ResourcePool, OwnsItsObjects) {
  int deletions = 0;
  {
    CResourcePool pool;
    EXPECT_EQ(pool.GetAt(0), nullptr);
    for (int id = 1; id <= 3; ++id)
      ASSERT_EQ(pool.Add(new CountedResource(id, u"", &deletions)), 0);
    // With three objects the valid indexes are 0 to 2. Unlike GetAt, RemoveAt does not move an
    // outside index to the nearest object; it removes nothing.
    pool.RemoveAt(3);
    pool.RemoveAt(-1);
    EXPECT_EQ(deletions, 0);
    // Index 1 holds id 2, which is why the search for 2 fails afterwards.
    pool.RemoveAt(1);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.FindById(2), nullptr);
    pool.Clear();
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(pool.GetCount(), 0);
    // Left in the pool on purpose: the pool's destructor deletes it and takes the counter from 3
    // to 4.
    ASSERT_EQ(pool.Add(new CountedResource(4, u"", &deletions)), 0);
  }
  EXPECT_EQ(deletions, 4);
}

TEST(ResourcePool, AnObjectThatCannotBeAddedStaysTheCallers) {
  int deletions = 0;
  CResourcePool pool;
  // This one is on the stack, so a pool that kept it after the failure would later delete memory
  // that did not come from new.
  CountedResource object(1, u"a", &deletions);
  {
    AllocationFailure failure;
    EXPECT_EQ(pool.Add(&object), kResultOutOfMemory);
  }
  EXPECT_EQ(object.IsPooled(), 0);
  EXPECT_EQ(pool.GetCount(), 0);
}

TEST(AppResources, SearchesPoolsZeroToFourAndClearsThemAtTheEnd) {
  int deletions = 0;
  {
    tCAppResources resources;
    auto* list = new CountedResource(7, u"List", &deletions);
    auto* image = new CountedResource(7, u"Image", &deletions);
    auto* font = new CountedResource(8, u"Font", &deletions);
    // Pool 1 is filled before pool 0, so finding list first below follows from the pool order and
    // not from the order of adding.
    ASSERT_EQ(resources.AddResource(1, image), 0);
    ASSERT_EQ(resources.AddResource(0, list), 0);
    ASSERT_EQ(resources.AddResource(5, font), 0);
    // The font already belongs to pool 5; a refused call must not take it a second time, or it
    // would be deleted twice.
    EXPECT_EQ(resources.AddResource(6, font), kResultBadParameter);
    EXPECT_EQ(resources.AddResource(-1, font), kResultBadParameter);

    EXPECT_EQ(resources.FindResourceById(-1, 7), list);  // pool 0 comes first
    EXPECT_EQ(resources.FindResourceById(1, 7), image);
    EXPECT_EQ(resources.FindResource(-1, u"Image"), image);
    // The fonts are found only in their own pool.
    EXPECT_EQ(resources.FindResource(-1, u"Font"), nullptr);
    EXPECT_EQ(resources.FindResourceById(5, 8), font);
    EXPECT_EQ(resources.FindResource(6, u"Font"), nullptr);
  }
  EXPECT_EQ(deletions, 3);
}

}  // namespace
