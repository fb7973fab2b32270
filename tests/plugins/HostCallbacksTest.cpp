/*
 * Calls the host's callbacks as a filter would, through the function tables in the shared filter
 * record, and checks their answers. The fixture clears that record and fills it for its own filter
 * before each test, then disposes of the parameters, which survive the clearing. Handles are also
 * checked against the host's handle table, colours come from scripted answers and key presses from
 * the thread's message queue. Pixel maps are rendered straight into an image, without the record.
 */
#include "plugins/HostCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/ColourChooser.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "plugins/FilterHost.h"
#include "plugins/HandleTable.h"
#include "plugins/PSFilter.h"

namespace {

class HostCallbacksTest : public ::testing::Test {
 protected:
  HostCallbacksTest() {
    // The record is shared by all tests, so what an earlier one left has to go before the
    // callbacks are filled in.
    ClearHostSetUp();
    SetUpHostCallbacks(&filter);
  }
  ~HostCallbacksTest() override {
    // Clearing the set-up spares the parameters, so they need this separate call. Unused colour
    // answers are dropped as well, or the next test would receive them.
    DisposeFilterParameters();
    platform::SetScriptedColourAnswers({});
  }
  FilterRecord& Record() { return SFilterHost::Get().record; }

  CPSFilter filter;
};

TEST_F(HostCallbacksTest, TheTablesCarryTheirVersionsCountsAndEveryMember) {
  const FilterRecord& r = Record();
  struct Table {
    const void* table;
    int16_t version, count;
    int slots;
  };
  const Table tables[] = {
      {r.bufferProcs, 2, 5, 5},          {r.resourceProcs, 3, 4, 4},
      {r.handleProcs, 1, 8, 8},          {r.imageServicesProcs, 1, 6, 6},
      {r.propertyProcs, 1, 2, 2},        {r.channelPortProcs, 1, 3, 3},
      {r.descriptorParameters->readDescriptorProcs, 0, 18, 18},
      // Sixteen filled slots behind a count of fourteen.
      {r.descriptorParameters->writeDescriptorProcs, 0, 14, 16},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(testing::Message() << "version " << t.version << " count " << t.count);
    ASSERT_NE(t.table, nullptr);
    int16_t head[2];
    // Each table starts with two 16-bit numbers, version and count. Copying them out avoids
    // reading the table through an unrelated type.
    std::memcpy(head, t.table, sizeof head);
    EXPECT_EQ(head[0], t.version);
    EXPECT_EQ(head[1], t.count);
    // The slots start at byte 8: four bytes of header, then four of padding to align the 8-byte
    // pointers.
    const auto* slots = reinterpret_cast<void* const*>(static_cast<const char*>(t.table) + 8);
    for (int i = 0; i < t.slots; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
  }
  const PIDescriptorParameters& d = *r.descriptorParameters;
  EXPECT_EQ(d.playInfo, 1);
  EXPECT_EQ(d.recordInfo, 1);
  EXPECT_EQ(d.descriptor, nullptr);
  // The callbacks have different pointer types, so each is reduced to a bool to fit one list.
  for (auto proc : {r.abortProc != nullptr, r.progressProc != nullptr, r.hostProc != nullptr,
                    r.processEvent != nullptr, r.displayPixels != nullptr,
                    r.advanceState != nullptr, r.colorServices != nullptr,
                    r.getPropertyObsolete != nullptr, r.sSPBasic != nullptr})
    EXPECT_TRUE(proc);
}

TEST_F(HostCallbacksTest, TheSetUpClearsTheRecordButItsParameters) {
  // The two values are opposites: the parameters handle must outlive the clearing, while maxSpace
  // stands for an ordinary field that returns to 0.
  Record().parameters = Record().handleProcs->newProc(4);
  Record().maxSpace = 99;
  ClearHostSetUp();
  SetUpHostCallbacks(&filter);
  EXPECT_NE(Record().parameters, nullptr);
  EXPECT_EQ(Record().maxSpace, 0);
  DisposeFilterParameters();
  EXPECT_EQ(Record().parameters, nullptr);
}

TEST_F(HostCallbacksTest, HandlesAreFoundOnlyInTheHostsTable) {
  const HandleProcs& h = *Record().handleProcs;
  Handle handle = h.newProc(10);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(h.getSizeProc(handle), 10);
  char* master = *handle;
  // A new block is zeroed, and so is the part added by a later resize, which the check of byte 19
  // relies on.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(master[i], 0);
  // Three locks, one unlock: unlocked, so the block may move again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.lockProc(handle, 0), master);
  // A locked block must not move, so the resize is refused and the master pointer stays as it was.
  EXPECT_EQ(h.setSizeProc(handle, 20), hostFailure);
  EXPECT_EQ(*handle, master);
  h.unlockProc(handle);
  EXPECT_EQ(filter_handles::LockCount(handle), 0);
  EXPECT_EQ(h.setSizeProc(handle, 20), noErr);
  EXPECT_EQ(h.getSizeProc(handle), 20);
  EXPECT_EQ((*handle)[19], 0);

  // Null, and an identity never handed out: nothing is read through them.
  char* stray[1] = {nullptr};
  // It has the shape of a handle, a pointer to a pointer, but was not issued by the host, so a
  // lookup has to reject it.
  auto* unknown = reinterpret_cast<Handle>(stray);
  EXPECT_EQ(h.getSizeProc(nullptr), 0);
  EXPECT_EQ(h.setSizeProc(nullptr, 5), noErr);
  EXPECT_EQ(h.getSizeProc(unknown), 0);
  EXPECT_EQ(h.lockProc(unknown, 0), nullptr);
  EXPECT_EQ(h.setSizeProc(unknown, 5), hostFailure);
  h.disposeProc(nullptr);
  h.disposeProc(unknown);
  h.disposeRegularHandleProc(nullptr);
  // The comparison is relative, so other handles still in the table do not disturb it.
  const int count = filter_handles::Count();
  h.disposeProc(handle);
  EXPECT_EQ(filter_handles::Count(), count - 1);
}

TEST_F(HostCallbacksTest, BuffersAndTheStubsAnswerAsTheyShould) {
  const FilterRecord& r = Record();
  EXPECT_EQ(r.bufferProcs->allocateProc(8, nullptr), paramErr);
  BufferID id = nullptr;
  ASSERT_EQ(r.bufferProcs->allocateProc(8, &id), noErr);
  EXPECT_NE(r.bufferProcs->lockProc(id, 1), nullptr);
  r.bufferProcs->unlockProc(id);
  r.bufferProcs->freeProc(id);
  EXPECT_FALSE(filter_handles::IsKnown(id));
  EXPECT_GE(r.bufferProcs->spaceProc(), 0);
  EXPECT_LE(r.bufferProcs->spaceProc(), 0x7FFFFFFF);

  // A value the call would not produce by chance: on failure the output must be left untouched.
  intptr_t value = 7;
  EXPECT_EQ(r.propertyProcs->getPropertyProc(PIFourCC('8', 'B', 'I', 'M'),
                                             PIFourCC('n', 'u', 'm', 'C'), 0, &value, nullptr),
            hostFailure);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(r.resourceProcs->countProc(0), 0);
  EXPECT_EQ(r.resourceProcs->addProc(0, nullptr), hostFailure);
  int port = 0;
  void* read = nullptr;
  EXPECT_EQ(r.channelPortProcs->readPortForWritePortProc(nullptr, &port), paramErr);
  EXPECT_EQ(r.channelPortProcs->readPortForWritePortProc(&read, &port), noErr);
  // The read port handed back is the write port itself.
  EXPECT_EQ(read, &port);
}

TEST_F(HostCallbacksTest, ColourServicesAskTheChooser) {
  ColorServicesInfo info{};
  // The size field is checked before anything else is used; 35 is refused and the true size of the
  // structure is accepted.
  info.infoSize = 35;
  EXPECT_EQ(ColorServices(&info), paramErr);
  EXPECT_EQ(ColorServices(nullptr), paramErr);
  info.infoSize = sizeof info;
  info.colorComponents[0] = 0x1210;
  info.colorComponents[1] = 0x20;
  info.colorComponents[2] = 0x7F30;
  // This selector leaves the components alone, high bytes included, and clears the gamut flag.
  info.selector = 1;
  info.resultGamutInfoValid = 1;
  EXPECT_EQ(ColorServices(&info), noErr);
  EXPECT_EQ(info.colorComponents[0], 0x1210);
  EXPECT_EQ(info.resultGamutInfoValid, 0);
  // Cancelled: the low bytes of the colour it started with.
  info.selector = plugIncolorServicesChooseColor;
  // The answers are used in order: the first call is cancelled, the second gets 0x336699, which
  // splits into 0x33, 0x66 and 0x99.
  platform::SetScriptedColourAnswers({std::nullopt, 0x336699u});
  EXPECT_EQ(ColorServices(&info), noErr);
  EXPECT_EQ((std::vector<int>{info.colorComponents[0], info.colorComponents[1],
                              info.colorComponents[2]}),
            (std::vector<int>{0x10, 0x20, 0x30}));
  EXPECT_EQ(ColorServices(&info), noErr);
  EXPECT_EQ((std::vector<int>{info.colorComponents[0], info.colorComponents[1],
                              info.colorComponents[2]}),
            (std::vector<int>{0x33, 0x66, 0x99}));
}

// A 8 x 8 grey map of value 100, drawn at destination (row 0, column 0).
class DisplayPixelsTest : public ::testing::Test {
 protected:
  DisplayPixelsTest() : shown(8, 8) {
    grey.assign(64, 100);
    map.version = 1;
    map.bounds = {0, 0, 8, 8};
    map.imageMode = 1;
    map.rowBytes = 8;
    map.colBytes = 1;
    // The map borrows the vector's storage, so the vector must not be resized after this.
    map.baseAddr = grey.data();
  }
  PixelARGB At(int x, int y) {
    CImNav nav(&shown);
    return nav.GetRow(y)[x];
  }

  std::vector<uint8_t> grey;
  PSPixelMap map{};
  CImage shown;
};

TEST_F(DisplayPixelsTest, GreyIsShownOpaqueAndAMaskShowsTheCheckerboard) {
  const VRect all{0, 0, 8, 8};
  ASSERT_EQ(RenderPixelMap(&map, all, 0, 0, &shown), noErr);
  // The value 100 is 0x64, repeated in red, green and blue under full alpha.
  EXPECT_EQ(At(3, 5), 0xFF646464u);

  std::vector<uint8_t> none(64, 0);
  PSPixelMask mask{nullptr, none.data(), 8, 1, 0};
  map.masks = &mask;
  ASSERT_EQ(RenderPixelMap(&map, all, 0, 0, &shown), noErr);
  // Squares of four fixed to the destination.
  EXPECT_EQ(At(0, 0), 0xFFE0E0E0u);
  // Column 4 starts the next square and changes the shade; moving four rows down as well changes
  // it back.
  EXPECT_EQ(At(4, 0), 0xFFF0F0F0u);
  EXPECT_EQ(At(4, 4), 0xFFE0E0E0u);
  // Drawn at column 4, the image's first pixel falls into the second square, so it takes the
  // lighter shade.
  ASSERT_EQ(RenderPixelMap(&map, all, 0, 4, &shown), noErr);
  EXPECT_EQ(At(0, 0), 0xFFF0F0F0u);
  // Description 4 inverts the mask.
  mask.maskDescription = 4;
  ASSERT_EQ(RenderPixelMap(&map, all, 0, 0, &shown), noErr);
  EXPECT_EQ(At(0, 0), 0xFF646464u);
}

TEST_F(DisplayPixelsTest, MapsThatCannotBeReadAreRefused) {
  const VRect all{0, 0, 8, 8};
  EXPECT_EQ(RenderPixelMap(nullptr, all, 0, 0, &shown), paramErr);
  map.colBytes = 0;
  // The order is top, left, bottom, right, so the last 0 leaves the map without width.
  map.bounds = {0, 0, 8, 0};
  EXPECT_EQ(RenderPixelMap(&map, all, 0, 0, &shown), paramErr);
  EXPECT_EQ(DisplayPixels(nullptr, &all, 0, 0, nullptr), paramErr);
}

TEST_F(HostCallbacksTest, TheAbortTestTakesTheFirstQueuedKeyPress) {
  const platform::ThreadId self = platform::CurrentThreadId();
  // Both keys go to this thread's own queue before the first call, and each AbortTest takes one of
  // them.
  platform::PostThreadMessage(self, platform::kMessageKeyDown, 'A', 0);
  platform::PostThreadMessage(self, platform::kMessageKeyDown, platform::kKeyEscape, 0);
  // Another key is taken and lost; Escape then stops the filter.
  EXPECT_EQ(AbortTest(), 0);
  EXPECT_EQ(AbortTest(), 1);
  EXPECT_EQ(AbortTest(), 0);
  platform::Message left;
  // An empty queue shows that both key presses were removed, not just looked at.
  EXPECT_FALSE(platform::PeekMessage(left, {}, false));
  // The flag belongs to the filter given to the set-up and stops it without a key press;
  // AdvanceState reports the same state as an error code.
  filter.cancelFlag = 1;
  EXPECT_EQ(AbortTest(), 1);
  EXPECT_EQ(AdvanceState(), userCanceledErr);
}

}  // namespace
