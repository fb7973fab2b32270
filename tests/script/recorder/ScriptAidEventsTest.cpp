// The stencil, reference picture and tracing image events as the recorder
// writes them, line for line, and the pictures they carry read back.
#include <string>
#include <vector>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "script/interpreter/ScriptText.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/ReferenceImageQuery.h"

namespace {

// No test here moves the clock, so each event line opens with a zero wait. The load test also
// searches for this prefix to find where the next event begins.
constexpr char16_t kHead[] = u"Wait: 0.000s\tEvType: Command\tCommandID: ";

std::u16string Event(const std::u16string& fields) { return kHead + fields; }

void Fill(tCMemFile& file, const std::string& bytes) {
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
}

// Every byte value, and more than one data line of them.
std::string AllBytes() {
  std::string bytes;
  // The 600 bytes run from 0 to 255 twice and then from 0 to 87. The data lines hold 200 bytes
  // each, so a picture of them takes three lines.
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i & 0xFF);
  return bytes;
}

class ScriptAidEventsTest : public ScriptRecordingTest {
 protected:
  // The bytes of the block whose data lines follow the line at first, as
  // the script reader takes them back; the closing line must end it.
  std::string ReadBack(const std::vector<std::u16string>& lines, size_t first,
                       const std::u16string& closing) {
    // This ends the recording, so a test makes all its records and takes its lines before the
    // first call.
    manager->SetMode(kScriptIdle);
    // The same name serves for stencil, reference and tracing pictures. A second call in one test
    // has to begin with an empty block, or the first picture's bytes would stand in front of the
    // second's.
    EXPECT_EQ(manager->BeginBinaryBlock(u"Frisket Image"), 0);
    size_t at = first + 1;
    // The line at first ends in the opening brace and holds no data, so reading starts one line
    // later. Data lines begin with two tabs and the closing line with four spaces, which is what
    // ends the loop.
    for (; at < lines.size() && lines[at].rfind(u"\t\t", 0) == 0; ++at) {
      manager->GetCurrentLine() = tCString(lines[at].c_str());
      // The tabs in front are layout and not data, so they go before the characters are turned
      // back into bytes.
      TrimScriptSpace(manager->GetCurrentLine());
      EXPECT_EQ(manager->ReadBinaryChars(), kResultHandled);
    }
    // Running off the end means that the block was never closed. EXPECT does not leave the
    // function, so the test below keeps the index in range.
    EXPECT_LT(at, lines.size());
    if (at < lines.size()) {
      EXPECT_EQ(lines[at], closing);
    }
    const CMemBlock& bytes = manager->GetBinaryBlock().bytes;
    // The length is passed along because the pictures contain zero bytes: AllBytes starts with
    // one, and a string built from the pointer alone would be empty.
    return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()),
                       static_cast<size_t>(bytes.GetSize()));
  }
};

