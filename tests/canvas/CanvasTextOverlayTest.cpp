/*
 * Draws the canvas view into an image before and during the editing of a text layer, and compares
 * the two pictures pixel by pixel. The fixture builds the scene once: a window, a canvas in its
 * middle, and a two-line text as the current layer. Each test takes the plain picture first, since
 * editing marks can't be removed from a picture afterwards. The area expected to change is worked
 * out from the text widget's own line and caret positions, moved by the rounded window position of
 * the box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/canvas/RendererTesting.h"

namespace {

constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 160;

// A 120 x 80 canvas at zoom 1 in a window of 200 x 160, its current layer
// an edited text of two lines whose box lies on whole pixels.
class CanvasTextOverlay : public RendererFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitFontLibrary(), 0);
    parent.SetSize(kWindowWidth, kWindowHeight, 0);
    shown = new CWidget();
    shown->SetSize(kWindowWidth, kWindowHeight, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    MakeCanvas(120, 80);
    // The view is centred: (200 - 120) / 2 = 40 across and (160 - 80) / 2 = 40 down.
    canvas.SetViewOrigin(40, 40, 0);
    backbone.canvas = &canvas;
    CLayerManager& layers = *canvas.GetLayerManager();
    text = new CTextLayer();
    text->Resize(120, 80);
    layers.GetLayers().Add(text);
    layers.RefreshLayerStates();
    layers.SetCurrentIndex(1);
    CRichText rich;
    rich.SetDefaultFontFace(u"DejaVu Sans");
    rich.AppendText(u"abcd\nefgh");
    SRichFontEntry entry;
    entry.name.Assign(u"DejaVu Sans");
    rich.AddFontEntry(entry);
    CRichText::CCharProp style;
    style.size = 9.0f;
    rich.AppendStyle(style, 0);
    ASSERT_EQ(text->SetText(rich), 0);
    const auto& widget = text->GetWidget();
    ASSERT_EQ(widget.GetLineCount(), 2);
    ASSERT_GT(widget.GetWidth(), 10);
    // The box's centre on a whole cell: its corners too.
    ASSERT_EQ(text->SetPlacement({0.0f, 0.0f}, 0.0f), 0);
    CImNav nav(canvas.GetCompositeImage());
    // Gives each cell its own colour, so that a shifted pixel would show: y * 3 reaches at most 79
    // * 3 = 237, less than the step of 2000 between columns.
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x)
        nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 2000 + y * 3);
  }
  void TearDown() override { DoneFontLibrary(); }
  // Returns the window's pixels row by row, so that pixel (x, y) is at y * kWindowWidth + x.
  std::vector<PixelARGB> Draw() {
    CImage target(kWindowWidth, kWindowHeight, 0);
    const tCRect rect{0, 0, kWindowWidth, kWindowHeight};
    EXPECT_EQ(CCanvas::DrawView(reinterpret_cast<intptr_t>(&canvas), shown, rect, &target, 255), 0);
    CImNav nav(&target);
    std::vector<PixelARGB> out;
    for (int y = 0; y < kWindowHeight; ++y)
      out.insert(out.end(), nav.GetRow(y), nav.GetRow(y) + kWindowWidth);
    return out;
  }

  CWidget parent;
  // SetUp hands these two to the parent and to the layer list; the fixture itself does not delete
  // them.
  CWidget* shown = nullptr;
  CTextLayer* text = nullptr;
};

TEST_F(CanvasTextOverlay, ASelectionOverTwoLinesInvertsExactlyItsRectanglesOnAnyProcessors) {
  ThreadingScope one(1, 1);
  const std::vector<PixelARGB> plain = Draw();
  text->SetEditing(1);
  auto& widget = text->GetWidget();
  // From "c" on the first line to after "f" on the second.
  ASSERT_EQ(widget.SetSelection(2, 7, 0), 0);
  const std::vector<PixelARGB> single = Draw();
  std::vector<PixelARGB> eight;
  {
    ThreadingScope threads(8, 1);
    eight = Draw();
  }
  EXPECT_EQ(eight, single);

  // The box's top-left in the window.
  tCPointF origin(0.0f, 0.0f);
  text->BoxToWindow(&origin);
  const int left = static_cast<int>(std::lround(origin.x));
  const int top = static_cast<int>(std::lround(origin.y));
  // The line's bottom row is inclusive, so one more gives the first row of the second line.
  const int split = widget.GetLineBottom(0) + 1;
  const int bottom = widget.GetLineBottom(1) + 1;
  // Column 2 of each line: the x positions of the caret's line.
  ASSERT_EQ(widget.SetCaretIndex(2, 0), 0);
  // GetCaretXs describes the line the caret is on, which is why the caret moves before each
  // reading. Index 7 is past "abcd", the line break and "ef". The pictures are already taken, so
  // these moves can't alter them.
  const int firstFrom = widget.GetCaretXs()[2];
  ASSERT_EQ(widget.SetCaretIndex(7, 0), 0);
  const int secondTo = widget.GetCaretXs()[2];
  ASSERT_EQ(widget.SetSelection(2, 7, 0), 0);
  int inverted = 0;
  for (int y = 0; y < kWindowHeight; ++y)
    for (int x = 0; x < kWindowWidth; ++x) {
      const int bx = x - left;
      const int by = y - top;
      // The first line is selected from "c" to the right edge of the box, the second from the left
      // edge up to and including the caret's column after "f".
      const bool selected = bx >= 0 && bx < widget.GetWidth() &&
                            ((by >= 0 && by < split && bx >= firstFrom) ||
                             (by >= split && by < bottom && bx <= secondTo));
      const PixelARGB before = plain[static_cast<size_t>(y * kWindowWidth + x)];
      const PixelARGB after = single[static_cast<size_t>(y * kWindowWidth + x)];
      // The exclusive or flips the three colour channels and leaves alpha alone.
      EXPECT_EQ(after, selected ? before ^ 0x00FFFFFFu : before) << x << "," << y;
      inverted += selected;
    }
  // Keeps the comparison from passing on an empty selection.
  EXPECT_GT(inverted, 100);
}

TEST_F(CanvasTextOverlay, TheShownCaretInvertsItsColumnsOverItsLineAndNothingElse) {
  ThreadingScope one(1, 1);
  const std::vector<PixelARGB> plain = Draw();
  text->SetEditing(1);
  auto& widget = text->GetWidget();
  ASSERT_EQ(widget.SetCaretIndex(0, 0), 0);
  widget.RestartCaretBlink(1, 0);
  const std::vector<PixelARGB> shown = Draw();
  const tCRect caret = widget.GetCaretRect();
  tCPointF origin(0.0f, 0.0f);
  text->BoxToWindow(&origin);
  const int left = static_cast<int>(std::lround(origin.x));
  const int top = static_cast<int>(std::lround(origin.y));
  for (int y = 0; y < kWindowHeight; ++y)
    for (int x = 0; x < kWindowWidth; ++x) {
      const int bx = x - left;
      const int by = y - top;
      // Both caret columns and the line's bottom row are inclusive.
      const bool onCaret = bx >= caret.left && bx <= caret.right && by >= 0 &&
                           by <= widget.GetLineBottom(0);
      const PixelARGB before = plain[static_cast<size_t>(y * kWindowWidth + x)];
      EXPECT_EQ(shown[static_cast<size_t>(y * kWindowWidth + x)],
                onCaret ? before ^ 0x00FFFFFFu : before)
          << x << "," << y;
    }
}

}  // namespace
