/*
 * Checks the byte record that a stencil writes of itself: which chunks it holds, in what order,
 * and when the mask goes along. Members splits a record into its chunks, whose tags are held
 * against a fixed list. The undo test writes the same record directly and through the undo
 * manager, then compares the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "tests/paint/undo/UndoTesting.h"

namespace {

struct SChunk {
  uint32_t tag;
  int64_t size;
};

// The member chunks of a record, in their order.
std::vector<SChunk> Members(const unsigned char* data, int64_t size, int64_t* groupLength) {
  std::memcpy(groupLength, data + 4, 8);
  std::vector<SChunk> members;
  // A chunk is a 4-byte tag, an 8-byte payload length and the payload, so a chunk with 8 bytes of
  // payload moves the position on by 20. The group starts with a header of the same form, which
  // puts its first member at byte 12.
  for (int64_t at = 12; at + 12 <= size;) {
    SChunk chunk;
    std::memcpy(&chunk.tag, data + at, 4);
    std::memcpy(&chunk.size, data + at + 4, 8);
    members.push_back(chunk);
    at += 12 + chunk.size;
  }
  return members;
}

TEST(FrisketWidgetTest, TheRecordHoldsItsMembersInOrderWithTheMaskLast) {
  ASSERT_EQ(BuildCodecTables(), 0);
  struct SCase {
    int shape;
    int withMask;
    bool maskWritten;
  };
  // The ruler has a mask and is asked to write it, yet only the bitmap shape does so.
  for (SCase c : {SCase{CFrisketWidget::kShapeBitmap, 0, false},
                  {CFrisketWidget::kShapeBitmap, 1, true},
                  {CFrisketWidget::kShapeRuler, 1, false}}) {
    CFrisketWidget stencil;
    stencil.shape = c.shape;
    EXPECT_EQ(stencil.GetMaskImage(), nullptr);
    auto* mask = new CImage8(8, 8);
    mask->Clear();
    stencil.SetMask(mask);
    EXPECT_EQ(stencil.GetMaskImage(), mask);
    tCMemFile stream;
    ASSERT_EQ(stencil.Write(&stream, c.withMask), 0);
    int64_t length = 0;
    const std::vector<SChunk> members = Members(stream.GetData(), stream.GetDataSize(), &length);
    uint32_t groupTag = 0;
    std::memcpy(&groupTag, stream.GetData(), 4);
    EXPECT_EQ(groupTag, 0xFF003800u);
    EXPECT_EQ(length, stream.GetDataSize() - 12);
    ASSERT_EQ(members.size(), c.maskWritten ? 15u : 14u);
    // The mask's tag, 0xFF00380D, stands last although two higher tags come before it. A record of
    // 14 members ends the loop below before that entry, so one list serves both kinds of record.
    const uint32_t order[] = {0xFF003801u, 0xFF003802u, 0xFF003803u, 0xFF003804u, 0xFF003805u,
                              0xFF003806u, 0xFF003807u, 0xFF003808u, 0xFF003809u, 0xFF00380Au,
                              0xFF00380Bu, 0xFF00380Cu, 0xFF00380Eu, 0xFF00380Fu, 0xFF00380Du};
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i].tag, order[i]) << i;
    EXPECT_EQ(members[2].size, 8);
    EXPECT_EQ(members[7].size, 4);
  }
  FreeCodecTables();
}

TEST(FrisketWidgetTest, AnAddedStencilIsKeptForUndoUnderItsId) {
  CCanvas canvas(16, 16);
  CDWKUndoManager undo;
  undo.Reset(16, 16, &canvas);
  CFrisketWidget stencil;
  stencil.id = 0x2A;
  stencil.scale = 2.0f;
  undo.RecordStencilAdded(&stencil);
  tCMemFile record;
  ASSERT_EQ(stencil.Write(&record, 1), 0);
  const std::vector<uint8_t> level = FileBytes(undo.GetLevelName(0).ToNarrow());
  // The level file wraps its body in 16 bytes at either end, which are cut off before the
  // comparison.
  const std::vector<uint8_t> body(level.begin() + 16, level.end() - 16);
  EXPECT_EQ(body, SBody().Int(1).UInt(0x2A).Raw(record.GetData(), record.GetDataSize()).bytes);
  EXPECT_EQ(stencil.Write(nullptr, 0), 6);
}

}  // namespace
