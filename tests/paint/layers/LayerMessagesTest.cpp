/*
 * Sends the layer stack its messages and checks what each one leaves behind: the layers, the
 * current index, the undo records, the script events and the announcements. The fixture wires the
 * fake backbone and backdrop to one list, so the order of announcements across both can be
 * compared. Most codes carry a pointer to an argument record as their payload, and the set flag
 * chooses between changing and asking. Tests that need a live transform or a script recorder also
 * register a backbone of their own for their scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "paint/CanvasInfo.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "platform/Clipboard.h"
#include "platform/headless/MemoryClipboard.h"
#include "tests/paint/layers/LayerOperationsFixture.h"

namespace {

using namespace layer_message;

// One announcement as the backbone (B) or the backdrop (D) heard it.
struct SHeard {
  char target;
  uint32_t code;
  int64_t value;
  bool operator==(const SHeard&) const = default;
};

// Used by the test library to print a mismatch. The stream is switched back to decimal so that the
// hex of the code does not carry over to the value.
std::ostream& operator<<(std::ostream& out, const SHeard& heard) {
  return out << heard.target << std::hex << " 0x" << heard.code << std::dec << " " << heard.value;
}

// Counts the layer events a recording script would write.
class FakeScript : public CLayerScriptRecorder {
 public:
  // Reporting an active recording lets the stack's script events arrive here, where they are kept
  // as short strings in the order received.
  int IsRecording() const override { return 1; }
  void RecordLayerName(int index, tCString name) override {
    events.push_back("name " + std::to_string(index) + " " + name.ToNarrow());
  }
  void RecordPaperChange(int index, const CCanvasInfo*, int grainChanged) override {
    events.push_back("paper " + std::to_string(index) + " " + std::to_string(grainChanged));
  }
  void RecordLayerXForm(int index, SLayerXFormState) override {
    events.push_back("xform " + std::to_string(index));
  }
  void RecordStickerDelete(int layer, int sticker) override {
    events.push_back("sticker delete " + std::to_string(layer) + " " + std::to_string(sticker));
  }
  void RecordStickerXForm(int sticker, const XFormRecord&) override {
    events.push_back("sticker xform " + std::to_string(sticker));
  }
  void MarkDroppableEventEnd() override { events.push_back("mark"); }
  int DropLastEvent() override {
    events.push_back("drop");
    // The result 0 stands for success, though nothing is taken off the list, so a test sees the
    // drop itself as an event.
    return 0;
  }
  std::vector<std::string> events;
};

// The backbone's services as the layer stack reaches them.
class LiveBackbone : public CLayerBackbone {
 public:
  // As long as this object lives, the stack finds the live transform and the recorder through it;
  // the destructor ends that.
  LiveBackbone() { SetLayerBackbone(this); }
  ~LiveBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  SLayerXFormState* GetLiveLayerXForm() override { return &live; }
  CLayerScriptRecorder* GetLayerScriptRecorder() override { return &script; }
  SLayerXFormState live;
  FakeScript script;
};

// A sticker layer that answers the sticker manager's messages with a set
// value and notes that it saw them.
class AnsweringStickerLayer : public CStickerLayer {
 public:
  explicit AnsweringStickerLayer(int answer) : m_answer(answer) {}
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // Other codes go on to the real sticker layer, so the stack can still handle this one as
    // usual.
    if (code != kStickerFirst) return CStickerLayer::OnMessage(code, sender, payload, set);
    ++seen;
    return m_answer;
  }
  int seen = 0;

 private:
  int m_answer;
};

class LayerMessagesTest : public LayerOperationsTest {
 protected:
  static constexpr int kUnset = CLayerBase::kKindUnset;

  LayerMessagesTest() {
    // Four codes are compared; others pass unrecorded, so they cannot upset the expected lists.
    const auto tracked = [](uint32_t code) {
      return code == kDocumentModified || code == kStackChanging || code == kLayersChanged ||
             code == kCurrentChanged;
    };
    backbone.answer = [this, tracked](uint32_t code, tCCmdTarget* sender, int64_t payload,
                                      int set) {
      if (tracked(code)) heard.push_back({'B', code, payload});
      // The backbone passes the stack's own "make current" back to it.
      if (code == kCurrentLayer) return Stack().OnMessage(code, sender, payload, set);
      return 0;
    };
    // The backdrop writes into the same list as the backbone, marked with its own letter, which
    // keeps the order between the two.
    backdrop.answer = [this, tracked](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      if (tracked(code)) heard.push_back({'D', code, payload});
      return 0;
    };
  }

  // Brings the fixture back to a known stack in the middle of a test. The undo history and the
  // announcements are cleared last, because building the stack may itself add to them. Pointers to
  // earlier layers are invalid afterwards.
  void Reset(const std::vector<int>& kinds, int current) {
    while (Count() > 0) Stack().DeleteLayer(0);
    Build(kinds);
    Stack().SetCurrentIndex(current);
    undo.Reset(kSize, kSize, &canvas);
    heard.clear();
  }
  int Send(uint32_t code, int64_t value, int set = 1) {
    return Stack().OnMessage(code, nullptr, value, set);
  }
  int Send(uint32_t code, SLayerValueArg& arg, int set) {
    // The payload is the address of the record, so the record has to live until the call returns,
    // and answers are written into it.
    return Send(code, PayloadOf(&arg), set);
  }
  std::vector<int> Visible() {
    std::vector<int> shown;
    for (int i = 0; i < Count(); ++i) shown.push_back(At(i)->IsVisible());
    return shown;
  }

  std::vector<SHeard> heard;
};

TEST_F(LayerMessagesTest, EachChangeLeavesItsStackAnnouncementsAndUndo) {
  struct SRow {
    const char* what;
    std::vector<int> kinds;
    int current;
    uint32_t code;
    int64_t value;
    std::string kindsAfter;
    int currentAfter;
    std::vector<SHeard> messages;
    std::vector<int> undoKinds;
  };
  // These three and the current-changed message make up the table: the backbone hears that the
  // document was modified, the backdrop hears about the stack.
  const SHeard modified{'B', kDocumentModified, 0};
  const SHeard announce{'D', kStackChanging, 0};
  const SHeard structural{'D', kLayersChanged, 1};
  // In the kind strings, listed from the bottom, 0 is a paint or blank layer, 1 an open header, 2
  // a closed one, 3 an end marker and 4 a text layer. A new layer goes right above the current one
  // and becomes current, while a new group leaves the current layer as it was. Kind 3 adds nothing
  // but is still announced.
  const std::vector<SRow> rows = {
      {"select the current layer", {kPaint, kPaint}, 1, kCurrentLayer, 1, "0 0", 1, {}, {}},
      {"select past the top", {kPaint, kPaint}, 0, kCurrentLayer, 9, "0 0", 1,
       {announce, {'D', kCurrentChanged, 1}}, {}},
      {"select below the bottom", {kPaint, kPaint}, 1, kCurrentLayer, -3, "0 0", 0,
       {announce, {'D', kCurrentChanged, 0}}, {}},
      {"add kind 3", {kPaint}, 0, kAddLayer, 3, "0", 0, {modified, announce}, {}},
      {"add a blank layer", {kPaint}, 0, kAddLayer, kUnset, "0 0", 1,
       {modified, announce, structural}, {1}},
      {"add a text layer", {kPaint, kPaint}, 0, kAddLayer, kText, "0 4 0", 1,
       {modified, announce, structural}, {1}},
      {"add for the user", {kPaint, kPaint}, 0, kAddLayerForUser, kPaint, "0 0 0", 1,
       {modified, announce, structural}, {3}},
      {"add a closed group", {kPaint, kPaint}, 0, kAddLayer, kClosed, "0 3 2 0", 0,
       {modified, announce, structural}, {17}},
      {"delete the only paint layer", {kPaint, kEnd, kOpen}, 0, kDeleteLayer, 0, "0 3 1", 0, {},
       {}},
      {"layers changed coming back", {kPaint}, 0, kLayersChanged, 1, "0", 0, {}, {}},
  };
  for (const SRow& row : rows) {
    Reset(row.kinds, row.current);
    // Selecting takes the address of a 32-bit index, while the other codes in the table take the
    // number itself. The index 9 is clamped to 1 and -3 to 0.
    int32_t index = static_cast<int32_t>(row.value);
    const int64_t payload = row.code == kCurrentLayer ? PayloadOf(&index) : row.value;
    // Rows that change nothing also return 0, so the checks that follow have to tell them apart.
    EXPECT_EQ(Send(row.code, payload), 0) << row.what;
    EXPECT_EQ(Kinds(), row.kindsAfter) << row.what;
    EXPECT_EQ(Stack().GetCurrentIndex(), row.currentAfter) << row.what;
    EXPECT_EQ(heard, row.messages) << row.what;
    EXPECT_EQ(RecordKinds(), row.undoKinds) << row.what;
  }
}

TEST_F(LayerMessagesTest, PropertiesAreSetRecordedAndAnnounced) {
  struct SRow {
    const char* what;
    int kind;
    uint32_t code;
    float number;
    int32_t integer;
    std::vector<SHeard> messages;
    std::vector<int> undoKinds;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const SHeard modified{'B', kDocumentModified, 0};
  // This second message follows for a group header and not for a paint layer.
  const SHeard propertyChanged{'B', kLayersChanged, 0};
  // Opacity, visibility and lock read the number, the blend mode reads the integer. A value that
  // is not finite is dropped without a message or an undo record, yet the result is still 0.
  const std::vector<SRow> rows = {
      {"opacity of paint", kPaint, kOpacity, 0.5f, 0, {modified}, {16}},
      {"opacity of a group", kOpen, kOpacity, 0.5f, 0, {modified, propertyChanged}, {16}},
      {"opacity not a number", kPaint, kOpacity, nan, 0, {}, {}},
      {"visibility infinite", kPaint, kVisibility, inf, 0, {}, {}},
      {"blend mode", kPaint, kBlendMode, 0, static_cast<int32_t>(3000000180u), {modified}, {16}},
      {"blend mode of a group", kOpen, kBlendMode, 0, static_cast<int32_t>(3000000180u),
       {modified, propertyChanged}, {16}},
      {"lock", kPaint, kTransparencyLock, 1.0f, 0, {modified}, {16}},
  };
  for (const SRow& row : rows) {
    // The layer under test sits at 2 while 0 is current, so the index in the record has to pick
    // it. The end marker below makes a group as soon as the kind is a header.
    Reset({kPaint, kEnd, row.kind}, 0);
    SLayerValueArg arg;
    arg.index = 2;
    arg.number = row.number;
    arg.integer = row.integer;
    EXPECT_EQ(Send(row.code, arg, 1), 0) << row.what;
    EXPECT_EQ(heard, row.messages) << row.what;
    EXPECT_EQ(RecordKinds(), row.undoKinds) << row.what;
  }
}

TEST_F(LayerMessagesTest, OpacityIsKeptWithinZeroToOne) {
  Reset({kPaint}, 0);
  // The order of the rows matters: -2 is clamped to 0, and the value that is not a number is then
  // ignored, which leaves that 0 in place.
  for (const auto& [given, kept] : std::vector<std::pair<float, float>>{
           {0.25f, 0.25f}, {3.0f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
    SLayerValueArg arg;
    arg.number = given;
    Send(kOpacity, arg, 1);
    // A fresh record makes sure that the answer comes from the layer and is not the number just
    // sent.
    SLayerValueArg query;
    Send(kOpacity, query, 0);
    EXPECT_EQ(query.number, kept) << given;
  }
}

TEST_F(LayerMessagesTest, BlendModesAreNamedByTheirMenuIds) {
  Reset({kPaint}, 0);
  struct SRow {
    int32_t setId;
    int mode;
    int32_t queriedId;
  };
  // Most rows fit the id less 3000000169: 3000000194 gives mode 25. The two ids after it are
  // crossed, 3000000195 being mode 27 and 3000000196 mode 26. An unknown id falls back to mode 0
  // and is reported under that mode's id. The ids exceed a signed 32-bit integer, so they travel
  // as negative numbers.
  for (const SRow& row : std::vector<SRow>{
           {static_cast<int32_t>(3000000196u), 26, static_cast<int32_t>(3000000196u)},
           {static_cast<int32_t>(3000000195u), 27, static_cast<int32_t>(3000000195u)},
           {static_cast<int32_t>(3000000169u), 0, static_cast<int32_t>(3000000169u)},
           {static_cast<int32_t>(3000000194u), 25, static_cast<int32_t>(3000000194u)},
           {12345, 0, static_cast<int32_t>(3000000169u)}}) {
    SLayerValueArg arg;
    arg.integer = row.setId;
    Send(kBlendMode, arg, 1);
    EXPECT_EQ(At(0)->GetBlendMode(), row.mode) << row.setId;
    SLayerValueArg query;
    Send(kBlendMode, query, 0);
    EXPECT_EQ(query.integer, row.queriedId) << row.setId;
  }
  SLayerValueArg bump;
  bump.integer = static_cast<int32_t>(3000000199u);
  Send(kBumpBlendMode, bump, 1);
  EXPECT_EQ(At(0)->GetBumpBlendMode(), 2);
  // The mode is 2 at this point, so the 0 expected next shows that an unknown id resets it rather
  // than being ignored.
  bump.integer = 7;
  Send(kBumpBlendMode, bump, 1);
  EXPECT_EQ(At(0)->GetBumpBlendMode(), 0);
}

TEST_F(LayerMessagesTest, SoloShowsEveryOtherLayerThenHidesThePaintOnes) {
  Reset({kPaint, kEnd, kPaint, kOpen, kPaint}, 4);
  At(0)->SetVisible(0);
  At(2)->SetVisible(0);
  At(3)->SetVisible(0);
  SLayerValueArg solo;
  solo.index = 4;
  // A number of -1 asks for solo instead of plain visibility.
  solo.number = -1.0f;
  EXPECT_EQ(Send(kVisibility, solo, 1), 0);
  // Some other layers were hidden, so the first request shows everything.
  EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(Send(kVisibility, solo, 1), 0);
  // With nothing left hidden, the second request hides the other paint layers 0 and 2. The end
  // marker and the header stay visible, and so does the solo layer.
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 0, 1, 1}));
  EXPECT_EQ(heard, (std::vector<SHeard>{{'B', kDocumentModified, 0},
                                        {'B', kLayersChanged, 0},
                                        {'B', kDocumentModified, 0},
                                        {'B', kLayersChanged, 0}}));
}

TEST_F(LayerMessagesTest, AddingEndsTheEditingOfTheCurrentTextLayer) {
  // Kind 3 adds no layer but still ends the editing, so that step does not depend on a layer being
  // made.
  for (int kind : {3, kUnset}) {
    Reset({kPaint, kText}, 1);
    // Fetched anew in each pass, because Reset has deleted the layer of the pass before.
    auto* text = dynamic_cast<CTextLayer*>(At(1));
    text->SetEditing(1);
    Send(kAddLayer, kind);
    EXPECT_EQ(text->IsEditing(), 0) << kind;
  }
  // The last pass added the blank layer, so it is still on top of the text layer at index 2.
  EXPECT_EQ(At(2)->IsFresh(), 1) << "a blank layer waits for its kind";
  EXPECT_EQ(Stack().GetCurrentIndex(), 2);
}

TEST_F(LayerMessagesTest, AGroupIsOpenedAndRevealed) {
  // Two closed groups are nested: header 6 goes with the end marker at 1, header 5 with the one at
  // 3, and layer 4 lies in both.
  Reset({kPaint, kEnd, kPaint, kEnd, kPaint, kClosed, kClosed}, 0);
  SLayerValueArg state;
  state.index = 6;
  Send(kGroupState, state, 0);
  EXPECT_EQ(state.integer, kClosed);
  Send(kRevealLayer, 4);
  // Revealing layer 4 has to open both headers above it, since either one closed would keep it off
  // the list.
  EXPECT_EQ(Kinds(), "0 3 0 3 0 1 1");
  state.integer = 2;
  Send(kGroupState, state, 1);
  // Closing the outer group leaves the inner header open; none of these changes makes an undo
  // record.
  EXPECT_EQ(Kinds(), "0 3 0 3 0 1 2");
  EXPECT_TRUE(RecordKinds().empty());
}

TEST_F(LayerMessagesTest, WithoutItsRecordACodeDoesNothing) {
  struct SRow {
    uint32_t code;
    int set;
    int result;
  };
  Reset({kPaint, kEnd, kPaint, kOpen}, 2);
  const std::string before = Kinds();
  // A payload of 0 is a null record for these codes. They answer 0 and leave the stack alone,
  // except for the paper settings, which report 6.
  for (const SRow& row : std::vector<SRow>{
           {kLayerCount, 0, 0},       {kCountLayers, 0, 0},      {kCurrentLayer, 0, 0},
           {kCurrentLayer, 1, 0},     {kCanDelete, 0, 0},        {kLayerObject, 0, 0},
           {kLayerState, 0, 0},       {kIsEmpty, 0, 0},          {kCanClear, 0, 0},
           {kFilterLayerName, 0, 0},  {kOpacity, 0, 0},          {kOpacity, 1, 0},
           {kVisibility, 1, 0},       {kTransparencyLock, 1, 0}, {kBlendMode, 1, 0},
           {kBumpBlendMode, 1, 0},    {kLayerName, 0, 0},        {kLayerName, 1, 0},
           {kGroupState, 1, 0},       {kTextEditing, 1, 0},      {kCanvasColour, 1, 0},
           {kCanPaste, 0, 0},         {kThumbnailSize, 0, 0},    {kDrawThumbnail, 0, 0},
           {kMergePair, 1, 0},        {kMoveLayer, 1, 0},        {kDuplicateLayer, 1, 0},
           {kImportImage, 1, 0},      {kPrepareFilter, 0, 0},    {kFilterBuffer, 0, 0},
           {kFilterResult, 1, 0},     {kPoolResource, 1, 0},     {kHoldsResource, 0, 0},
           {kTextAboutToChange, 1, 0}, {kPaperSettings, 1, 6}}) {
    EXPECT_EQ(Send(row.code, 0, row.set), row.result) << std::hex << row.code;
  }
  // A name record whose string is missing is as good as none.
  SLayerValueArg name;
  // Here the record exists but its pointer is left unset.
  name.index = 0;
  EXPECT_EQ(Send(kLayerName, name, 1), 0);
  EXPECT_EQ(Kinds(), before);
  EXPECT_EQ(Stack().GetCurrentIndex(), 2);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(RecordKinds().empty());
}

TEST_F(LayerMessagesTest, TheFirstStickerLayerThatAnswersEndsTheWalk) {
  Reset({kPaint}, 0);
  auto* silent = new AnsweringStickerLayer(0);
  auto* answering = new AnsweringStickerLayer(7);
  auto* above = new AnsweringStickerLayer(9);
  for (CLayerBase* layer : {static_cast<CLayerBase*>(silent), static_cast<CLayerBase*>(answering),
                            static_cast<CLayerBase*>(above)}) {
    // These layers bypass Build, so they have to be given the stack's size by hand.
    layer->Resize(kSize, kSize);
    Stack().GetLayers().Add(layer);
  }
  // The walk goes from the bottom up: an answer of 0 passes the message on, 7 ends it, and the
  // layer with 9 is not asked.
  EXPECT_EQ(Send(kStickerFirst, 0), 7);
  EXPECT_EQ(silent->seen, 1);
  EXPECT_EQ(answering->seen, 1);
  EXPECT_EQ(above->seen, 0);
}

TEST_F(LayerMessagesTest, CancellingThePastedLayersTransformRemovesIt) {
  LiveBackbone live;
  struct SRow {
    int wholeLayer;
    std::string kindsAfter;
    std::vector<std::string> scriptEvents;
  };
  // With the flag set, the layer came in by pasting, so cancelling removes it and drops its script
  // event. Without the flag the layer stays and the script is left alone.
  for (const SRow& row : std::vector<SRow>{{1, "0", {"drop"}}, {0, "0 0", {}}}) {
    Reset({kPaint, kPaint}, 1);
    live.script.events.clear();
    live.live.targetLayer = 1;
    live.live.relative = row.wholeLayer;
    // The payload decides how the transform ends: 0 cancels it, 1 applies it.
    EXPECT_EQ(Send(kEndTransform, 0), 0);
    EXPECT_EQ(Kinds(), row.kindsAfter);
    EXPECT_EQ(live.script.events, row.scriptEvents);
    EXPECT_EQ(live.live.targetLayer, SLayerXFormState::kNoLayer);
    // Only the last announcement is compared, as the two cases differ in what they send before it.
    EXPECT_EQ(heard.back(), (SHeard{'B', kLayersChanged, 1}));
  }
}

TEST_F(LayerMessagesTest, ApplyingAPastedLayersTransformMakesItCurrentAndRecordsIt) {
  LiveBackbone live;
  Reset({kPaint, kPaint, kPaint}, 0);
  live.live.targetLayer = 1;
  live.live.relative = 1;
  EXPECT_EQ(Send(kEndTransform, 1), 0);
  // A pasted layer stays current after applying, unlike an ordinary transform, which gives the
  // current layer back.
  EXPECT_EQ(Stack().GetCurrentIndex(), 1);
  // The transform is applied first, with its own announcements.
  EXPECT_EQ(heard, (std::vector<SHeard>{{'B', kDocumentModified, 0},
                                        {'B', kLayersChanged, 1},
                                        {'D', kCurrentChanged, 1}}));
  EXPECT_EQ(RecordKinds(), std::vector<int>{2});
  // The transform has to be written before the end mark, so the order of the two events counts.
  EXPECT_EQ(live.script.events, (std::vector<std::string>{"xform 1", "mark"}));
}

TEST_F(LayerMessagesTest, ApplyingATransformRecordsTheLayerWhileItIsCurrent) {
  LiveBackbone live;
  struct SRow {
    std::vector<int> kinds;
    int target;
    std::vector<int> undoKinds;
  };
  // The kind of undo record follows the target: a paint layer, a sticker layer, a group named by
  // its header, or the whole stack as -1. A text layer leaves no record here.
  for (const SRow& row : std::vector<SRow>{{{kPaint, kPaint}, 1, {0}},
                                           {{kPaint, kSticker}, 1, {8}},
                                           {{kPaint, kEnd, kPaint, kOpen}, 3, {14}},
                                           {{kPaint, kPaint}, -1, {15}},
                                           {{kPaint, kText}, 1, {}}}) {
    Reset(row.kinds, 0);
    // The state is shared by the rows, so it is reset before a new target is set.
    live.live.Reset();
    live.live.targetLayer = row.target;
    // Layer 0 is current in each row and is never the target itself, so its return shows that the
    // index was put back.
    EXPECT_EQ(Send(kEndTransform, 1), 0);
    EXPECT_EQ(RecordKinds(), row.undoKinds) << row.target;
    EXPECT_EQ(Stack().GetCurrentIndex(), 0) << "the current layer is restored";
  }
}

TEST_F(LayerMessagesTest, TextPastedOntoABlankLayerMakesATextLayer) {
  platform::headless::MemoryClipboard clipboard;
  // The backend is a local object, so it has to be taken out again at the end of the test.
  platform::SetClipboardBackend(&clipboard);
  ASSERT_TRUE(platform::OpenClipboard(0));
  platform::EmptyClipboard();
  const std::string words = "hello";
  // The length counts the five letters without a terminating zero.
  platform::SetClipboardData(platform::kClipboardUtf8Text,
                             reinterpret_cast<const uint8_t*>(words.data()), words.size());
  platform::CloseClipboard();

  Reset({kPaint}, 0);
  Send(kAddLayer, kUnset);
  // The blank layer's own undo record is cleared away, so the records checked later come from
  // pasting alone.
  undo.Reset(kSize, kSize, &canvas);
  heard.clear();
  // The text layer cannot be made: the blank layer and the history stay.
  RegisterLayerCreator(kText, []() -> CLayerBase* { return nullptr; });
  // The creator registered just above returns null, so pasting has to fail before it touches the
  // blank layer or the history.
  EXPECT_NE(Send(kPaste, 0), 0);
  EXPECT_EQ(Kinds(), "0 0");
  EXPECT_EQ(At(1)->IsFresh(), 1);
  EXPECT_TRUE(RecordKinds().empty());

  // Creators are registered for the whole program, so the real one has to return for the second
  // paste and for later tests.
  RegisterTextLayerCreator();
  backbone.messages.clear();
  EXPECT_EQ(Send(kPaste, 0), 0);
  // The text layer takes the place of the blank one; the stack does not grow.
  EXPECT_EQ(Kinds(), "0 4");
  EXPECT_EQ(Stack().GetCurrentIndex(), 1);
  EXPECT_EQ(dynamic_cast<CTextLayer*>(At(1))->IsEditing(), 1);
  EXPECT_EQ(RecordKinds(), std::vector<int>{9});
  EXPECT_EQ(backbone.Count(kToolSelected), 1);
  platform::SetClipboardBackend(nullptr);
}

TEST_F(LayerMessagesTest, RenamingIsRecordedForUndoAndTheScript) {
  LiveBackbone live;
  Reset({kPaint, kPaint}, 0);
  tCString name(u"Sky");
  SLayerValueArg arg;
  // An index past the top is clamped to the last layer, so the name goes to layer 1, and the
  // script records 1 rather than 7.
  arg.index = 7;
  arg.pointer = &name;
  EXPECT_EQ(Send(kLayerName, arg, 1), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"L0", "Sky"}));
  EXPECT_EQ(RecordKinds(), std::vector<int>{16});
  EXPECT_EQ(live.script.events, std::vector<std::string>{"name 1 Sky"});
  tCString read;
  // When asking, the name is written into the string the record points to, so the caller has to
  // supply one.
  arg.pointer = &read;
  Send(kLayerName, arg, 0);
  EXPECT_EQ(read.ToNarrow(), "Sky");
  SLayerValueArg object;
  object.index = 1;
  Send(kLayerObject, object, 0);
  EXPECT_EQ(object.pointer, At(1));
  object.index = 2;
  // Looking up a layer object does not clamp. The pointer still holds layer 1 from before, so the
  // null shows that it was overwritten.
  Send(kLayerObject, object, 0);
  EXPECT_EQ(object.pointer, nullptr);
}

TEST_F(LayerMessagesTest, PaperSettingsGoToThePaintingOrToOneLayer) {
  LiveBackbone live;
  Reset({kPaint, kPaint}, 0);
  CCanvasInfo info;
  auto send = [&](int64_t index, int set) {
    // This code carries its record in the sender argument, which is therefore no real command
    // target; the payload is the layer index, with -1 for the painting.
    return Stack().OnMessage(kPaperSettings, reinterpret_cast<tCCmdTarget*>(&info), index, set);
  };
  // Without the record the message fails with 6, even for the painting as a whole.
  EXPECT_EQ(Stack().OnMessage(kPaperSettings, nullptr, -1, 1), 6);

  info.colour = 0xFF102030u;
  EXPECT_EQ(send(-1, 1), 0);
  EXPECT_EQ(Stack().GetPaperColour(), 0xFF102030u);
  // The layers-changed message comes first here, the reverse of the order seen when a group's
  // property changes.
  EXPECT_EQ(heard, (std::vector<SHeard>{{'B', kLayersChanged, 0}, {'B', kDocumentModified, 0}}));

  info.grainDepth = 0.25f;
  EXPECT_EQ(send(1, 1), 0);
  EXPECT_EQ(Paint(1)->GetGrainDepth(), 0.25f);
  // One record stands for both changes so far: the layer's setting made it, the painting's colour
  // made none.
  EXPECT_EQ(RecordKinds(), std::vector<int>{16});
  CCanvasInfo read;
  EXPECT_EQ(Stack().OnMessage(kPaperSettings, reinterpret_cast<tCCmdTarget*>(&read), 1, 0), 0);
  EXPECT_EQ(read.grainDepth, 0.25f);
  // Both changes reach the script in order; the closing 0 tells that the grain itself was not
  // changed.
  EXPECT_EQ(live.script.events, (std::vector<std::string>{"paper -1 0", "paper 1 0"}));
}

}  // namespace
