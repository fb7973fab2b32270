/*
 * Drives a text layer as the layer stack would, with messages for keys and styles and with overlay
 * reports, canvas presses, resizes and imports, and then checks its text, placement, rendered
 * cells and history notes. The fixture installs two globals: a message target that counts "about
 * to change" notes and keeps reported styles, and a backbone that supplies the canvas, the fonts
 * and, on request, a recording script. Both must stand before the layer is given text and be
 * withdrawn before the fixture dies. Placement is measured from the canvas middle to the box's
 * middle and rotation in whole turns, which the expected numbers below rely on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/TickDemand.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RichTextFontList.h"
#include "framework/text/RtfParser.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/ResizeRequest.h"
#include "paint/XFormRecord.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/Clipboard.h"
#include "platform/headless/MemoryClipboard.h"
#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

// Codes sent through the layer's OnMessage. The key code carries its character in the payload
// itself; the style codes carry a pointer to the value, read when the last argument is 1 and
// written when it is 0.
constexpr uint32_t kKey = 0xFF0010C6u;
constexpr uint32_t kBold = 0xFF0010C8u;
constexpr uint32_t kItalic = 0xFF0010CAu;
constexpr uint32_t kPaintValue = 0xFF0010CDu;
constexpr uint32_t kAlignment = 0xFF0010CFu;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
// The control character that Ctrl+Z gives. The undo tests send it as a key of its own, besides a
// 'z' with Control held.
constexpr int kUndoKey = 26;
constexpr int kBackspace = 8;

// The canvas the layer renders for, in a window only when asked.
class CCellsCanvas : public CLayerCanvas {
 public:
  // The same 200 x 100 as the layer in SetUp, so canvas and layer coordinates agree and the middle
  // is (100, 50).
  int GetWidth() const override { return 200; }
  int GetHeight() const override { return 100; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  // Null until a test sets shown, so most tests run as if the canvas had no window. The view is
  // mutable because this const method hands out a non-const pointer to it.
  CWidget* GetWidget() const override { return shown ? &view : nullptr; }
  mutable CWidget view;
  bool shown = false;
};

// The text layer events of a recording script.
class CTextEventLog : public CLayerScriptRecorder {
 public:
  struct SBox {
    tCPointF placement;
    float rotation;
  };
  int IsRecording() const override { return 1; }
  void RecordLayerName(int, tCString) override {}
  void RecordPaperChange(int, const CCanvasInfo*, int) override {}
  void RecordLayerXForm(int, SLayerXFormState) override {}
  void RecordStickerDelete(int, int) override {}
  void RecordStickerXForm(int, const XFormRecord&) override {}
  // Keeps the box's placement and turn and drops the layer index and the text file, since the
  // tests compare where a box was left and how many events there were.
  void RecordTextLayer(int, tCPointF placement, float rotation, tCMemFile*) override {
    boxes.push_back({placement, rotation});
  }
  void MarkDroppableEventEnd() override {}
  int DropLastEvent() override { return 0; }
  std::vector<SBox> boxes;
};

class CCanvasBackbone : public CLayerBackbone {
 public:
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CLayerCanvas* GetLayerCanvas() override { return &canvas; }
  const CRichTextFontList* GetInstalledFonts() override { return &fonts; }
  // With a script, the layer stands at index 0 of the stack.
  CLayerScriptRecorder* GetLayerScriptRecorder() override { return script; }
  // A layer outside the stack has index -1. Tying the index to the script means that setting the
  // one pointer gives the layer both a recorder and a place in the stack.
  int IndexOfLayer(const CLayerBase*) override { return script ? 0 : -1; }
  CCellsCanvas canvas;
  CRichTextFontList fonts;
  CLayerScriptRecorder* script = nullptr;
};

// Stands in for the backbone: counts the layer's "about to change" notes
// (each one record of the history) and keeps the styles it reports.
class CBackboneLog : public tCCmdTarget {
 public:
  // The style is copied out during the call, so the test can read it after the sender's struct is
  // gone. The answer is 0 for every code, including those it ignores.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (code == layer_message::kTextAboutToChange) ++records;
    if (code == CTextLayer::kMessageTextStyle && set) reported = *PointerOf<STextStyle>(payload);
    return 0;
  }
  int records = 0;
  STextStyle reported;
};

// A text layer of 200 x 100 cells in the box font, edited by the messages
// the layer stack passes on.
class TextLayerEditingTest : public RichTextWidgetTest {
 protected:
  // The base fixture comes first, then the two globals, then the text: whatever the layer sends or
  // asks while taking its first text already reaches the log and the backbone.
  void SetUp() override {
    RichTextWidgetTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&log);
    SetLayerBackbone(&layers);
    layer.Resize(200, 100);
    ASSERT_EQ(layer.SetText(Text(u"Hello")), 0);
  }
  // Both globals point at members of this fixture and would dangle once it is destroyed. The
  // extended key is cleared too, in case a test stopped between setting and resetting it.
  void TearDown() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    SetLayerBackbone(nullptr);
    app.SetExtendedKey(0);
    RichTextWidgetTest::TearDown();
  }
  // Builds a document with one style for all its letters: size 10, colour 0xFF204080 and the box
  // font both as default face and in the font table. Later tests compare against exactly these
  // values.
  static CRichText Text(const std::u16string& chars) {
    CRichText text;
    text.SetDefaultFontFace(u"Box");
    text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
    SRichFontEntry entry;
    entry.name.Assign(u"Box");
    text.AddFontEntry(entry);
    CRichText::CCharProp style;
    style.size = 10.0f;
    style.colour = 0xFF204080u;
    text.AppendStyle(style, 0);
    return text;
  }
  int Key(int key) { return layer.OnMessage(kKey, nullptr, key, 1); }
  // Sends one key per UTF-16 unit, so a character beyond 16 bits has to go through Key as a single
  // code instead. A failed assertion leaves this helper but not the test that called it.
  void Type(const std::u16string& chars) {
    for (char16_t c : chars) ASSERT_EQ(Key(c), kResultHandled);
  }
  // The keypad's Enter: it ends editing.
  int Commit() {
    // The extended flag is what tells the keypad's Enter from the plain one. It must be reset at
    // once, or a later kEnter would end editing where a line break is meant.
    app.SetExtendedKey(1);
    const int result = Key(kEnter);
    app.SetExtendedKey(0);
    return result;
  }
  // Copies the colour of all 20000 cells row by row, with 0 where a tile or its cells are absent,
  // so two renderings can be compared as plain vectors.
  std::vector<uint32_t> Cells() {
    std::vector<uint32_t> cells;
    CPaintCellMap* map = layer.GetPaintCellMap();
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        // Tiles are 128 cells square: the low seven bits of x and y give the position within one.
        // Cell (130, 5) is column 2, row 5 of its tile, index 5 * 128 + 2 = 642.
        auto* tile = map->GetTile(map->GetTileIndex(x, y), 1);
        cells.push_back(tile && tile->GetCells() ? tile->GetCells()[((y & 127) << 7) + (x & 127)].colour : 0);
      }
    return cells;
  }
  std::u16string Content() { return std::u16string(layer.GetWidget().GetRichText().text.View()); }
  std::string Rtf() {
    tCMemFile out;
    CRTFParser parser;
    parser.Write(out, layer.GetWidget().GetRichText(), 0, 0xFFFFFF);
    return std::string(reinterpret_cast<const char*>(out.GetData()),
                       static_cast<size_t>(out.GetLength()));
  }
  // Sums the alpha byte of every cell, a measure of how much is drawn: zero means nothing visible,
  // and bolder letters give a larger sum. It walks the map's own bounds, not a fixed 200 x 100, so
  // it also holds after a canvas resize.
  int64_t Ink() {
    int64_t sum = 0;
    CPaintCellMap* map = layer.GetPaintCellMap();
    const tCRect all = map->GetBounds();
    for (int y = 0; y < all.bottom; ++y)
      for (int x = 0; x < all.right; ++x) {
        auto* tile = map->GetTile(map->GetTileIndex(x, y), 1);
        if (tile && tile->GetCells()) sum += tile->GetCells()[((y & 127) << 7) + (x & 127)].colour >> 24;
      }
    return sum;
  }

  // Members are destroyed in reverse order, so the layer goes first, while the log and the
  // backbone it talks to still exist. Keep it last.
  CBackboneLog log;
  CCanvasBackbone layers;
  CTextLayer layer;
};

// The caret blinks on the canvas, where no widget holds the focus, and
// while it blinks the program goes on ticking though nothing else moves.
TEST_F(TextLayerEditingTest, AnEditedTextsCaretBlinksAndKeepsTheTicksComing) {
  layer.SetEditing(1);
  const std::atomic<int> running{1};
  // This wait uses up the request made just before it, so nothing is left over that could satisfy
  // the second wait. Without a new request from TickCaret, that one would hang.
  TickDemand().RequestTick();
  TickDemand().WaitUntilWanted(running);
  ASSERT_EQ(layer.TickCaret(), 0);
  // Returns only because the caret asked for the next tick.
  TickDemand().WaitUntilWanted(running);
  std::set<int> phases;
  // 160 steps of 20 ms cover 3.2 seconds of the fake clock. The set keeps distinct blink values,
  // so two entries prove a change without fixing the blink's period.
  for (int i = 0; i < 160; ++i) {
    headless.GetClock().AdvanceMilliseconds(20);
    layer.TickCaret();
    phases.insert(layer.GetWidget().GetCaretBlinkValue());
  }
  EXPECT_GE(phases.size(), 2u) << "the caret shows and hides";
}

TEST_F(TextLayerEditingTest, TypedTextMadeBoldInPartIsCommittedAsOneRecord) {
  EXPECT_EQ(Key('x'), 0) << "a key while not editing is left to the shortcuts";
  // Emptied before editing starts, so the whole of "Hello" comes from typed keys and belongs to
  // the edit that is committed below.
  ASSERT_EQ(layer.SetText(Text(u"")), 0);
  layer.SetEditing(1);
  Type(u"Hello");
  ASSERT_EQ(Content(), u"Hello");
  const int64_t plain = Ink();
  ASSERT_GT(plain, 0);
  // Part of the word is selected, so the bold has to land on a run of letters and leave its
  // neighbours plain.
  layer.GetWidget().SetSelection(1, 4, 0);
  int32_t on = 1;
  EXPECT_EQ(layer.OnMessage(kBold, nullptr, PayloadOf(&on), 1), 0);
  EXPECT_GT(Ink(), plain) << "the cells show the bolder letters";
  int32_t asked = 0;
  // The same code with 0 as its last argument asks: the layer writes the selection's flag through
  // the pointer.
  layer.OnMessage(kBold, nullptr, PayloadOf(&asked), 0);
  EXPECT_EQ(asked, 1);
  // A plain Enter types a line break; the keypad's ends editing.
  ASSERT_EQ(log.records, 0);
  EXPECT_EQ(Commit(), kResultHandled);
  EXPECT_FALSE(layer.IsEditing());
  // Five typed letters and a style change make one record, entered at the commit; the count was
  // still 0 just before it.
  EXPECT_EQ(log.records, 1);
  EXPECT_EQ(Content(), u"Hello");
  EXPECT_NE(Rtf().find("\\b"), std::string::npos) << Rtf();
}

TEST_F(TextLayerEditingTest, EscapeRevertsAndUndoTogglesWhileAnUnchangedCommitRecordsNothing) {
  struct SCase {
    // The text and the editing state are checked right after the keys, but the record count after
    // the commit that follows them.
    const char* name;
    std::vector<int> keys;
    std::u16string after;
    bool editing;
    int records;
  };
  // Undo inside an edit swaps the text with one snapshot, so it is its own redo: "Hello!" becomes
  // "Hello", then "Hello!", then "Hello" again. The commit compares the result with the start,
  // which is why two undos leave a record and one or three do not.
  const SCase cases[] = {
      {"escape", {'!', '!', kEscape}, u"Hello", false, 0},
      {"one undo", {'!', kUndoKey}, u"Hello", true, 0},
      {"undo twice", {'!', kUndoKey, kUndoKey}, u"Hello!", true, 1},
      {"undo thrice", {'!', kUndoKey, kUndoKey, kUndoKey}, u"Hello", true, 0},
      {"emoji typed and deleted", {0x1F600, kBackspace}, u"Hello", true, 0},
  };
  for (const SCase& c : cases) {
    ASSERT_EQ(layer.SetText(Text(u"Hello")), 0);
    log.records = 0;
    layer.SetEditing(1);
    // The caret goes behind the last letter, so that '!' is appended and the backspace finds the
    // emoji.
    layer.GetWidget().SetCaretIndex(5, 0);
    for (int key : c.keys) EXPECT_EQ(Key(key), kResultHandled) << c.name;
    EXPECT_EQ(Content(), c.after) << c.name;
    EXPECT_EQ(layer.IsEditing() != 0, c.editing) << c.name;
    // Escape has already ended its edit. The other cases need the commit here, since it is what
    // enters a record.
    if (layer.IsEditing()) Commit();
    EXPECT_EQ(log.records, c.records) << c.name << ": one record when the text changed";
  }
  // An emoji is one character to type: two code units in.
  layer.SetEditing(1);
  layer.GetWidget().SetCaretIndex(5, 0);
  // Sent as one key code above 16 bits, it is stored as the pair D83D DE00. The case above shows
  // that one backspace removes both units.
  Key(0x1F600);
  EXPECT_EQ(Content(), u"Hello\U0001F600");
  Commit();
  // The last case of the loop left the count at 0, so this 1 belongs to the emoji edit alone.
  EXPECT_EQ(log.records, 1);
}

// However a text became empty, set so or emptied in an edit, its box is
// one line high where it stands: going back to empty moves nothing and
// records nothing.
TEST_F(TextLayerEditingTest, AnEmptiedTextHasTheBoxOfATextSetEmpty) {
  ASSERT_EQ(layer.SetText(Text(u"")), 0);
  // The height of a text set empty is the yardstick for every case: each must come back to it by a
  // different route.
  const int height = layer.GetWidget().GetHeight();
  EXPECT_GT(height, 0);
  const struct {
    const char* name;
    std::u16string start;
    std::vector<int> keys;
  } cases[] = {
      {"enter and backspace", u"", {kEnter, kBackspace}},
      {"typed and deleted", u"", {'a', kBackspace}},
      {"typed and undone", u"", {'a', kUndoKey}},
      {"all deleted", u"Hi", {kBackspace, kBackspace}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(layer.SetText(Text(c.start)), 0);
    // Read after SetText and before the edit, so the comparison below sees what the edit did and
    // not what setting the text did.
    const tCPointF placement = layer.GetTextPlacement();
    log.records = 0;
    layer.SetEditing(1);
    layer.GetWidget().SetCaretIndex(static_cast<int>(c.start.size()), 0);
    for (int key : c.keys) EXPECT_EQ(Key(key), kResultHandled) << c.name;
    EXPECT_EQ(Content(), u"") << c.name;
    EXPECT_EQ(layer.GetWidget().GetHeight(), height) << c.name;
    Commit();
    // The case that starts from "Hi" really changes its text, so an unmoved box and an empty
    // history are asked of the others only.
    if (c.start.empty()) {
      EXPECT_EQ(layer.GetTextPlacement().x, placement.x) << c.name;
      EXPECT_EQ(layer.GetTextPlacement().y, placement.y) << c.name;
      EXPECT_EQ(log.records, 0) << c.name << ": nothing changed";
    }
  }
}

// Undone and redone inside an edit, by the key or through the history:
// typing goes on at the end of the text, not before its first letter.
TEST_F(TextLayerEditingTest, TypingAfterAnUndoSwapGoesOnAtTheEndOfTheText) {
  // Three ways to the same swap: the control character, 'z' with Control held, and a direct call
  // as the history would make it, which passes no key handling at all.
  const auto undoKey = [this] { ASSERT_EQ(Key(kUndoKey), kResultHandled); };
  const auto controlZ = [this] {
    app.control = 1;
    ASSERT_EQ(Key('z'), kResultHandled);
    app.control = 0;
  };
  const auto history = [this] { layer.SwapWithSnapshot(); };
  const struct {
    const char* name;
    std::function<void()> swap;
  } ways[] = {{"undo key", undoKey}, {"Ctrl+Z", controlZ}, {"history", history}};
  for (const auto& way : ways) {
    ASSERT_EQ(layer.SetText(Text(u"Hello")), 0);
    layer.SetEditing(1);
    // The caret starts inside the word: "ab" at 2 gives "Heabllo". Had the swap left it there, the
    // next key would give "He!llo" instead of "Hello!".
    layer.GetWidget().SetCaretIndex(2, 0);
    Type(u"ab");
    ASSERT_EQ(Content(), u"Heabllo") << way.name;
    way.swap();
    EXPECT_EQ(Content(), u"Hello") << way.name;
    Type(u"!");
    EXPECT_EQ(Content(), u"Hello!") << way.name << ": after the undo";
    // The '!' typed after the undo does not replace the snapshot: the second swap still brings
    // "Heabllo" back, and "?" then goes behind its last letter.
    way.swap();
    EXPECT_EQ(Content(), u"Heabllo") << way.name;
    Type(u"?");
    EXPECT_EQ(Content(), u"Heabllo?") << way.name << ": after the redo";
    Commit();
  }
}

TEST_F(TextLayerEditingTest, StylesGoToTheSelectionOrTheTypingStyleAndAreReportedAtTheCaret) {
  layer.SetEditing(1);
  // The style is set on a selection and the caret then put at its end, so the '!' typed next takes
  // its italic from the letters before it.
  layer.GetWidget().SetSelection(0, 5, 0);
  int32_t on = 1;
  layer.OnMessage(kItalic, nullptr, PayloadOf(&on), 1);
  layer.GetWidget().SetCaretIndex(5, 0);
  // Typing goes on in the caret's style; the report follows the caret.
  Type(u"!");
  EXPECT_EQ(log.reported.italic, 1);
  float metal = 0.5f;
  layer.GetWidget().SetSelection(0, 6, 0);
  layer.OnMessage(kPaintValue, nullptr, PayloadOf(&metal), 1);
  float read = 0.0f;
  layer.OnMessage(kPaintValue, nullptr, PayloadOf(&read), 0);
  // The value comes back in steps of 1/255: 0.5 * 255 is 127.5, which ends as 128, so 0.5 reads as
  // about 0.502.
  EXPECT_FLOAT_EQ(read, 128.0f / 255.0f);
  // Out of its range a metallic value is kept in.
  metal = 7.0f;
  layer.OnMessage(kPaintValue, nullptr, PayloadOf(&metal), 1);
  layer.OnMessage(kPaintValue, nullptr, PayloadOf(&read), 0);
  EXPECT_FLOAT_EQ(read, 1.0f);

  int32_t right = 2;
  const tCPointF before = layer.GetTextPlacement();
  layer.OnMessage(kAlignment, nullptr, PayloadOf(&right), 1);
  int32_t alignment = 0;
  layer.OnMessage(kAlignment, nullptr, PayloadOf(&alignment), 0);
  EXPECT_EQ(alignment, 2);
  EXPECT_NE(layer.GetTextPlacement().x, before.x) << "the box keeps the anchor of the alignment";
  int32_t wild = 40;
  layer.OnMessage(kAlignment, nullptr, PayloadOf(&wild), 1);
  layer.OnMessage(kAlignment, nullptr, PayloadOf(&alignment), 0);
  // An alignment past the range is brought to the highest value, 3; it is neither stored as 40 nor
  // ignored, which would have left 2.
  EXPECT_EQ(alignment, 3);

  // Another tool ends editing; the text tool again does not start it.
  layer.OnMessage(layer_message::kToolSelected, nullptr, 4906, 1);
  EXPECT_FALSE(layer.IsEditing());
  layer.OnMessage(layer_message::kToolSelected, nullptr, layer_message::kTextToolId, 1);
  EXPECT_FALSE(layer.IsEditing());
}

TEST_F(TextLayerEditingTest, AFinishedTransformMovesTurnsAndSizesTheBoxNotItsPixels) {
  // What the transform holds, then what the box must have afterwards. The rotation wraps at one
  // turn: 0.9 + 0.25 reads as 0.15, and one mirror makes 0.1 into -0.1, read as 0.9.
  struct SCase {
    const char* name;
    float angle, scaleX, scaleY;
    int flipX, flipY;
    float rotation;
    tCPointF placement;
    float fontSize;
  };
  // Each from rotation 0.1 (0.9 for the first) at placement (10, -20).
  const SCase cases[] = {
      {"quarter turn", 0.25f, 1, 1, 0, 0, 0.15f, {-20.0f, -10.0f}, 10.0f},
      {"mirrored across", 0.0f, 1, 1, 1, 0, 0.9f, {-10.0f, -20.0f}, 10.0f},
      {"mirrored down", 0.0f, 1, 1, 0, 1, 0.9f, {10.0f, 20.0f}, 10.0f},
      {"both mirrors turn as given", 0.25f, 1, 1, 1, 1, 0.35f, {20.0f, 10.0f}, 10.0f},
      {"tall scale moves only", 0.0f, 1, 2, 0, 0, 0.1f, {10.0f, -40.0f}, 10.0f},
      {"wide scale sizes the letters", 0.0f, 2, 1, 0, 0, 0.1f, {20.0f, -20.0f}, 20.0f},
  };
  for (const SCase& c : cases) {
    ASSERT_EQ(layer.SetText(Text(u"Box")), 0);
    ASSERT_EQ(layer.SetPlacement({10.0f, -20.0f}, c.flipX || c.flipY || c.angle == 0 ? 0.1f : 0.9f), 0);
    SLayerXFormState transform;
    transform.angle = c.angle;
    transform.scaleX = c.scaleX;
    transform.scaleY = c.scaleY;
    transform.flipX = c.flipX;
    transform.flipY = c.flipY;
    EXPECT_EQ(layer.TransformPaint(transform, 0, 0, 0), 0);
    EXPECT_NEAR(layer.GetTextRotation(), c.rotation, 1e-5f) << c.name;
    EXPECT_NEAR(layer.GetTextPlacement().x, c.placement.x, 1e-3f) << c.name;
    EXPECT_NEAR(layer.GetTextPlacement().y, c.placement.y, 1e-3f) << c.name;
    // The font size is read at the caret, so it is put inside the text first.
    layer.GetWidget().SetCaretIndex(1, 0);
    EXPECT_FLOAT_EQ(layer.GetWidget().GetFontSize(), c.fontSize) << c.name;
    EXPECT_GT(Ink(), 0) << c.name << ": rendered again";
  }
}

TEST_F(TextLayerEditingTest, TheOverlayMovesAndSizesTheBoxAndItsRevertGivesTheCellsBack) {
  layers.canvas.shown = true;
  ASSERT_EQ(layer.SetPlacement({0.0f, 0.0f}, 0.0f), 0);
  // One full rendering gives the cells that the revert must reproduce exactly.
  ASSERT_EQ(layer.RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
  const std::vector<uint32_t> start = Cells();
  XFormRecord record;
  // The overlay counts from the canvas corner, so (100, 50), the middle of 200 x 100, stands for
  // placement (0, 0).
  record.offset = {100.0f, 50.0f};
  const XFormRecord begun = record;
  // Hands over a copy, so the handler cannot alter the test's own record. As used here, code 0
  // comes first, 2 reports a change, 10 reverts, 11 commits and 1 comes last.
  const auto Report = [&](const XFormRecord& r, int code) {
    XFormRecord copy = r;
    return CTextLayer::OnTransformOverlay(&layer, 0, 0, &copy, code);
  };
  ASSERT_EQ(Report(record, 0), 0);
  EXPECT_EQ(log.records, 0) << "an unchanged record enters nothing";
  record.offset = {130.0f, 60.0f};
  ASSERT_EQ(Report(record, 2), 0);
  // Offset (130, 60) less the canvas middle (100, 50) is (30, 10).
  EXPECT_EQ(layer.GetTextPlacement(), tCPointF(30.0f, 10.0f));
  record.scaleX = record.scaleY = 1.5f;
  ASSERT_EQ(Report(record, 2), 0);
  layer.GetWidget().SetCaretIndex(1, 0);
  EXPECT_FLOAT_EQ(layer.GetWidget().GetFontSize(), 15.0f);
  EXPECT_NE(Cells(), start);
  // Two changes were reported, a move and a scaling, but just the first one entered a record.
  EXPECT_EQ(log.records, 1) << "the state before enters the history once";
  // Revert hands the starting record back.
  ASSERT_EQ(Report(begun, 10), 0);
  ASSERT_EQ(Report(begun, 1), 0);
  layer.GetWidget().SetCaretIndex(1, 0);
  EXPECT_FLOAT_EQ(layer.GetWidget().GetFontSize(), 10.0f);
  EXPECT_EQ(layer.GetTextPlacement(), tCPointF(0.0f, 0.0f));
  EXPECT_EQ(Cells(), start);
}

TEST_F(TextLayerEditingTest, ABoxMovedOnTheOverlayOrByADragEntersARecordingScriptWhereItIsLeft) {
  CTextEventLog script;
  layers.script = &script;
  layers.canvas.shown = true;
  ASSERT_EQ(layer.SetPlacement({0.0f, 0.0f}, 0.0f), 0);
  XFormRecord record;
  record.offset = {100.0f, 50.0f};
  // Captures the record by reference, so each call sends the offset as it stands at that moment.
  const auto Report = [&](int code) {
    XFormRecord copy = record;
    return CTextLayer::OnTransformOverlay(&layer, 0, 0, &copy, code);
  };
  ASSERT_EQ(Report(0), 0);
  ASSERT_EQ(Report(11), 0);
  EXPECT_TRUE(script.boxes.empty()) << "a commit that changed nothing is no event";
  record.offset = {130.0f, 60.0f};
  ASSERT_EQ(Report(2), 0);
  EXPECT_TRUE(script.boxes.empty()) << "only the commit is recorded";
  ASSERT_EQ(Report(11), 0);
  ASSERT_EQ(Report(1), 0);
  // The commit made one event, and the closing report after it added none.
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].placement, tCPointF(30.0f, 10.0f));

  // A Control drag about the box's middle (130, 60) turns it.
  app.control = 1;
  // Seen from the middle (130, 60), the pointer goes from 30 to the right of it to 30 below it, a
  // quarter of the way round.
  app.cursorPath = {{160, 60}, {130, 90}};
  app.buttonHeldRounds = 1;
  CWidget* handled = nullptr;
  EXPECT_EQ(layer.HandleCanvasPress(&layers.canvas.view, &handled, {160, 60}), kResultHandled);
  app.control = 0;
  ASSERT_NE(layer.GetTextRotation(), 0.0f);
  // The whole drag runs inside the press call, so its event is already in the script when the call
  // returns.
  ASSERT_EQ(script.boxes.size(), 2u);
  EXPECT_EQ(script.boxes[1].placement, tCPointF(30.0f, 10.0f));
  EXPECT_EQ(script.boxes[1].rotation, layer.GetTextRotation());
  // The script is local to this test while the backbone lives on into TearDown, so the pointer
  // must not outlast it.
  layers.script = nullptr;
}

TEST_F(TextLayerEditingTest, RichTextCopiedFromOneTextLayerPastesIntoAnotherAndTooMuchIsRefused) {
  platform::headless::MemoryClipboard clipboard;
  platform::SetClipboardBackend(&clipboard);
  layer.SetEditing(1);
  layer.GetWidget().SetSelection(0, 5, 0);
  int32_t on = 1;
  layer.OnMessage(kBold, nullptr, PayloadOf(&on), 1);
  EXPECT_EQ(layer.CopyText(), 0);
  EXPECT_EQ(Content(), u"Hello") << "copying leaves the text";

  // A second layer with a text of its own, so the letters and their bold can have come through the
  // clipboard alone.
  CTextLayer other;
  other.Resize(200, 100);
  ASSERT_EQ(other.SetText(Text(u"")), 0);
  other.SetEditing(1);
  EXPECT_EQ(other.PasteText(), 0);
  EXPECT_EQ(std::u16string(other.GetWidget().GetRichText().text.View()), u"Hello");
  int32_t bold = 0;
  other.GetWidget().SetSelection(1, 3, 0);
  other.OnMessage(kBold, nullptr, PayloadOf(&bold), 0);
  EXPECT_EQ(bold, 1) << "the style came along";

  // More than a layer's record may hold is refused before it is decoded.
  const std::string huge(static_cast<size_t>(kMaxTextRtfBytes) + 1, 'a');
  ASSERT_TRUE(platform::OpenClipboard(0));
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::kClipboardUtf8Text,
                             reinterpret_cast<const uint8_t*>(huge.data()), huge.size());
  platform::CloseClipboard();
  other.GetWidget().SetCaretIndex(5, 0);
  // The refusal is an error result, and the text pasted before stays as it was.
  EXPECT_NE(other.PasteText(), 0);
  EXPECT_EQ(std::u16string(other.GetWidget().GetRichText().text.View()), u"Hello");
  // The clipboard is a local object, so the backend is unset before it is destroyed.
  platform::SetClipboardBackend(nullptr);
}

// A new text layer's document names no default face: the typed letters
// must keep the font of the text they replace.
TEST_F(TextLayerEditingTest, TypingOverTheWholeTextKeepsItsStyleAndShows) {
  CRichText text = Text(u"Hello");
  text.defaultFace.Assign(u"");
  ASSERT_EQ(layer.SetText(text), 0);
  layer.SetEditing(1);
  for (const char* how : {"typed", "inserted"}) {
    ASSERT_EQ(layer.GetWidget().SelectAll(0), 0);
    if (std::string(how) == "typed") {
      Type(u"Yo");
    } else {
      // This goes straight to the widget, past the layer's key handling, so the test has to render
      // the cells itself before it counts the ink.
      ASSERT_EQ(layer.GetWidget().InsertText(u"Yo", 0), 0);
      ASSERT_EQ(layer.RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
    }
    EXPECT_EQ(Content(), u"Yo") << how;
    CRichTextFont font;
    ASSERT_EQ(layer.GetWidget().GetFontFace(font), 0) << how;
    EXPECT_EQ(font.face, tCString(u"Box")) << how;
    EXPECT_FLOAT_EQ(layer.GetWidget().GetFontSize(), 10.0f) << how;
    uint32_t colour = 0;
    layer.GetWidget().GetTextColour(colour);
    EXPECT_EQ(colour, 0xFF204080u) << how;
    EXPECT_GT(Ink(), 0) << how << ": the cells show the new letters";
  }
}

TEST_F(TextLayerEditingTest, ACanvasResizeKeepsTheTextAndScalesOrPlacesTheBox) {
  struct SCase {
    const char* name;
    int width, height, resample, offsetX, offsetY;
    tCPointF placement;
    float fontSize;
  };
  // From 200 x 100 at placement (10, -20), letters of size 10.
  const SCase cases[] = {
      {"scaled to twice", 400, 200, 1, 0, 0, {20.0f, -40.0f}, 20.0f},
      {"placed at an anchor", 250, 100, 0, 50, 0, {35.0f, -20.0f}, 10.0f},
      {"placed unmoved", 200, 100, 0, 0, 0, {10.0f, -20.0f}, 10.0f},
  };
  for (const SCase& c : cases) {
    // The case before may have left another canvas size, and the expected numbers all start from
    // 200 x 100.
    layer.Resize(200, 100);
    ASSERT_EQ(layer.SetText(Text(u"Box")), 0);
    ASSERT_EQ(layer.SetPlacement({10.0f, -20.0f}, 0.0f), 0);
    const tCRectF before = layer.GetCanvasBounds();
    SResizeRequest request;
    request.width = c.width;
    request.height = c.height;
    request.resample = c.resample;
    request.offsetX = c.offsetX;
    request.offsetY = c.offsetY;
    ASSERT_EQ(layer.ResizePoint(request), 0) << c.name;
    EXPECT_EQ(layer.GetWidth(), c.width) << c.name;
    EXPECT_NEAR(layer.GetTextPlacement().x, c.placement.x, 1e-3f) << c.name;
    EXPECT_NEAR(layer.GetTextPlacement().y, c.placement.y, 1e-3f) << c.name;
    layer.GetWidget().SetCaretIndex(1, 0);
    EXPECT_FLOAT_EQ(layer.GetWidget().GetFontSize(), c.fontSize) << c.name;
    EXPECT_EQ(std::u16string(layer.GetWidget().GetRichText().text.View()), u"Box") << c.name;
    if (!c.resample) {
      // Unscaled, the text stays on the canvas where it was, moved by the
      // anchor offset.
      EXPECT_NEAR(layer.GetCanvasBounds().left, before.left + static_cast<float>(c.offsetX), 1e-3f)
          << c.name;
      EXPECT_NEAR(layer.GetCanvasBounds().top, before.top + static_cast<float>(c.offsetY), 1e-3f)
          << c.name;
    }
    EXPECT_GT(Ink(), 0) << c.name << ": rendered again";
  }
}

TEST_F(TextLayerEditingTest, AReplayedStateSetsTextPlacementAndTurnAsGiven) {
  ASSERT_EQ(layer.SetTextAndPlacement(Text(u"Replayed"), {12.0f, -7.0f}, 0.25f), 0);
  EXPECT_EQ(Content(), u"Replayed");
  EXPECT_EQ(layer.GetTextPlacement(), tCPointF(12.0f, -7.0f)) << "no move for the new box size";
  EXPECT_FLOAT_EQ(layer.GetTextRotation(), 0.25f);
  EXPECT_GT(Ink(), 0);
  const float nan = std::nanf("");
  // The placement is checked before the text is taken over: a NaN makes the call fail with the
  // earlier text still in place.
  EXPECT_NE(layer.SetTextAndPlacement(Text(u"Lost"), {nan, 0.0f}, 0.0f), 0);
  EXPECT_EQ(Content(), u"Replayed") << "a state that is not finite changes nothing";
}

// A layered file's text: its anchor is where the first baseline starts,
// is centred or ends, by the alignment; its font names are mapped to the
// installed families.
TEST_F(TextLayerEditingTest, AnImportedTextKeepsItsAnchorAndMapsItsFonts) {
  EXPECT_EQ(layer.ImportPsdText(nullptr), kResultBadParameter);
  layers.fonts.AddFace(u"Box");
  struct SCase {
    const char* name;
    int alignment;
  };
  // The same anchor for all three alignments: x = 80 must be the box's left edge, its middle or
  // its right edge in turn.
  for (const SCase c : {SCase{"left", 0}, SCase{"centred", 1}, SCase{"right", 2}}) {
    SPsdTextRecord record;
    record.text = Text(u"Imported");
    CRichTextFont font;
    // No installed family has this name. It has to be split into the family "Box" and a bold flag,
    // which are checked separately below.
    font.Set(u"Box-Bold", -1, -1);
    record.text.SetFontFace(font, 0, 7);
    record.text.SetAlignment(c.alignment, 0, 7);
    record.anchor = {80.0f, 40.0f};
    // The record owns the rendering until the import, which moves it out and leaves the pointer
    // null.
    record.rendering = std::make_unique<tCBaseObject>();
    ASSERT_EQ(layer.ImportPsdText(&record), 0) << c.name;
    EXPECT_EQ(record.rendering, nullptr) << c.name << ": the layer took the rendering";
    EXPECT_EQ(Content(), u"Imported");
    CRichTextFont mapped;
    layer.GetWidget().SetCaretIndex(1, 0);
    ASSERT_EQ(layer.GetWidget().GetFontFace(mapped), 0);
    EXPECT_EQ(mapped.face, tCString(u"Box")) << c.name;
    EXPECT_EQ(layer.GetWidget().GetStyleFlag(1), 1) << c.name << ": the style word made it bold";
    const tCRectF bounds = layer.GetCanvasBounds();
    const float anchorX = c.alignment == 0   ? bounds.left
                          : c.alignment == 1 ? (bounds.left + bounds.right) / 2.0f
                                             : bounds.right;
    EXPECT_NEAR(anchorX, 80.0f, 0.5f) << c.name;
    // The anchor's y is a baseline, not the top of the box, so the first line's ascent is added to
    // the top to get back to 40.
    EXPECT_NEAR(bounds.top + std::fabs(layer.GetWidget().GetFirstBaseline()), 40.0f, 0.5f) << c.name;
  }
}

// A cell samples the same box position whichever rectangle is rendered:
// a drag renders many small rectangles, the overlay or undo others.
TEST_F(TextLayerEditingTest, ATurnedTextRendersTheSameBytesWhateverRectangleIsAsked) {
  // Fractions in placement and turn put the samples between the text's pixels, where a position
  // counted from the asked rectangle's corner would show as different bytes.
  ASSERT_EQ(layer.SetPlacement({3.3f, -2.7f}, 0.0731f), 0);
  ASSERT_EQ(layer.RenderIntoPaint({0, 0, 200, 100}, 0, 0), 0);
  const std::vector<uint32_t> whole = Cells();
  ASSERT_GT(Ink(), 0);
  // Without this, cells left from the full rendering could hide a piece that was not drawn.
  layer.GetPaintCellMap()->ClearTiles();
  // Pieces of 13 x 7 do not divide the canvas evenly: the last column runs from 195 to 208 and the
  // last row from 98 to 105, so rectangles reaching past the edge are covered as well.
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 200; x += 13) ASSERT_EQ(layer.RenderIntoPaint({x, y, x + 13, y + 7}, 0, 0), 0);
  EXPECT_EQ(Cells(), whole);
}

}  // namespace
