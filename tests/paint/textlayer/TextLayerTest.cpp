/*
 * Checks a text layer from rich text to painted cells and back: record writing and reading,
 * placement and turn, reflow, window mapping, hit tests and the edit overlay. The fixture serves
 * two fonts, installs a backbone that hands out a settable canvas view, and makes a 200 x 100
 * layer. Tests feed it text from one builder, then compare flattened cells, alpha totals, ink
 * bounds or written RTF. Placement is the offset of the box's centre from the layer's centre, and
 * angles are fractions of a whole turn. The backbone is global state, so it is installed before
 * the layer is made and cleared after the layer is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RotatedBounds.h"
#include "framework/text/RtfParser.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerRecordTags.h"
#include "paint/LayerXFormState.h"
#include "paint/ToolSizeScale.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/framework/text/FontTesting.h"

namespace {

// A cell as the text layer makes it of a colour and an attribute pixel.
CPaintCell CellOf(PixelARGB colour, PixelARGB attribute) {
  // Depth stays zero from the value initialisation. Bit 8 of the attribute is masked away, so
  // wetShine is an even number: 0x3A5C and 0x3B5C both give wetShine 0x3A and metallic 0x5C.
  CPaintCell cell{};
  cell.colour = colour;
  cell.wetShine = static_cast<uint8_t>((attribute & 0xFE00u) >> 8);
  cell.metallic = static_cast<uint8_t>(attribute & 0xFFu);
  return cell;
}

// A canvas shown in a window under zoom, view turn and mirror: window =
// R(turn) * (canvas - centre) * zoom, mirrored in x when asked, + origin.
class ViewCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  // The pointer is only a non-null marker for a canvas that has a window. It points at no object
  // and must not be dereferenced.
  CWidget* GetWidget() const override { return shown ? reinterpret_cast<CWidget*>(1) : nullptr; }
  // Mirroring comes after the turn and before the origin is added, so it flips about the window
  // point of the canvas centre. With the default view at zoom 2, canvas (110, 50) lies (10, 0)
  // from the centre and lands at (170, 120), or at (130, 120) when mirrored.
  tCPointF CanvasToWindow(tCPointF p) const override {
    tCPointF q = RotateBy(p - Centre(), turn * kTurnToRadians) * zoom;
    if (mirrored) q.x = -q.x;
    return q + origin;
  }
  // Undoes the steps of CanvasToWindow in reverse order. Mirror and turn do not commute, so the
  // flip has to go before the turn is taken back. Zoom must not be zero.
  tCPointF WindowToCanvas(tCPointF p) const override {
    tCPointF q = p - origin;
    if (mirrored) q.x = -q.x;
    return RotateBy(q / zoom, -turn * kTurnToRadians) + Centre();
  }
  float GetZoom() const override { return zoom; }
  float GetRotation() const override { return turn; }
  tCPointF Centre() const { return {width / 2.0f, height / 2.0f}; }

  // The same 200 x 100 as the layer made in SetUp, so the canvas centre (100, 50) is that layer's
  // centre too.
  int width = 200;
  int height = 100;
  float zoom = 1.0f;
  float turn = 0.0f;
  bool mirrored = false;
  bool shown = true;
  // The window point where the canvas centre lands, not the window position of the canvas's
  // top-left corner.
  tCPointF origin{150.0f, 120.0f};
};

// Supplies the view through which the layer converts between box and window, and ignores the
// transform calls. The canvas is borrowed: the fixture owns it and has to outlive its use here.
class CanvasBackbone : public CLayerBackbone {
 public:
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CLayerCanvas* GetLayerCanvas() override { return canvas; }
  CLayerCanvas* canvas = nullptr;
};

// Text layers of 200 x 100 cells writing in the box font (letters 5 x 8
// boxes advancing 6 cells, lines of 10) or in the outline sans.
class TextLayerTest : public FontTest {
 protected:
  // Both font records are added before the font file is opened, and the layer comes last, when
  // fonts and backbone are in place.
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    AddFontRecord(u"Sans", ReadWholeFile(kDejaVuSans));
    OpenFontFile();
    backbone.canvas = &view;
    SetLayerBackbone(&backbone);
    layer = std::make_unique<CTextLayer>();
    layer->Resize(200, 100);
  }
  // Takes things down in the reverse order. The global backbone pointer must be cleared because it
  // refers to a member of this fixture, which dies with the test.
  void TearDown() override {
    layer.reset();
    SetLayerBackbone(nullptr);
    FontTest::TearDown();
  }

  // Gives the text one font entry, one style and one run, so tests vary the face, size, weight or
  // alignment and nothing else. Alignment 0 is left, 1 centred and 2 right.
  static CRichText Text(const std::u16string& chars, const char16_t* face = u"Box",
                        float size = 10.0f, bool bold = false, int alignment = 0) {
    CRichText text;
    text.SetDefaultFontFace(face);
    text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
    SRichFontEntry entry;
    entry.id = 0;
    entry.name.Assign(face);
    text.AddFontEntry(entry);
    CRichText::CCharProp style;
    style.size = size;
    style.colour = 0xFF204080u;
    style.custom = 0x00003A5Cu;
    if (bold) style.bold = 1;
    text.AppendStyle(style, 0);
    SRichRun run;
    run.alignment = alignment;
    text.AppendRun(run, 0);
    return text;
  }

  // Flattens the layer's tiles into one row-by-row vector, so for bounds that start at (0, 0) cell
  // (x, y) sits at index y * width + x. Results of two layers of the same size can then be
  // compared by index.
  static std::vector<CPaintCell> Cells(CTextLayer& layer) {
    std::vector<CPaintCell> cells;
    CPaintCellMap* map = layer.GetPaintCellMap();
    const tCRect bounds = map->GetBounds();
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) {
        auto* tile = map->GetTile(map->GetTileIndex(x, y), 1);
        CPaintCell* stored = tile ? tile->GetCells() : nullptr;
        // Tiles hold 128 x 128 cells, so the low seven bits of each coordinate address a cell
        // within its tile: (130, 5) is cell 5 * 128 + 2 = 642. Where a tile or its cells do not
        // exist, a default cell keeps the indices in step.
        cells.push_back(stored ? stored[((y & 127) << 7) + (x & 127)] : CPaintCell{});
      }
    return cells;
  }

  // The total measures how much ink there is wherever it lies; an opaque cell adds 255.
  static int64_t AlphaSum(const std::vector<CPaintCell>& cells) {
    int64_t sum = 0;
    for (const CPaintCell& cell : cells) sum += cell.colour >> 24;
    return sum;
  }

  // Inclusive bounds of the cells with alpha, in a 200-wide layer.
  static tCRect InkBounds(const std::vector<CPaintCell>& cells, int width = 200) {
    // The box starts inside out so that the first inked cell sets all four sides. Without any ink
    // it stays that way, and subtracting its sides would overflow, so callers need cells with ink.
    tCRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < cells.size(); ++i) {
      if ((cells[i].colour >> 24) == 0) continue;
      // The width must be the one the cells were flattened with. At 200, index 1234 is x 34, y 6.
      const int x = static_cast<int>(i) % width;
      const int y = static_cast<int>(i) / width;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
    return box;
  }

  // Serialises text and styles to one string, so two rich texts can be compared with a single
  // equality and the length of the RTF can be measured in bytes.
  static std::string Rtf(CRichText& text) {
    tCMemFile out;
    CRTFParser parser;
    parser.Write(out, text, 0, 0xFFFFFF);
    return std::string(reinterpret_cast<const char*>(out.GetData()),
                       static_cast<size_t>(out.GetLength()));
  }

  ViewCanvas view;
  CanvasBackbone backbone;
  // Made once the fonts are served.
  std::unique_ptr<CTextLayer> layer;
};

TEST_F(TextLayerTest, ARecordReadBackKeepsTextStylesPlacementAndCells) {
  ASSERT_EQ(layer->SetText(Text(u"Hello\nWorld", u"Sans", 14.0f, true)), 0);
  ASSERT_EQ(layer->SetPlacement({12.5f, -7.0f}, 0.1f), 0);
  ASSERT_EQ(layer->RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
  const std::vector<CPaintCell> cells = Cells(*layer);
  ASSERT_GT(AlphaSum(cells), 0);

  tCMemFile stream;
  ASSERT_EQ(layer->Write(&stream, 1, 0, nullptr, nullptr), 0);
  CTextLayer copy;
  copy.Resize(200, 100);
  // Writing leaves the position at the end of the stream, so it has to go back to the start before
  // the record is read.
  stream.SetPosition(0);
  ASSERT_EQ(copy.ReadRecord(&stream, stream.GetLength(), nullptr), 0);
  EXPECT_EQ(Rtf(copy.GetWidget().GetRichText()), Rtf(layer->GetWidget().GetRichText()));
  EXPECT_EQ(copy.GetTextPlacement(), layer->GetTextPlacement());
  // Exact float equality is meant: the angle passes through the record without rounding.
  EXPECT_EQ(copy.GetTextRotation(), 0.1f);
  const std::vector<CPaintCell> read = Cells(copy);
  ASSERT_EQ(read.size(), cells.size());
  // Within one level per channel, as the renderer's golden images are.
  int differing = 0;
  // Depth must match exactly. The metallic and colour bytes may differ by one, but wetShine by
  // two, because its lowest bit is masked off and its neighbouring values are two apart.
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto Near = [](int a, int b, int by) { return std::abs(a - b) <= by; };
    bool near = read[i].depth == cells[i].depth && Near(read[i].metallic, cells[i].metallic, 1) &&
                Near(read[i].wetShine, cells[i].wetShine, 2);
    for (int shift = 0; shift < 32; shift += 8)
      near = near && Near(static_cast<int>((read[i].colour >> shift) & 0xFF),
                          static_cast<int>((cells[i].colour >> shift) & 0xFF), 1);
    // The counter rises for every cell that differs, while only the first five are printed, which
    // keeps a wholly wrong image from flooding the log.
    if (!near && differing++ < 5)
      ADD_FAILURE() << i % 200 << "," << i / 200 << " " << std::hex << read[i].colour << " "
                    << cells[i].colour;
  }
  EXPECT_EQ(differing, 0);
}

// The fixed form's text part is whole steps of 10012 bytes; up to 9987
// bytes of RTF fit one step with at least a byte of padding.
TEST_F(TextLayerTest, TheFixedFormGrowsInWholeStepsAndReadsEveryLengthBack) {
  CRichText probe = Text(u"");
  probe.AppendText(u"a");
  // The RTF size of everything but the letters, found by measuring one letter and taking it off.
  // Each further 'a' adds one byte, so if this were 300, an RTF of 9987 bytes would need 9687
  // letters.
  const int base = static_cast<int>(Rtf(probe).size()) - 1;
  // The pairs sit on both sides of a step. One step leaves 25 bytes beyond the longest RTF it
  // takes (10012 - 9987), and each further step adds 10012 bytes of room: 19999 + 25 is exactly
  // 20024, and one byte more needs a third step.
  struct Case {
    int rtfLength;
    int64_t part;
  } cases[] = {{9987, 10012}, {9988, 20024}, {19999, 20024}, {20000, 30036}};
  for (const Case& c : cases) {
    CTextLayer source;
    source.Resize(200, 100);
    ASSERT_EQ(source.SetText(Text(std::u16string(static_cast<size_t>(c.rtfLength - base), u'a'))),
              0);
    ASSERT_EQ(static_cast<int>(Rtf(source.GetWidget().GetRichText()).size()), c.rtfLength);
    tCMemFile stream;
    ASSERT_EQ(source.WriteRecord(&stream), 0);
    // The part ends where the placement chunk begins.
    const unsigned char* data = stream.GetData();
    int64_t at = 0;
    // Walks from chunk to chunk. A header starts with a 4-byte tag and an 8-byte size, and the
    // size does not count the header itself, so both are added to reach the next one. The loop
    // condition keeps a header from being read past the end.
    while (at + kChunkHeaderSize <= stream.GetLength()) {
      int32_t tag = 0;
      // The fields are copied out because a chunk can start at any byte offset, where a direct
      // integer read could be misaligned.
      std::memcpy(&tag, data + at, 4);
      if (static_cast<uint32_t>(tag) == CTextLayer::kTagPlacement) break;
      int64_t size = 0;
      std::memcpy(&size, data + at + 4, 8);
      at += kChunkHeaderSize + size;
    }
    EXPECT_EQ(at, c.part) << c.rtfLength;
    CTextLayer back;
    back.Resize(200, 100);
    stream.SetPosition(0);
    ASSERT_EQ(back.ReadRecord(&stream, stream.GetLength(), nullptr), 0);
    EXPECT_EQ(back.GetWidget().GetRichText().text.GetLength(),
              source.GetWidget().GetRichText().text.GetLength());
  }
}

// Writes a text record whose text chunk holds the bytes.
std::string TextRecordWith(const std::string& rtf, int64_t claimed) {
  tCMemFile stream;
  int64_t header = 0;
  BeginChunk(&stream, static_cast<int>(layer_tags::kTextRecord), &header);
  // The header states the claimed length, which need not be the number of bytes that follow.
  const tCChunkHeader text{static_cast<int32_t>(CTextLayer::kTagText), claimed};
  text.Write(&stream);
  stream.Write(rtf.data(), static_cast<int>(rtf.size()));
  // A placement follows only when the claimed length is true, since only then does the next chunk
  // begin where a reader looks for it.
  if (claimed == static_cast<int64_t>(rtf.size()))
    WriteChunkPointF(&stream, static_cast<int>(CTextLayer::kTagPlacement), {3.0f, 4.0f});
  EndChunk(&stream, header);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetLength()));
}

// Separates two outcomes: bad RTF inside a well-formed chunk still reads successfully, with the
// text emptied and marked unreadable, while an impossible chunk length makes the whole read fail.
TEST_F(TextLayerTest, HostileTextChunksLeaveAnEmptyTextAndKeepTheCells) {
  ASSERT_EQ(layer->SetText(Text(u"keep")), 0);
  // SetText alone already paints cells, so this total is what a layer showing "keep" must still
  // have after its text was lost.
  const int64_t painted = AlphaSum(Cells(*layer));
  ASSERT_GT(painted, 0);
  const std::string deep = "{\\rtf1 " + std::string(5000, '{') + "x" + std::string(5000, '}') + "}";
  // The first two records state their true length, so the trouble is in the RTF: 20 bytes that
  // leave two groups open, and 5000 nested groups. The last two have harmless RTF but claim 1 <<
  // 30 or -5 bytes.
  struct Case {
    const char* what;
    std::string record;
    bool readFails;
  } cases[] = {
      {"truncated", TextRecordWith("{\\rtf1\\ansi {\\b bold", 20), false},
      {"deep groups", TextRecordWith(deep, static_cast<int64_t>(deep.size())), false},
      {"length past the record", TextRecordWith("{\\rtf1 x}", 1 << 30), true},
      {"negative length", TextRecordWith("{\\rtf1 x}", -5), true},
  };
  for (const Case& c : cases) {
    CTextLayer target;
    target.Resize(200, 100);
    ASSERT_EQ(target.SetText(Text(u"keep")), 0);
    tCMemFile stream;
    stream.Write(c.record.data(), static_cast<int>(c.record.size()));
    stream.SetPosition(0);
    const int result = target.ReadRecord(&stream, stream.GetLength(), nullptr);
    EXPECT_EQ(result != 0, c.readFails) << c.what;
    // After a failed read nothing is expected of the layer's text or cells, so the remaining
    // checks apply only to reads that succeeded.
    if (c.readFails) continue;
    EXPECT_EQ(target.HasUnreadableText(), 1) << c.what;
    EXPECT_EQ(target.GetWidget().GetRichText().text.GetLength(), 0) << c.what;
    EXPECT_EQ(AlphaSum(Cells(target)), painted) << c.what;
  }
}

// Each chunk is repeated, first with a usable value and then with one that is not finite. The
// later chunk is dropped whole, so the valid y of 1 beside the NaN is not taken either, and the
// read still returns 0.
TEST_F(TextLayerTest, ABoxThatIsNotANumberInARecordKeepsItsLastPlace) {
  tCMemFile stream;
  int64_t header = 0;
  BeginChunk(&stream, static_cast<int>(layer_tags::kTextRecord), &header);
  WriteChunkPointF(&stream, static_cast<int>(CTextLayer::kTagPlacement), {3.0f, 4.0f});
  WriteChunkPointF(&stream, static_cast<int>(CTextLayer::kTagPlacement), {NAN, 1.0f});
  WriteChunkFloat(&stream, static_cast<int>(CTextLayer::kTagRotation), 0.25f);
  WriteChunkFloat(&stream, static_cast<int>(CTextLayer::kTagRotation), INFINITY);
  EndChunk(&stream, header);
  stream.SetPosition(0);
  ASSERT_EQ(layer->ReadRecord(&stream, stream.GetLength(), nullptr), 0);
  EXPECT_EQ(layer->GetTextPlacement(), tCPointF(3.0f, 4.0f));
  EXPECT_EQ(layer->GetTextRotation(), 0.25f);
}

// A painting opened at half its size halves the box's place and its letters
// and keeps the turn.
TEST_F(TextLayerTest, APaintingReadScaledScalesThePlacementAndTheFontSizes) {
  ASSERT_EQ(layer->SetText(Text(u"Half", u"Sans", 20.0f, false)), 0);
  ASSERT_EQ(layer->SetPlacement({100.0f, -40.0f}, 0.2f), 0);
  tCMemFile stream;
  ASSERT_EQ(layer->Write(&stream, 1, 0, nullptr, nullptr), 0);
  CTextLayer copy;
  copy.Resize(200, 100);
  stream.SetPosition(0);
  // The scale is a global that takes effect while the record is read. It is put back before the
  // result is asserted, because a failing ASSERT leaves the test at once and later tests would run
  // at half size.
  ToolSizeScale = 0.5f;
  const int result = copy.ReadRecord(&stream, stream.GetLength(), nullptr);
  ToolSizeScale = 1.0f;
  ASSERT_EQ(result, 0);
  EXPECT_EQ(copy.GetTextPlacement(), tCPointF(50.0f, -20.0f));
  EXPECT_EQ(copy.GetTextRotation(), 0.2f);
  const CRichText& text = copy.GetWidget().GetRichText();
  ASSERT_GT(text.styles.GetCount(), 0);
  // The letters were written at size 20, and 20 * 0.5 is 10.
  for (int s = 0; s < text.styles.GetCount(); ++s) EXPECT_FLOAT_EQ(text.styles[s].size, 10.0f);
}

// Without a turn the cells must equal the line images exactly, with no resampling in between.
TEST_F(TextLayerTest, AtRotationZeroTheCellsAreTheLineImagesPlacedAroundTheCentre) {
  ASSERT_EQ(layer->SetText(Text(u"AB\nC")), 0);
  auto& widget = layer->GetWidget();
  const int w = widget.GetWidth();
  const int h = widget.GetHeight();
  // With an even width and height, half the box is a whole number of cells. An odd side would put
  // the box's edge between two cells and the images could not be copied one to one.
  ASSERT_EQ(w % 2, 0);
  ASSERT_EQ(h % 2, 0);
  ASSERT_EQ(layer->SetPlacement({0.0f, 0.0f}, 0.0f), 0);
  ASSERT_EQ(layer->RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
  const std::vector<CPaintCell> cells = Cells(*layer);
  for (int line = 0; line < widget.GetLineCount(); ++line) {
    const RichTextLine* l = widget.GetLine(line);
    CImNav colour(l->image.get());
    CImNav second(l->secondImage.get());
    for (int y = 0; y < l->height; ++y)
      for (int x = 0; x < std::min(w, colour.GetWidth()); ++x) {
        // The layer's centre is (100, 50), so the box starts at (100 - w / 2, 50 - h / 2). For a
        // box of 12 x 20, the first pixel of a line with top 10 falls on cell (94, 50), index
        // 10094.
        const CPaintCell& cell = cells[static_cast<size_t>((50 - h / 2 + l->top + y) * 200 +
                                                           100 - w / 2 + x)];
        const CPaintCell made = CellOf(colour.GetRow(y)[x], second.GetRow(y)[x]);
        // Pixels that make an empty cell are expected as a default cell, so attribute bits left in
        // such a pixel do not reach the layer.
        const CPaintCell expected = made.IsEmpty() ? CPaintCell{} : made;
        ASSERT_EQ(cell.colour, expected.colour) << x << "," << y;
        EXPECT_EQ(cell.metallic, expected.metallic);
        EXPECT_EQ(cell.wetShine, expected.wetShine);
      }
  }
}

// Checks the turned text in two ways: against the alpha total of the straight text, and against
// the straight cells turned by the separate cell transform.
TEST_F(TextLayerTest, ARotatedTextKeepsItsInkAndTurnsItsBounds) {
  ASSERT_EQ(layer->SetText(Text(u"Tintora\nText", u"Sans", 12.0f, true)), 0);
  ASSERT_EQ(layer->SetPlacement({0.0f, 0.0f}, 0.0f), 0);
  ASSERT_EQ(layer->RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
  const std::vector<CPaintCell> straight = Cells(*layer);
  ASSERT_EQ(layer->SetPlacement({0.0f, 0.0f}, 30.0f / 360.0f), 0);
  ASSERT_EQ(layer->RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
  const std::vector<CPaintCell> turned = Cells(*layer);
  // Resampling spreads alpha over neighbouring cells but should keep its total, hence the two per
  // cent.
  const double ratio = static_cast<double>(AlphaSum(turned)) / AlphaSum(straight);
  EXPECT_NEAR(ratio, 1.0, 0.02);
  // The straight cells turned by the cell transform about the layer
  // centre: the same ink within a cell.
  CPaintCellMap reference;
  ASSERT_EQ(reference.SetSize(200, 100), 0);
  {
    // The straight cells are painted in a layer of their own and copied out, so the reference does
    // not depend on the turned layer.
    CTextLayer straightLayer;
    straightLayer.Resize(200, 100);
    ASSERT_EQ(straightLayer.SetText(Text(u"Tintora\nText", u"Sans", 12.0f, true)), 0);
    ASSERT_EQ(straightLayer.SetPlacement({0.0f, 0.0f}, 0.0f), 0);
    ASSERT_EQ(straightLayer.RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
    ASSERT_EQ(reference.CopyFrom(straightLayer.GetPaintCellMap()), 0);
  }
  SLayerXFormState turn;
  turn.angle = 30.0f / 360.0f;
  ASSERT_EQ(reference.TransformInto(turn, 200, 100, nullptr), 0);
  // Cells reads from a text layer, so the turned reference is put into an otherwise unused one.
  CTextLayer holder;
  holder.Resize(200, 100);
  ASSERT_EQ(holder.GetPaintCellMap()->CopyFrom(&reference), 0);
  const std::vector<CPaintCell> expected = Cells(holder);
  EXPECT_NEAR(static_cast<double>(AlphaSum(turned)) / AlphaSum(expected), 1.0, 0.02);
  const tCRect want = InkBounds(expected);
  const tCRect got = InkBounds(turned);
  EXPECT_NEAR(got.left, want.left, 1);
  EXPECT_NEAR(got.right, want.right, 1);
  EXPECT_NEAR(got.top, want.top, 1);
  EXPECT_NEAR(got.bottom, want.bottom, 1);
  // Turning by 30 degrees adds about half the line's length to the height, since sin 30 is 0.5.
  // The margin of 10 cells shows that the text really turned.
  EXPECT_GT(got.bottom - got.top, InkBounds(straight).bottom - InkBounds(straight).top + 10);
}

TEST_F(TextLayerTest, ABoxFarAwayOrNotFiniteNeverWritesOutsideOrMoves) {
  ASSERT_EQ(layer->SetText(Text(u"far")), 0);
  const tCPointF before = layer->GetTextPlacement();
  // A value that is not finite is refused before anything is stored, so the placement read
  // afterwards is the old one.
  EXPECT_EQ(layer->SetPlacement({NAN, 0.0f}, 0.0f), kResultBadParameter);
  EXPECT_EQ(layer->SetPlacement({0.0f, 0.0f}, INFINITY), kResultBadParameter);
  EXPECT_EQ(layer->GetTextPlacement(), before);
  // Far enough that 16.16 positions would wrap in 32 bits.
  ASSERT_EQ(layer->SetPlacement({3.0e6f, -2.0e6f}, 0.3f), 0);
  // The rectangle reaches far beyond the layer on all sides, so rendering has to clip it to the
  // cells that exist.
  ASSERT_EQ(layer->RenderIntoPaint({-500, -500, 5000, 5000}, 0, 0), 0);
  EXPECT_EQ(AlphaSum(Cells(*layer)), 0);
}

// Placement fixes the box's centre, so a wider text would grow to both sides unless the centre
// moved. From 3 to 10 letters the box gains about 42 cells, and a left-aligned text has to move
// its centre by about 21 to keep its left edge.
TEST_F(TextLayerTest, AReflowKeepsTheAnchorOfTheAlignment) {
  for (int alignment : {0, 1, 2}) {
    CTextLayer text;
    text.Resize(200, 100);
    ASSERT_EQ(text.SetText(Text(u"abc", u"Box", 10.0f, false, alignment)), 0);
    ASSERT_EQ(text.SetPlacement({10.0f, 5.0f}, 0.0f), 0);
    const tCRectF before = text.GetCanvasBounds();
    ASSERT_EQ(text.SetText(Text(u"abcdefghij", u"Box", 10.0f, false, alignment)), 0);
    const tCRectF after = text.GetCanvasBounds();
    if (alignment == 0) {
      EXPECT_NEAR(after.left, before.left, 1.0f);
    }
    if (alignment == 1) {
      // The sum of the two edges is twice the centre, so this tolerance allows the centre to move
      // by half a cell.
      EXPECT_NEAR(after.left + after.right, before.left + before.right, 1.0f);
    }
    if (alignment == 2) {
      EXPECT_NEAR(after.right, before.right, 1.0f);
    }
    EXPECT_NEAR(after.top, before.top, 1.0f);
  }
}

TEST_F(TextLayerTest, ALargerFontKeepsTheFirstBaselineWhereItWas) {
  ASSERT_EQ(layer->SetText(Text(u"base line", u"Sans", 10.0f)), 0);
  ASSERT_EQ(layer->SetPlacement({4.0f, 6.0f}, 0.0f), 0);
  auto& widget = layer->GetWidget();
  const tCRectF before = layer->GetCanvasBounds();
  const float baseline = before.top + widget.GetFirstBaseline();
  // Size and bounds are taken before the fonts are scaled. Scaling changes the widget directly,
  // and Reflow needs the old size to work out how far the box must move.
  const tCPoint oldSize(widget.GetWidth(), widget.GetHeight());
  ASSERT_EQ(widget.ScaleFontSizes(2.0f, 0), 0);
  ASSERT_GT(widget.GetHeight(), oldSize.y);
  ASSERT_EQ(layer->Reflow(oldSize, InflatedRect(before, 1.0f), 0), 0);
  const tCRectF after = layer->GetCanvasBounds();
  EXPECT_NEAR(after.top + widget.GetFirstBaseline(), baseline, 1.0f);
  EXPECT_NEAR(after.left, before.left, 1.0f);
}

TEST_F(TextLayerTest, ANewTextStartsWithItsFirstBaselineAtThePressedPoint) {
  CTextLayer text;
  text.Resize(600, 400);
  text.GetWidget().GetRichText().SetDefaultFontFace(u"Box");
  text.StartNewText({300.0f, 200.0f});
  auto& widget = text.GetWidget();
  const float baseline = text.GetFirstBaselineOffset();
  EXPECT_GT(baseline, 0.0f);
  EXPECT_EQ(widget.GetRichText().text.GetLength(), 0);
  // The press is at the layer's centre, so the box's left edge belongs there and its centre lies
  // half a width to the right. For a box 10 high with its baseline at 8, y is 5 - 8 = -3, which
  // puts the baseline on the press.
  EXPECT_EQ(text.GetTextPlacement(),
            tCPointF(widget.GetWidth() / 2.0f, widget.GetHeight() / 2.0f - baseline));
}

// Box to window and back under the view's zoom, turn and mirror and the
// box's own rotation: within half a pixel.
TEST_F(TextLayerTest, TheBoxMapsToTheWindowAndBack) {
  ASSERT_EQ(layer->SetText(Text(u"map me\nback")), 0);
  const float zooms[] = {0.5f, 1.0f, 2.0f};
  const float turns[] = {0.0f, 0.125f};
  const float rotations[] = {0.0f, 30.0f / 360.0f};
  for (float zoom : zooms)
    for (float turn : turns)
      for (bool mirrored : {false, true})
        for (float rotation : rotations) {
          // The backbone hands out this same view object, so changing its fields is enough for the
          // next mapping to use them.
          view.zoom = zoom;
          view.turn = turn;
          view.mirrored = mirrored;
          ASSERT_EQ(layer->SetPlacement({7.0f, -3.0f}, rotation), 0);
          for (tCPointF box : {tCPointF{0, 0}, tCPointF{17.5f, 4.25f}, tCPointF{30, 20}}) {
            tCPointF p = box;
            layer->BoxToWindow(&p);
            layer->WindowToBox(&p);
            EXPECT_NEAR(p.x, box.x, 0.5f) << zoom << " " << turn << " " << rotation;
            EXPECT_NEAR(p.y, box.y, 0.5f);
          }
        }
  // Under a turned box and view, the window point of each glyph's centre
  // finds its column again.
  view.zoom = 2.0f;
  // Mirroring is still on from the last pass of the loops, so the glyphs are looked up in a
  // mirrored view as well.
  view.turn = 0.125f;
  ASSERT_EQ(layer->SetPlacement({5.0f, 2.0f}, 30.0f / 360.0f), 0);
  auto& text = layer->GetWidget();
  ASSERT_EQ(text.SetCaretIndex(0, 0), 0);
  const int middle = (text.GetLineTop(0) + text.GetLineBottom(0)) / 2;
  // The six columns are the characters of "map me", the space included. Each centre lies between
  // two neighbouring caret positions.
  for (int column = 0; column < 6; ++column) {
    const float centre = (text.GetCaretXs()[column] + text.GetCaretXs()[column + 1]) / 2.0f;
    tCPointF p(centre, static_cast<float>(middle));
    layer->BoxToWindow(&p);
    // Rounding to whole pixels moves the point by at most half a pixel on each axis, a quarter of
    // a cell at zoom 2. The centre of a 6-cell letter is 3 cells from its edges, so the column
    // cannot change.
    tCPoint window(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    layer->WindowToBoxPoint(&window);
    EXPECT_EQ(text.LineAtY(window.y), 0);
    EXPECT_EQ(text.ColumnAtX(window.x), column);
  }
  // Rotation 0.25: the frame's top-right corner lies above the centre.
  view.zoom = 1.0f;
  view.turn = 0.0f;
  view.mirrored = false;
  ASSERT_EQ(layer->SetPlacement({0.0f, 0.0f}, 0.25f), 0);
  const auto& widget = layer->GetWidget();
  tCPointF corner(static_cast<float>(widget.GetWidth()), 0.0f);
  tCPointF centre(static_cast<float>(widget.GetWidth() / 2),
                  static_cast<float>(widget.GetHeight() / 2));
  layer->BoxToWindow(&corner);
  layer->BoxToWindow(&centre);
  // Relative to the centre the corner is (w / 2, -h / 2), and a quarter turn takes it to (-h / 2,
  // -w / 2). Window y grows downwards, so the negative y means above; a turn in the other
  // direction would fail here.
  EXPECT_NEAR(corner.x - centre.x, -widget.GetHeight() / 2.0f, 0.5f);
  EXPECT_NEAR(corner.y - centre.y, -widget.GetWidth() / 2.0f, 0.5f);
}

// A layer without text is not hit even on its box. With text, the reach ends between 12 and 13
// cells left of the edge.
TEST_F(TextLayerTest, AHitTestReachesTwelveCellsAroundTheBoxOfAText) {
  ASSERT_EQ(layer->SetPlacement({0.0f, 0.0f}, 0.0f), 0);
  tCPoint onBox(0, 0);
  layer->BoxToWindowPoint(&onBox);
  EXPECT_EQ(layer->HitTestText(onBox), 0);
  ASSERT_EQ(layer->SetText(Text(u"hit")), 0);
  tCPoint atTwelve(-12, 0);
  tCPoint atThirteen(-13, 0);
  layer->BoxToWindowPoint(&atTwelve);
  layer->BoxToWindowPoint(&atThirteen);
  EXPECT_EQ(layer->HitTestText(atTwelve), 1);
  EXPECT_EQ(layer->HitTestText(atThirteen), 0);
}

// The caret and a two-line selection, inverted over a window image at
// zoom 1 with the box on whole pixels.
TEST_F(TextLayerTest, TheOverlayInvertsTheCaretAndExactlyTheSelection) {
  ASSERT_EQ(layer->SetText(Text(u"abcd\nefgh")), 0);
  ASSERT_EQ(layer->SetPlacement({0.0f, 0.0f}, 0.0f), 0);
  view.origin = {100.0f, 50.0f};
  view.width = 200;
  view.height = 100;
  auto& widget = layer->GetWidget();
  CImage image(200, 100);
  const auto Fill = [&image] {
    CImNav nav(&image);
    // Each pixel gets its own value, since y stays below 1000. The largest, 199099, fits in the
    // low 24 bits, so alpha remains 0x80 and inverting the colour always changes the pixel.
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x)
        nav.GetRow(y)[x] = 0x80000000u | static_cast<uint32_t>(x * 1000 + y);
  };
  const tCRect band{0, 0, 200, 100};
  // Not editing: nothing.
  Fill();
  EXPECT_EQ(layer->DrawEditOverlay(&view, &band, &image), 0);
  layer->SetEditing(1);
  // The line break is index 4, so 2 to 7 covers "cd" on the first line and "ef" on the second.
  ASSERT_EQ(widget.SetSelection(2, 7, 0), 0);
  Fill();
  ASSERT_EQ(layer->DrawEditOverlay(&view, &band, &image), 0);
  const int left = 100 - widget.GetWidth() / 2;
  const int top = 50 - widget.GetHeight() / 2;
  // Tells whether a window pixel may be inverted. Letters advance 6 cells, so index 2 on the first
  // line and index 7 on the second both stand at x 12: the first line counts from there on, the
  // second up to and including that column.
  const auto Selected = [&](int x, int y) {
    const int bx = x - left;
    const int by = y - top;
    if (bx < 0 || bx >= widget.GetWidth()) return false;
    const int line = by < 0 || by > widget.GetLineBottom(1) ? -1 : widget.LineAtY(by);
    if (line == 0) return bx >= 2 * 6;
    if (line == 1) return bx <= 2 * 6;
    return false;
  };
  CImNav nav(&image);
  int inverted = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t plain = 0x80000000u | static_cast<uint32_t>(x * 1000 + y);
      const uint32_t got = nav.GetRow(y)[x];
      if (got != plain) {
        ++inverted;
        // Inversion flips the three colour bytes and leaves alpha as it was.
        EXPECT_EQ(got, plain ^ 0x00FFFFFFu) << x << "," << y;
        EXPECT_TRUE(Selected(x, y)) << x << "," << y;
      }
    }
  // Without this count, an overlay that drew nothing would pass the loop above.
  EXPECT_GT(inverted, 0);
}

}  // namespace
