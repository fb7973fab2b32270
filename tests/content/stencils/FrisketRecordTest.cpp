/*
 * Guards the byte format in which a stencil is stored and the picture file its mask is saved to. A
 * record is a group chunk holding one chunk per member, each with a 4-byte tag and an 8-byte
 * length before its payload. Write() produces the group header as well, while Read() starts behind
 * it and is given the group's length. The tests compare the writer's bytes with a fixed record,
 * read records into fresh stencils, and feed the reader made-up or damaged bytes to pin down which
 * are corrected and which end in an error code.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "framework/imaging/ImageExport.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

// The bytes of a ruler's record as the writer wrote it before the stencil
// became a widget: painting files and undo levels hold such records.
const uint8_t kLandedRulerRecord[] = {
    0x00, 0x38, 0x00, 0xFF, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x38, 0x00, 0xFF,
    0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x02, 0x38, 0x00, 0xFF,
    0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x03, 0x38, 0x00, 0xFF,
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0xC0,
    0x04, 0x38, 0x00, 0xFF, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4, 0xC1,
    0x00, 0x00, 0xE8, 0x40, 0x05, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x06, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x07, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x08, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x09, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x0A, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xAF, 0x43, 0x0B, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x0C, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x0E, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x0F, 0x38, 0x00, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x40,
};

class FrisketRecordTest : public ::testing::Test {
 protected:
  // Masks are stored as coded pictures, so the codec tables are built before each test and freed
  // after it.
  void SetUp() override { ASSERT_EQ(BuildCodecTables(), 0); }
  void TearDown() override { FreeCodecTables(); }
};

// Assigns the members directly, past the setters' clamping, so that the values match
// kLandedRulerRecord exactly. That record has 232 (0xE8) bytes after its group header: 14 member
// headers of 12 bytes make 168, and the payloads, 12 of 4 bytes and 2 of 8, add 64.
void SetLandedValues(CFrisketWidget& s) {
  s.scale = 1.5f;
  s.rotation = 0.125f;
  s.pinOffset = {3.0f, -4.0f};
  s.position = {-20.5f, 7.25f};
  s.flipHorizontal = 1;
  s.flipVertical = 0;
  s.invert = 1;
  s.shape = CFrisketWidget::kShapeRuler;
  s.mode = 2;
  s.rulerLength = 350.0f;
  s.rulerUnitA = 2;
  s.rulerUnitB = 3;
  s.SetVisible(1, 0);
  s.aspect = 2.0f;
}

std::vector<uint8_t> Bytes(tCMemFile& file) {
  return {file.GetData(), file.GetData() + file.GetDataSize()};
}

// The record's members read back from its bytes into a fresh stencil.
int ReadBack(const std::vector<uint8_t>& bytes, CFrisketWidget* into, int64_t size = -1) {
  tCMemFile file;
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Skips the group's tag and length, as Read() expects to stand on the first member.
  file.SetPosition(12);
  int64_t length = 0;
  std::memcpy(&length, bytes.data() + 4, 8);
  return into->Read(&file, size < 0 ? length : size);
}

// A record of one member chunk behind a group header.
std::vector<uint8_t> OneMember(uint32_t tag, const void* payload, int64_t size,
                               int64_t groupLength = -1) {
  // Two headers of 12 bytes and the payload: group tag at 0, group length at 4, member tag at 12,
  // member size at 16, payload from 24. A record with one float is 28 bytes long and has a group
  // length of 16.
  std::vector<uint8_t> bytes(12 + 12 + static_cast<size_t>(size));
  const uint32_t group = CFrisketWidget::kRecordTag;
  // A given groupLength is written as it is, so a test can state one that does not fit the bytes.
  const int64_t length = groupLength < 0 ? 12 + size : groupLength;
  std::memcpy(bytes.data(), &group, 4);
  std::memcpy(bytes.data() + 4, &length, 8);
  std::memcpy(bytes.data() + 12, &tag, 4);
  std::memcpy(bytes.data() + 16, &size, 8);
  // A size of 0 comes with a null payload, which memcpy must not be given.
  if (size > 0) std::memcpy(bytes.data() + 24, payload, static_cast<size_t>(size));
  return bytes;
}

TEST_F(FrisketRecordTest, TheWriterKeepsTheLandedBytes) {
  CFrisketWidget stencil;
  SetLandedValues(stencil);
  tCMemFile file;
  // The mask is asked for, but a ruler's record holds none: the expected bytes have no chunk with
  // the tag 0xFF00380D.
  ASSERT_EQ(stencil.Write(&file, 1), 0);
  EXPECT_EQ(Bytes(file),
            std::vector<uint8_t>(std::begin(kLandedRulerRecord), std::end(kLandedRulerRecord)));
}

TEST_F(FrisketRecordTest, RecordsReadBackAsWritten) {
  struct SCase {
    int shape;
    int withMask;
    int levelsAfter;
  };
  // The 32 by 20 mask has the short sides 20, 10 and 5, hence three levels. In the second case the
  // mask exists but is not written, and in the third there is none.
  for (SCase c : {SCase{CFrisketWidget::kShapeBitmap, 1, 3},
                  {CFrisketWidget::kShapeBitmap, 0, 0},
                  {CFrisketWidget::kShapeRuler, 1, 0}}) {
    CFrisketWidget written;
    SetLandedValues(written);
    written.SetVisible(0, 0);
    if (c.shape == CFrisketWidget::kShapeBitmap) {
      ASSERT_EQ(written.SetMaskImage(MakeMask(32, 20, [](int x, int y) { return x * 7 + y; })), 0);
    }
    written.shape = c.shape;
    tCMemFile file;
    ASSERT_EQ(written.Write(&file, c.withMask), 0);

    CFrisketWidget read;
    ASSERT_EQ(ReadBack(Bytes(file), &read), 0) << c.shape << c.withMask;
    EXPECT_EQ(read.shape, c.shape);
    EXPECT_EQ(read.GetLevelCount(), c.levelsAfter);
    EXPECT_FLOAT_EQ(read.scale, 1.5f);
    EXPECT_FLOAT_EQ(read.rotation, 0.125f);
    EXPECT_EQ(read.pinOffset, tCPointF(3.0f, -4.0f));
    EXPECT_EQ(read.position, tCPointF(-20.5f, 7.25f));
    EXPECT_EQ(read.flipHorizontal, 1);
    EXPECT_EQ(read.invert, 1);
    EXPECT_EQ(read.mode, 2);
    // The colour is not among the record's members; it follows from reading mode 2.
    EXPECT_EQ(read.GetColour(), 0xFF4CADFFu);
    EXPECT_EQ(read.rulerUnitA, 2);
    EXPECT_EQ(read.rulerUnitB, 3);
    EXPECT_FLOAT_EQ(read.aspect, 2.0f);
    EXPECT_EQ(read.GetStoredShown(), 0);
    EXPECT_EQ(read.IsDirty(), 1);
    if (c.levelsAfter) {
      CImNav8 mask(read.GetLevel(0));
      ASSERT_EQ(mask.GetWidth(), 32);
      EXPECT_EQ(mask.GetRow(19)[31], 31 * 7 + 19);
    }
    // Written again, the record is the same bytes.
    tCMemFile again;
    // Visibility is part of the record, so the fresh stencil is hidden by hand to match; the value
    // read was checked above through GetStoredShown().
    read.SetVisible(0, 0);
    ASSERT_EQ(read.Write(&again, c.withMask), 0);
    EXPECT_EQ(Bytes(again), Bytes(file));
  }
}

// However far the painter enlarges a stencil (its handles, a pinch, the
// transform overlay, a scaled canvas), it stops at the largest scale its
// record keeps: the painting reopened, or a step undone, gives back the
// stencil as it was left.
TEST_F(FrisketRecordTest, AStencilEnlargedAsFarAsItGoesComesBackAsLarge) {
  for (const int aboutPin : {0, 1}) {
    CFrisketWidget written;
    ASSERT_EQ(written.SetMaskImage(MakeMask(10, 10, [](int x, int y) { return x + y; })), 0);
    written.SetPinOffset({4.0f, 2.0f}, 0);
    written.SetScale(40.0f, aboutPin, 0);
    // The scale is absolute, not a factor: 150 is cut to 100 rather than multiplied onto 40.
    written.SetScale(150.0f, aboutPin, 0);
    EXPECT_FLOAT_EQ(written.scale, 100.0f) << aboutPin;
    tCMemFile file;
    ASSERT_EQ(written.Write(&file, 1), 0);
    CFrisketWidget read;
    ASSERT_EQ(ReadBack(Bytes(file), &read), 0) << aboutPin;
    EXPECT_EQ(read.scale, written.scale) << aboutPin;
    EXPECT_EQ(read.position, written.position) << aboutPin;
    EXPECT_EQ(read.pinOffset, written.pinOffset) << aboutPin;
  }
}

TEST_F(FrisketRecordTest, HostileMembersAreRefusedOrBroughtIntoRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const int32_t nine = 9, minusThree = -3, three = 3;
  const float hugeScale = 1e30f, tinyAspect = 0.0001f, bigTurn = 7.75f, hugeLength = 1e9f;
  // A JFIF header followed at once by the end marker, with no picture data between them.
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I',  'F',  0, 1,
                          1,    0,    0,    1,    0, 1,  0,   0,   0xFF, 0xD9, 0, 0};
  const uint32_t unknown = 0xFF003FFFu;
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int result;
    std::function<void(const CFrisketWidget&)> check;
  };
  // A bad value is corrected and answered with 0: a unit or mode out of range becomes 0, a NaN
  // scale 1, while large or small numbers stop at the nearest bound and 7.75 turns wrap to 0.75.
  // An unknown tag is passed over, and a group length past the end of the stream just ends the
  // reading. Errors are left for broken chunks: 17 for an empty member, 16 for a float of 2 bytes
  // or a mask that gives no picture.
  const SCase cases[] = {
      {"unknown tag", OneMember(unknown, &nine, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_EQ(s.rulerUnitA, 0); }},
      {"size 0", OneMember(0xFF003801u, nullptr, 0), 17, nullptr},
      {"group longer than the stream", OneMember(0xFF003801u, &hugeScale, 4, 1 << 20), 0,
       [](const CFrisketWidget& s) { EXPECT_FLOAT_EQ(s.scale, 100.0f); }},
      {"unit 9", OneMember(0xFF00380Bu, &nine, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_EQ(s.rulerUnitA, 0); }},
      {"unit -3", OneMember(0xFF00380Cu, &minusThree, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_EQ(s.rulerUnitB, 0); }},
      {"mode 3", OneMember(0xFF003809u, &three, 4), 0,
       [](const CFrisketWidget& s) {
         EXPECT_EQ(s.mode, 0);
         EXPECT_EQ(s.GetColour(), 0xFFFF0909u);
       }},
      {"NaN scale", OneMember(0xFF003801u, &nan, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_FLOAT_EQ(s.scale, 1.0f); }},
      {"tiny aspect", OneMember(0xFF00380Fu, &tinyAspect, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_FLOAT_EQ(s.aspect, 0.1f); }},
      {"many turns", OneMember(0xFF003802u, &bigTurn, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_FLOAT_EQ(s.rotation, 0.75f); }},
      {"long ruler", OneMember(0xFF00380Au, &hugeLength, 4), 0,
       [](const CFrisketWidget& s) { EXPECT_FLOAT_EQ(s.rulerLength, 10000.0f); }},
      {"float cut short", OneMember(0xFF003801u, &hugeScale, 2), 16, nullptr},
      {"JPEG mask", OneMember(0xFF00380Du, jpeg, sizeof jpeg), 16,
       [](const CFrisketWidget& s) { EXPECT_EQ(s.GetLevelCount(), 0); }},
  };
  for (const SCase& c : cases) {
    CFrisketWidget stencil;
    EXPECT_EQ(ReadBack(c.bytes, &stencil), c.result) << c.name;
    if (c.check) c.check(stencil);
  }
}

TEST_F(FrisketRecordTest, AMaskMakesABitmapStencilWhateverTheShapeSaid) {
  CFrisketWidget written;
  ASSERT_EQ(written.SetMaskImage(SolidMask(16, 16, 90)), 0);
  tCMemFile file;
  ASSERT_EQ(written.Write(&file, 1), 0);
  std::vector<uint8_t> bytes = Bytes(file);
  // The shape member is the eighth: a ruler's shape with a mask behind it,
  // which a ruler's record never holds.
  const size_t shapeValue = 12 + 7 * 12 + (4 + 4 + 8 + 8 + 4 + 4 + 4) + 12;
  // 12 for the group header, 7 x 12 for the member headers up to here, 36 for their payloads and
  // 12 for the shape's own header give 144; the tag byte 0x08 at 132 confirms that the layout
  // still holds.
  ASSERT_EQ(bytes[shapeValue - 12], 0x08);
  // 1 is the ruler's shape. The mask chunk comes later in the record and has the last word.
  bytes[shapeValue] = 1;
  CFrisketWidget read;
  ASSERT_EQ(ReadBack(bytes, &read), 0);
  EXPECT_EQ(read.shape, CFrisketWidget::kShapeBitmap);
  // 16, 8 and 4 a side.
  EXPECT_EQ(read.GetLevelCount(), 3);
}

TEST_F(FrisketRecordTest, ACutOrDamagedMaskGivesNoStencil) {
  CFrisketWidget written;
  ASSERT_EQ(written.SetMaskImage(SolidMask(40, 40, 200)), 0);
  tCMemFile file;
  ASSERT_EQ(written.Write(&file, 1), 0);
  const std::vector<uint8_t> whole = Bytes(file);
  // The mask chunk is last: damage its picture's data, and cut it short.
  std::vector<uint8_t> damaged = whole;
  // The lengths stay true here, so only decoding the picture can reveal the damage.
  for (size_t i = whole.size() - 20; i < whole.size(); ++i) damaged[i] ^= 0x5A;
  // Here the mask chunk claims 30 bytes more than the stream holds.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 30);
  for (const auto& bytes : {damaged, cut}) {
    CFrisketWidget read;
    EXPECT_EQ(ReadBack(bytes, &read), 16);
    EXPECT_EQ(read.GetLevelCount(), 0);
  }
}

TEST_F(FrisketRecordTest, TheMaskSavesAsAPictureAndLoadsBack) {
  // The process id keeps test runs side by side from sharing the file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("stencil-mask-" + std::to_string(::getpid()) + ".png");
  CFrisketWidget stencil;
  ASSERT_EQ(stencil.SetMaskImage(MakeMask(24, 16, [](int x, int y) { return x * 10 + y; })), 0);
  tCString name;
  name.AssignNarrow(path.string().c_str());
  const tCFRef file(name);
  ASSERT_EQ(stencil.SaveMaskFile(&file, FindFileTypeForWriting(tCString(u"png"))), 0);

  CFrisketWidget loaded;
  ASSERT_EQ(loaded.LoadMaskFile(&file), 0);
  {
    tCMemFile picture;
    ASSERT_EQ(loaded.SaveMaskFile(&file, FindFileTypeForWriting(tCString(u"png"))), 0);
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    picture.Write(bytes.data(), static_cast<int>(bytes.size()));
    picture.SeekToStart();
    EXPECT_NE(CFrisketWidget::IsStencilImageFile(&picture), 0);
    tCMemFile text;
    text.Write("not a picture", 13);
    text.SeekToStart();
    EXPECT_EQ(CFrisketWidget::IsStencilImageFile(&text), 0);
  }
  EXPECT_EQ(loaded.shape, CFrisketWidget::kShapeBitmap);
  CImNav8 mask(loaded.GetLevel(0));
  ASSERT_EQ(mask.GetWidth(), 24);
  // 23 * 10 + 15 = 245: the last pixel survives the file unchanged.
  EXPECT_EQ(mask.GetRow(15)[23], 245);
  // Removed first, so that the file's absence below shows that the refused save created none.
  std::filesystem::remove(path);

  CFrisketWidget empty;
  EXPECT_EQ(empty.SaveMaskFile(&file, FindFileTypeForWriting(tCString(u"png"))), 6);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The file chooser names the file: without an interface to show it,
  // nothing is saved and the failure is answered.
  EXPECT_EQ(stencil.OnSaveMaskCommand(), 24);
  // The missing mask is noticed before the chooser is tried, hence 6 and not 24.
  EXPECT_EQ(empty.OnSaveMaskCommand(), 6);
}

}  // namespace
