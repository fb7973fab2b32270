/*
 * Writes two stencils into a painting held in memory, reads it back through a second host and
 * compares the result. The source host's WriteStencils puts its stencils, and on request one
 * damaged record after them, into the stream. The target host's ApplyStencils gets byte ranges and
 * turns them into stencils of its own. The damaged run must still give both sound stencils, plus a
 * single skipped line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/stencils/FrisketWidget.h"
#include "document/PaintingFileFormat.h"
#include "document/PaintingReader.h"
#include "document/PaintingWriter.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/document/PaintingTesting.h"

namespace {

using namespace painting_file;

// A host whose stencils are written as given and whose reader keeps the
// records it is handed, read back into stencils.
class StencilPaintingHost : public CFakePaintingHost {
 public:
  int WriteStencils(tCStream* stream) override {
    for (CFrisketWidget* stencil : written)
      if (const int result = stencil->Write(stream, 1)) return result;
    if (!damaged) return 0;
    // A group whose members end inside a member's header.
    int result = stream->WriteUInt32(kStencilRecord);
    // The length of 4 covers exactly the integer written next, so the record itself is whole and
    // only its content is too short.
    if (!result) result = stream->WriteInt64(4);
    if (!result) result = stream->WriteUInt32(0x00010203u);
    return result;
  }
  void ApplyStencils(tCStream* data, const std::vector<SPaintingByteRange>& records,
                     tCString* skippedLines) override {
    ++applied;
    for (const SPaintingByteRange& record : records) {
      auto stencil = std::make_unique<CFrisketWidget>();
      // A failed ASSERT leaves only this function, not the test, so the test checks the size of
      // read before it uses an index.
      ASSERT_EQ(data->SetPosition(record.begin), 0);
      ASSERT_EQ(stencil->Read(data, record.end - record.begin), 0);
      read.push_back(std::move(stencil));
    }
    (void)skippedLines;
  }

  // Borrowed pointers: the stencils must still exist when the painting is written.
  std::vector<CFrisketWidget*> written;
  int damaged = 0;
  int applied = 0;
  std::vector<std::unique_ptr<CFrisketWidget>> read;
};

TEST(PaintingStencils, StencilsComeBackWithThePaintingAndADamagedOneIsNamed) {
  CFrisketWidget ruler;
  ruler.SetShape(CFrisketWidget::kShapeRuler);
  ruler.SetMode(CFrisketWidget::kModeRuler, 0);
  ruler.SetRotation(0.95f, 0, 0);
  ruler.SetCanvasPosition({40.0f, 90.0f}, 0);
  CFrisketWidget disc;
  auto* mask = new CImage8(16, 16);
  {
    // The block ends the navigator before the mask goes to SetMaskImage.
    CImNav8 nav(mask);
    nav.Fill(255);
  }
  ASSERT_EQ(disc.SetMaskImage(mask), 0);
  disc.SetCanvasPosition({-120.0f, -60.0f}, 0);

  const struct {
    const char* name;
    int damaged;
    size_t skippedLines;
  } cases[] = {{"sound", 0, 0}, {"one damaged", 1, 1}};
  for (const auto& c : cases) {
    StencilPaintingHost source;
    source.written = {&ruler, &disc};
    source.damaged = c.damaged;
    tCMemFile file;
    ASSERT_EQ(WritePaintingStream(&source, &file, kSaveMask), 0) << c.name;

    StencilPaintingHost target;
    ASSERT_EQ(ReadPaintingData(&target, &file, u"Harbour", u""), 0) << c.name;
    EXPECT_EQ(target.applied, 1) << c.name;
    // Two in both runs: the damaged record is written last and adds a skipped line instead of a
    // stencil.
    ASSERT_EQ(target.read.size(), 2u) << c.name;
    EXPECT_EQ(target.read[0]->shape, CFrisketWidget::kShapeRuler);
    EXPECT_EQ(target.read[0]->mode, CFrisketWidget::kModeRuler);
    EXPECT_FLOAT_EQ(target.read[0]->rotation, 0.95f);
    EXPECT_EQ(target.read[1]->shape, CFrisketWidget::kShapeBitmap);
    EXPECT_EQ(target.read[1]->GetCanvasPosition(), (tCPointF{-120.0f, -60.0f}));
    ASSERT_EQ(target.skipped.size(), c.skippedLines) << c.name;
    if (c.skippedLines) { EXPECT_EQ(target.skipped[0], tCString(u"Stencil\n")); }
  }
}

}  // namespace
