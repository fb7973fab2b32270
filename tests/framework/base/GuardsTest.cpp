/*
 * Checks the scope guards that act when they are destroyed: deleting an object, restoring a value,
 * calling a method, or putting a saved member back. Each of the first three can be called off
 * beforehand, and then its target is left alone.
 */
#include "framework/base/Guards.h"

#include <gtest/gtest.h>

#include "framework/base/BaseObject.h"

namespace {

struct Counted : tCBaseObject {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

struct Painter {
  void EndRun() { ++ended; }
  int ended = 0;
  int mode = 0;
};

}  // namespace

TEST(DeleteGuard, DeletesAndNullsAnArmedSlotButNotADisarmedOne) {
  int deaths = 0;
  tCBaseObject* object = new Counted(&deaths);
  { tCDeleteGuard<tCBaseObject> guard(&object); }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(object, nullptr);

  object = new Counted(&deaths);
  {
    tCDeleteGuard<tCBaseObject> guard(&object);
    guard.Disarm();
  }
  EXPECT_EQ(deaths, 1);
  // The disarmed guard left the object alive and the slot filled, so ownership is still here.
  delete object;
}

TEST(RestoreGuard, RestoresOnceAndNotWhenDisarmed) {
  int flag = 1;
  {
    tCRestoreGuard guard(&flag, 0);
    // Firing early writes the 0 at once and uses the guard up.
    guard.Fire();
    EXPECT_EQ(flag, 0);
    flag = 5;  // a second firing at scope end must not touch it
  }
  EXPECT_EQ(flag, 5);
  {
    tCRestoreGuard guard(&flag, 9);
    guard.Disarm();
  }
  EXPECT_EQ(flag, 5);
}

TEST(CallGuard, EndsTheRunUnlessDismissed) {
  Painter painter;
  { tCCallGuard<Painter> guard(&painter, &Painter::EndRun); }
  {
    tCCallGuard<Painter> guard(&painter, &Painter::EndRun);
    guard.Dismiss();
  }
  EXPECT_EQ(painter.ended, 1);
}

TEST(SavedMemberGuard, PutsTheMemberBackAndFreesTheRecord) {
  Painter painter;
  painter.mode = 3;
  // The record comes from MemAllocate because the guard frees it. It holds the owner and the saved
  // value 3, which the guard writes back over 8 before nulling the slot.
  auto* record = static_cast<tCSavedMember<Painter>*>(MemAllocate(sizeof(tCSavedMember<Painter>)));
  *record = {&painter, painter.mode};
  painter.mode = 8;
  { tCSavedMemberGuard<Painter, &Painter::mode> guard(&record); }
  EXPECT_EQ(painter.mode, 3);
  EXPECT_EQ(record, nullptr);
}