// The guide's fields are set to plain, easily told values so that a dropped or exchanged field
// shows in the text. Its shape is set as well, but the transform line does not carry it.
TEST_F(ScriptAidEventsTest, EachStencilEventCarriesItsFields) {
  CFrisketWidget guide;
  guide.SetStencilId(7);
  guide.mode = CFrisketWidget::kModeGuide;
  guide.shape = CFrisketWidget::kShapeCircle;
  guide.position = {-12.5f, 40.0f};
  guide.scale = 1.5f;
  guide.rotation = 0.25f;
  guide.aspect = 2.0f;
  // Only one of the two flips is set, so MirH and MirV must come out different; a writer that
  // mixed them up would be caught.
  guide.flipHorizontal = 1;
  guide.invert = 1;
  guide.rulerLength = 350.0f;
  guide.rulerUnitA = 2;
  guide.rulerUnitB = 3;
  guide.pinOffset = {3.0f, -4.5f};
  ASSERT_EQ(manager->RecordFrisketXForm(guide), 0);
  ASSERT_EQ(manager->RecordShowFrisket(7, 0), 0);
  // The largest 32-bit id has to be written as an unsigned number; treated as signed it would read
  // -1.
  ASSERT_EQ(manager->RecordShowFrisket(4294967295u, 1), 0);
  CFrisketWidget ruler;
  ruler.SetStencilId(8);
  ruler.mode = CFrisketWidget::kModeRuler;
  ruler.shape = CFrisketWidget::kShapeRuler;
  tCMemFile unused;
  Fill(unused, "not a picture");
  // A generated shape records no block, whatever stream it is given.
  ASSERT_EQ(manager->RecordFrisketLoaded(ruler, &unused), 0);
  // Four records give exactly four lines. The ruler's line has no brace at its end and nothing
  // follows it, which shows that the stream was left out.
  EXPECT_EQ(Lines(),
            (std::vector<std::u16string>{
                Event(u"FrisketXForm\tIdx: 7\tMode: 2 ()\tLoc: (-12.5, 40)\tScale: 1.5\tRot: 0.25"
                      u"\tAspect: 2\tMirH: YES\tMirV: NO\tInvert: YES\tLen: 350\tUnitA: 2\tUnitB: 3"
                      u"\tPin: (3, -4.5)"),
                Event(u"ShowFrisket\tIdx: 7\tVisible: NO"),
                Event(u"ShowFrisket\tIdx: 4294967295\tVisible: YES"),
                Event(u"FrisketLoaded\tIdx: 8\tType: 1 (Ruler)\tMode: 1 ()\tLoc: (0, 0)\tScale: 1"
                      u"\tRot: 0\tPin: (0, 0)"),
            }));
}

TEST_F(ScriptAidEventsTest, APictureStencilCarriesTheBytesItWasReadFrom) {
  CFrisketWidget stencil;
  stencil.SetStencilId(3);
  stencil.shape = CFrisketWidget::kShapeBitmap;
  tCMemFile picture;
  // Filling the stream leaves its position at the end. The picture still has to come back whole,
  // so the writer may not start from the current position.
  Fill(picture, AllBytes());
  ASSERT_EQ(manager->RecordFrisketLoaded(stencil, &picture), 0);
  const std::vector<std::u16string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  // For a bitmap the same event goes on after the pin with the block's name and an opening brace;
  // the data lines follow it.
  EXPECT_EQ(lines[0], Event(u"FrisketLoaded\tIdx: 3\tType: 0 (Bitmap)\tMode: 0 ()\tLoc: (0, 0)"
                            u"\tScale: 1\tRot: 0\tPin: (0, 0)\tFrisket Image: {"));
  EXPECT_EQ(ReadBack(lines, 0, u"    }    // End of frisket image binary data."), AllBytes());
}

// A new widget has no shape until one is set. The refusal comes before the event line is written,
// so no opened block is left behind in the script.
TEST_F(ScriptAidEventsTest, AStencilOfNoShapeWritesNothing) {
  CFrisketWidget unset;
  tCMemFile picture;
  Fill(picture, "abc");
  EXPECT_EQ(manager->RecordFrisketLoaded(unset, &picture), kResultBadParameter);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ScriptAidEventsTest, EachReferenceAndTracingEventCarriesItsFields) {
  // The arguments are index, rotation, size, location, scale and offset, while the line puts
  // location before size and rotation after scale. The two pairs 320, 240 and 0.25, 0.75 would
  // show an exchange.
  ASSERT_EQ(manager->RecordTransform(1, 0.5f, {320, 240}, {0.25f, 0.75f}, 2.0f, {-3.5f, 4.0f}),
            0);
  // A window no longer listed writes nothing.
  ASSERT_EQ(manager->RecordTransform(-1, 0.0f, {1, 1}, {0, 0}, 1.0f, {0, 0}), 0);
  // Unlike the transform, show and delete do write an index of -1. All three return 0, so the
  // result alone does not tell whether a line was written.
  ASSERT_EQ(manager->RecordShow(-1, 0), 0);
  ASSERT_EQ(manager->RecordShow(2, 1), 0);
  ASSERT_EQ(manager->RecordDelete(-1), 0);
  ASSERT_EQ(manager->RecordDelete(1), 0);
  // The offset comes first in the call and last in the line, and the single scale is written for
  // both axes: 1.5 becomes (1.5, 1.5).
  ASSERT_EQ(manager->RecordTracingXForm({-20, 15}, 1.5f), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::u16string>{
                Event(u"ReferenceImageXForm\tIdx: 1\tLoc: (0.25, 0.75)\tSize: (320, 240)"
                      u"\tScale: 2\tRot: 0.5\tOff: (-3.5, 4)"),
                Event(u"ShowReferenceImage\tIdx: -1\tVisible: NO"),
                Event(u"ShowReferenceImage\tIdx: 2\tVisible: YES"),
                Event(u"DeleteReferenceImage\tIdx: -1"),
                Event(u"DeleteReferenceImage\tIdx: 1"),
                Event(u"TracingXForm\tScale: (1.5, 1.5)\tOff: (-20, 15)"),
            }));
}

// Both loads are recorded before anything is read back, so the file holds two blocks in a row and
// each must be closed before the next event starts.
TEST_F(ScriptAidEventsTest, TheLoadsCarryTheirPicturesAsBlocks) {
  tCMemFile picture;
  Fill(picture, AllBytes());
  ReferenceImageQuery query;
  query.index = 2;
  query.stream = &picture;
  ASSERT_EQ(manager->RecordLoad(query), 0);
  ASSERT_EQ(manager->RecordLoadTraceImage(&picture), 0);
  const std::vector<std::u16string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], Event(u"LoadReferenceImage\tIdx: 2\tReference Image: {"));
  EXPECT_EQ(ReadBack(lines, 0, u"    }    // End of reference image binary data."), AllBytes());
  size_t tracing = 1;
  while (tracing < lines.size() && lines[tracing].rfind(kHead, 0) != 0) ++tracing;
  ASSERT_LT(tracing, lines.size());
  EXPECT_EQ(lines[tracing], Event(u"LoadTraceImage\tTracing Image: {"));
  EXPECT_EQ(ReadBack(lines, tracing, u"    }    // End of tracing image binary data."),
            AllBytes());
}

// A picture handed over in memory goes as PNG; without either nothing goes.
TEST_F(ScriptAidEventsTest, AReferenceFromMemoryIsWrittenAsPng) {
  // This query has neither a stream nor an image, and the refusal must leave the file empty.
  ReferenceImageQuery empty;
  EXPECT_EQ(manager->RecordLoad(empty), kResultBadParameter);
  EXPECT_TRUE(Lines().empty());
  CImage image(5, 4);
  ReferenceImageQuery query;
  query.index = 0;
  query.image = &image;
  ASSERT_EQ(manager->RecordLoad(query), 0);
  const std::vector<std::u16string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  const std::string bytes = ReadBack(lines, 0, u"    }    // End of reference image binary data.");
  // The eight bytes are the signature that every PNG file starts with. The rest of the encoded
  // picture is not compared.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// A picture stream longer than a binary block could be read back: each
// load is refused as damaged data and writes no line at all.
TEST_F(ScriptAidEventsTest, APictureBeyondTheBlockBoundIsNotRecorded) {
  // The stream claims one byte more than the bound but holds only 600, so no huge buffer is
  // needed. The refusal therefore has to come from the length the stream reports, not from bytes
  // already copied.
  class HugePicture : public tCMemFile {
   public:
    int64_t GetLength() override { return int64_t{CScriptManager::kMaxBinaryBlockBytes} + 1; }
  };
  HugePicture picture;
  Fill(picture, AllBytes());
  ReferenceImageQuery query;
  query.index = 0;
  query.stream = &picture;
  EXPECT_EQ(manager->RecordLoad(query), kResultReadWriteFailed);
  EXPECT_EQ(manager->RecordLoadTraceImage(&picture), kResultReadWriteFailed);
  // The stencil needs the bitmap shape here, because a generated shape ignores its stream and
  // would be recorded without an error.
  CFrisketWidget stencil;
  stencil.SetStencilId(3);
  stencil.shape = CFrisketWidget::kShapeBitmap;
  EXPECT_EQ(manager->RecordFrisketLoaded(stencil, &picture), kResultReadWriteFailed);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
