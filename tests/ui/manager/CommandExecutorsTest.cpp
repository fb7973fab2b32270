// The three executors behind the dispatcher, their recording and the
// replies of the prompts they raise, over a painting double that answers
// the layer stack's and the current tool's queries.
#include <cmath>
#include <string>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/base/FileRef.h"
#include "tests/ui/manager/CommandExecutorsTesting.h"
#include "ui/command/CommandTable.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PlainCommands.h"

namespace {

using namespace layer_message;

// The ids are unsigned here, while table rows and prompt entries hold them as signed 32-bit
// values. All of them have the top bit set, so the signed forms are negative and the tests cast
// before comparing.
constexpr uint32_t kSelectNextLayer = 0xB2DFA063u;
constexpr uint32_t kSelectPreviousLayer = 0xB2DFA064u;
constexpr uint32_t kToggleLayerVisibility = 0xB2DFA065u;
constexpr uint32_t kDeleteLayer = 0xB2DFA052u;
constexpr uint32_t kSetLayerOpacity = 0xB2DFA061u;
constexpr uint32_t kSetLayerName = 0xB2DFA062u;
constexpr uint32_t kToolSizeUp1 = 0xB2DFA07Fu;
constexpr uint32_t kToolSizeUp10 = 0xB2DFA080u;
constexpr uint32_t kToolSizeDown1 = 0xB2DFA081u;
constexpr uint32_t kToolSizeDown10 = 0xB2DFA082u;
constexpr uint32_t kPressureUp10 = 0xB2DFA084u;
constexpr uint32_t kPressureDown10 = 0xB2DFA086u;
constexpr uint32_t kResetPosition = 0xB2DFA08Cu;
constexpr uint32_t kZoomIn = 0xB2DFA088u;
constexpr uint32_t kZoomOut = 0xB2DFA089u;
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kRedoLastFilter = 0xB2DFA113u;
constexpr uint32_t kConvertTracingToPaint = 0xB2DFA0E8u;
constexpr uint32_t kPaintingResizePanel = 0xB2DFA09Eu;
constexpr uint32_t kAddStencilCategory = 0xB2DFA0F7u;
constexpr uint32_t kFilePrintPreferences = 0xB2DFA049u;
constexpr uint32_t kCloseApplication = 0xB2DFA102u;
constexpr uint32_t kMergeLayerDown = 0xB2DFA147u;
constexpr uint32_t kSetPressure = 0xB2DFA157u;
constexpr uint32_t kSetOpacity = 0xB2DFA14Du;
constexpr uint32_t kToolSelect = 0xB2DFA155u;
constexpr uint32_t kSetCanvasColour = 0xB2DFA15Au;
constexpr uint32_t kUserLoadReferenceImage = 0xB2DFA13Cu;
constexpr uint32_t kRemoveReferenceImage = 0xB2DFA13Du;
constexpr uint32_t kViewOffset = 0xFF003023u;
constexpr uint32_t kRepeatFilter = 0xFF0010C0u;
// String ids are plain ints, so this one and the next become negative numbers with the same bits.
constexpr int kStencilLabel = static_cast<int>(0xB2D05F5Au);
constexpr int kCategoryNameText = static_cast<int>(0xB2D06012u);

// Headers start with ">" and a separator is exactly "-"; a longer name that merely starts with a
// dash is not a marker. The walks over the command table use this to tell such rows from real
// commands.
bool IsMarker(const CommandRecord& row) {
  const std::u16string_view name(row.name);
  return name.starts_with(u">") || name == u"-";
}

// The step down from layer 0 is not held at 0: -1 is sent as it is. The recorded form is unsigned,
// so the same 32 bits read 4294967295 in the script.
TEST_F(CommandExecutorsTest, SelectPreviousLayerOnTheBottomLayerPassesMinusOneAndRecordsIt) {
  painting.currentLayer = 0;
  EXPECT_EQ(Run(kSelectPreviousLayer), 0);
  painting.currentLayer = 2;
  EXPECT_EQ(Run(kSelectNextLayer), 0);
  EXPECT_EQ(painting.selected, (std::vector<int32_t>{-1, 3}));
  EXPECT_EQ(script.lines, (std::vector<std::u16string>{u"CID_SelectSpecificLayer uint32 4294967295",
                                                       u"CID_SelectSpecificLayer uint32 3"}));
}

// Size is held to 0 to 5 and pressure to 0 to 1. A small step of 0.01 down from 0.005 would give
// -0.005 and becomes 0. Values already outside are brought back in as well: 7 stepped up ends at
// 5, and -2 stepped down ends at 0. The script line carries the bounded value.
TEST_F(CommandExecutorsTest, ToolSizeAndPressureStepsStopAtTheirBounds) {
  const struct {
    uint32_t id;
    float before;
    float after;
    const char16_t* line;
  } cases[] = {
      {kToolSizeUp10, 4.95f, 5.0f, u"CID_SetSpecificToolSize real 5"},
      {kToolSizeDown1, 0.005f, 0.0f, u"CID_SetSpecificToolSize real 0"},
      {kToolSizeUp1, 7.0f, 5.0f, u"CID_SetSpecificToolSize real 5"},
      {kToolSizeDown10, -2.0f, 0.0f, u"CID_SetSpecificToolSize real 0"},
      {kPressureUp10, 0.95f, 1.0f, u"CID_SetSpecificToolPressure real 1"},
      {kPressureDown10, 0.05f, 0.0f, u"CID_SetSpecificToolPressure real 0"},
  };
  for (const auto& c : cases) {
    // The double and the script both accumulate, so each case clears them to see only its own
    // value and line.
    painting.setValues.clear();
    script.lines.clear();
    painting.toolValue = c.before;
    EXPECT_EQ(Run(c.id), 0);
    ASSERT_EQ(painting.setValues.size(), 1u) << std::hex << c.id;
    EXPECT_FLOAT_EQ(painting.setValues[0], c.after) << std::hex << c.id;
    EXPECT_EQ(script.lines, (std::vector<std::u16string>{c.line}));
  }
}

TEST_F(CommandExecutorsTest, AToolStepActsOnlyOnAnAnsweredQuery) {
  // A result code is shown by the string at 1010000 plus the code, so the failure 16 used below
  // needs 1010016.
  AddStrings({{1010016, u"The tool could not tell."}});
  // Nobody answers: the size stays, rather than becoming the preset -1
  // stepped to -0.99.
  painting.toolAnswers = false;
  EXPECT_EQ(Run(kToolSizeUp1), 0);
  // A failed query is returned, and shown once.
  painting.toolAnswers = true;
  painting.toolResult = 16;
  // The dispatcher puts up the box for the failure and itself returns 0, so the box count is what
  // reveals it.
  EXPECT_EQ(Run(kPressureUp10), 0);
  EXPECT_TRUE(painting.setValues.empty());
  EXPECT_TRUE(script.lines.empty());
  EXPECT_EQ(Boxes().size(), 1u);
}

// The painting double with a view at zoom 1 and a painting description.
class ViewedPainting : public PaintingDouble {
 public:
  // A query arrives with set at 0 and the address for the answer in its payload. The two queries
  // are filled in here and then passed on, so that the base still records them. Of the view offset
  // only the first integer, x, is kept.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == 0xFF000005u && !set) *PointerOf<CProjectInfo*>(payload) = &project;
    if (code == 0xFF001054u && !set) *PointerOf<float>(payload) = 1.0f;
    if (code == kViewOffset) offsets.push_back(PointerOf<int32_t>(payload)[0]);
    return PaintingDouble::OnMessage(code, sender, payload, set);
  }
  CProjectInfo project;
  std::vector<int32_t> offsets;
};

TEST_F(CommandExecutorsTest, ResetPositionHalvesTheRoundedRoomTowardZero) {
  // The main backdrop is 400 wide.
  const struct {
    int paintingWidth;
    // At zoom 1 the room is 400 less the painting's width. A width of 99 leaves 301, halved to
    // 150. A width of 403 leaves -3, halved to -1, where rounding down would give -2.
    int32_t x;
  } cases[] = {{400 - 301, 150}, {400 + 3, -1}};
  for (const auto& c : cases) {
    ViewedPainting viewed;
    viewed.project.width = c.paintingWidth;
    viewed.project.height = 300;
    // The commands reach the painting through this global target. The viewed double lives for one
    // pass of the loop, so the fixture's painting is put back before it is destroyed.
    tCCmdTarget::SetBackboneTarget(&viewed);
    EXPECT_EQ(Run(kResetPosition), 0);
    tCCmdTarget::SetBackboneTarget(&painting);
    EXPECT_EQ(viewed.offsets, (std::vector<int32_t>{c.x})) << c.paintingWidth;
    // The order matters as well as the set: zoom and description are asked for first, and
    // 0xFF001087 goes out both before and after the offset.
    EXPECT_EQ(viewed.Codes(), (std::vector<uint32_t>{0xFF001054u, 0xFF000005u, 0xFF001087u,
                                                     kViewOffset, 0xFF001087u}));
  }
  // The lines are not cleared between the cases, so there is one for each.
  EXPECT_EQ(script.lines, (std::vector<std::u16string>(2, u"Canvas Reset Position")));
}

// All three commands reach the painting in order, yet the script gets a line for the undo alone.
TEST_F(CommandExecutorsTest, ZoomStepsAreNeverRecordedAndUndoIs) {
  EXPECT_EQ(Run(kZoomIn), 0);
  EXPECT_EQ(Run(kZoomOut), 0);
  EXPECT_EQ(Run(kUndo), 0);
  EXPECT_EQ(painting.Codes(), (std::vector<uint32_t>{0xFF000022u, 0xFF000021u, 0xFF000007u}));
  EXPECT_EQ(script.lines, (std::vector<std::u16string>{u"Undo"}));
}

TEST_F(CommandExecutorsTest,
       MergeDownOfTheBottomLayerDoesNothingAndOfAnotherMergesIntoTheOneBelow) {
  // Layer 0 has nothing beneath it. The command still returns 0, but it neither sends a message
  // nor leaves a line.
  EXPECT_EQ(Run(kMergeLayerDown, CommandParameter::Integer(0)), 0);
  EXPECT_TRUE(painting.Codes().empty());
  EXPECT_TRUE(script.lines.empty());
  EXPECT_EQ(Run(kMergeLayerDown, CommandParameter::Integer(3)), 0);
  // The pair is the layer merged and its target, 3 into 2, while the script line names only the
  // layer merged.
  EXPECT_EQ(painting.merged, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  EXPECT_EQ(script.lines, (std::vector<std::u16string>{u"CID_MergeSpecificLayerDown uint32 3"}));
}

// The painting gets 1.7 cut to 1, but the line keeps 1.7. The step commands differ here: they
// record the value after the bounds are applied.
TEST_F(CommandExecutorsTest, ThePressureIsSetWithinItsRangeAndRecordedAsGiven) {
  EXPECT_EQ(Run(kSetPressure, CommandParameter::Real(1.7f)), 0);
  EXPECT_EQ(painting.setValues, (std::vector<float>{1.0f}));
  EXPECT_EQ(script.lines, (std::vector<std::u16string>{u"CID_SetSpecificToolPressure real 1.7"}));
}

// The tool line adds the name found in the string table under the tool's id, so that string has to
// exist first. The colour is written as eight hexadecimal digits.
TEST_F(CommandExecutorsTest, TheToolAndTheColourAreRecordedInTheirOwnForms) {
  AddStrings({{4900, u"Oil Brush"}});
  EXPECT_EQ(Run(kToolSelect, CommandParameter::Integer(4900)), 0);
  // The colour does not fit a signed 32-bit integer, so it is passed as a 64-bit one and stays
  // positive.
  EXPECT_EQ(Run(kSetCanvasColour, CommandParameter::Integer(0xFF6060FAll)), 0);
  EXPECT_EQ(script.lines, (std::vector<std::u16string>{u"CID_ToolSelect ToolID 4900 (Oil Brush)",
                                                       u"CID_SetCanvasColour Pixel 0xFF6060FA"}));
}

TEST_F(CommandExecutorsTest, NothingIsWrittenWhileAScriptPlays) {
  // In this mode the commands still act, as the messages sent below show, and just the recording
  // is held back.
  script.mode = 3;
  painting.currentLayer = 1;
  for (uint32_t id : {kUndo, kSelectNextLayer, kToggleLayerVisibility, kToolSizeUp1})
    EXPECT_EQ(Run(id), 0);
  EXPECT_EQ(Run(kMergeLayerDown, CommandParameter::Integer(3)), 0);
  EXPECT_FALSE(painting.Codes().empty());
  EXPECT_TRUE(script.lines.empty());
}

// Any value other than exactly 0 counts as visible, so 0.5 is turned to 0 just as 1 is. The line
// gives the layer and then its new value: layer 0 set to 1.
TEST_F(CommandExecutorsTest, ToggleVisibilityTurnsOnlyAnExactZeroOn) {
  for (float answer : {0.0f, 0.5f, 1.0f}) {
    painting.layerValue = answer;
    EXPECT_EQ(Run(kToggleLayerVisibility), 0);
  }
  EXPECT_EQ(painting.setValues, (std::vector<float>{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(script.lines.front(), u"CID_ToggleSpecificLayerVisible LayerProp 0, 1");
}

TEST_F(CommandExecutorsTest, ALayerCommandActsOnTheCurrentLayerWhenNoMenuChoiceIsUnderWay) {
  painting.currentLayer = 2;
  EXPECT_EQ(Run(kDeleteLayer), 0);
  // With no menu choice to name a layer, the current one is asked for first and the delete then
  // carries the answer. The check is an ASSERT because the next line reads the last message.
  ASSERT_EQ(painting.Codes(), (std::vector<uint32_t>{kCurrentLayer, 0xFF001011u}));
  EXPECT_EQ(painting.sent.back().payload, 2);
}

// A menu manager carrying out the choice of a layer menu opened on layer 5.
class MenuChoiceManager : public CTN3UIManager {
 public:
  // Answers for the layer menu's key and no other. Returning false tells the caller that there is
  // no menu choice to use.
  bool FindMenuChoiceData(uint32_t key, int64_t& value) override {
    if (key != kLayerMenuKey) return false;
    value = 5;
    return true;
  }
};

TEST_F(CommandExecutorsTest, ALayerCommandOfAMenuChoiceActsOnTheMenusLayer) {
  MenuChoiceManager chosen;
  painting.currentLayer = 2;
  EXPECT_EQ(chosen.ExecuteCommand(kDeleteLayer, CommandParameter(), nullptr), 0);
  // The current layer is not even asked for: the delete is the sole message, and it carries 5
  // instead of 2.
  EXPECT_EQ(painting.Codes(), (std::vector<uint32_t>{0xFF001011u}));
  EXPECT_EQ(painting.sent.back().payload, 5);
}

// 0.456 is 45.6 percent and is shown rounded as 46. The reply is read as a percentage and held
// between 0 and 100, so 150 sets 1 and -5 sets 0. Text that is no number counts as 0.
TEST_F(CommandExecutorsTest, TheOpacityPromptOpensWithThePercentAndTheReplySetsAndRecordsIt) {
  painting.layerValue = 0.456f;
  EXPECT_EQ(Run(kSetOpacity, CommandParameter::Integer(1)), 0);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->texts, (std::vector<std::u16string>{u"46"}));
  EXPECT_EQ(Prompt()->titles, (std::vector<int32_t>{static_cast<int32_t>(3000000289u)}));
  // The two entries carry what the reply needs: under 0xB2DFA19C the command to carry out, under
  // 0xB2DFA197 the layer. The command stored is kSetLayerOpacity, not the kSetOpacity that raised
  // the prompt.
  ASSERT_EQ(Prompt()->customData.GetCount(), 2);
  EXPECT_EQ(Prompt()->FindCustomData(static_cast<int32_t>(0xB2DFA19Cu))->value,
            static_cast<int32_t>(kSetLayerOpacity));
  EXPECT_EQ(Prompt()->FindCustomData(static_cast<int32_t>(0xB2DFA197u))->value, 1);
  const struct {
    const char16_t* text;
    float opacity;
    const char16_t* line;
  } replies[] = {
      {u"150", 1.0f, u"CID_SetSpecificLayerOpacity LayerProp 1, 1"},
      {u"-5", 0.0f, u"CID_SetSpecificLayerOpacity LayerProp 1, 0"},
      {u"abc", 0.0f, u"CID_SetSpecificLayerOpacity LayerProp 1, 0"},
  };
  for (const auto& reply : replies) {
    painting.setValues.clear();
    script.lines.clear();
    // The message carries the address of this string, so it has to stay alive until the call
    // returns.
    tCString text(reply.text);
    EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessagePromptReply, Prompt(), PayloadOf(&text), 1),
              0);
    EXPECT_EQ(painting.setValues, (std::vector<float>{reply.opacity}))
        << tCString(reply.text).ToNarrow();
    EXPECT_EQ(script.lines, (std::vector<std::u16string>{reply.line}));
  }
}

TEST_F(CommandExecutorsTest, TheNamePromptOpensWithTheNameAndTheReplyRenamesUnrecorded) {
  painting.layerName = u"Paper";
  painting.currentLayer = 3;
  EXPECT_EQ(Run(kSetLayerName), 0);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->texts, (std::vector<std::u16string>{u"Paper"}));
  tCString sky(u"Sky");
  // Called directly, the reply handler tells that it took the reply. The same reply sent through
  // OnMessage gives 0, as in the opacity test.
  EXPECT_EQ(manager.OnStringPromptReply(Prompt(), sky), kResultHandled);
  EXPECT_EQ(painting.names, (std::vector<std::u16string>{u"Sky"}));
  EXPECT_TRUE(script.lines.empty());
}

TEST_F(CommandExecutorsTest, AReplyIsTakenOnlyForItsRangeAndDroppedWhenItsLayerOrAskerIsGone) {
  StringPromptDouble& prompt = Built<StringPromptDouble>();
  // The manager compares the prompt's requester when a reply comes in, so it is set here for the
  // cases that should get past that check.
  prompt.SetRequester(&manager);
  // Builds both entries anew, command first and layer second. The old ones are removed first so
  // that none from an earlier case can be found.
  const auto give = [&](int64_t origin, int64_t layer) {
    prompt.customData.RemoveAll();
    CTN3StringPromptCustomData entry;
    entry.key = static_cast<int32_t>(0xB2DFA19Cu);
    entry.value = origin;
    prompt.customData.Add(entry);
    entry.key = static_cast<int32_t>(0xB2DFA197u);
    entry.value = layer;
    prompt.customData.Add(entry);
  };
  const tCString text(u"50");
  // Kept signed so that widening to 64 bits fills the upper half with ones. The origins tried next
  // lie one below the range, one above it, and at the right 32 bits widened with zeros, which
  // makes a large positive number.
  const int32_t opacity = static_cast<int32_t>(kSetLayerOpacity);
  // Outside 0xB2DFA061 to 0xB2DFA0FD, as a sign-extended value.
  for (int64_t origin : {int64_t{opacity} - 1, int64_t{static_cast<int32_t>(0xB2DFA0FEu)},
                         int64_t{static_cast<uint32_t>(opacity)}}) {
    give(origin, 1);
    // A result of 0 leaves the reply untaken. The cases after this loop return kResultHandled
    // instead: the reply is taken but has no effect.
    EXPECT_EQ(manager.OnStringPromptReply(&prompt, text), 0) << std::hex << origin;
  }
  // A layer beyond the stack.
  give(opacity, 4);
  EXPECT_EQ(manager.OnStringPromptReply(&prompt, text), kResultHandled);
  // An asker that is gone.
  tCCmdTarget gone;
  prompt.SetRequester(&gone);
  // Layer 1 is one the opacity reply accepts, so the changed requester alone must account for the
  // drop.
  give(opacity, 1);
  EXPECT_EQ(manager.OnStringPromptReply(&prompt, text), kResultHandled);
  EXPECT_TRUE(painting.setValues.empty());
  EXPECT_TRUE(script.lines.empty());
}

TEST_F(CommandExecutorsTest, ACategoryPromptCarriesItsCommandAloneAndItsReplyReportsTheCollection) {
  AddStrings({{kCategoryNameText, u"New category"},
              {static_cast<int>(0xB2D05EE8u), u"The category was not made."}});
  EXPECT_EQ(Run(kAddStencilCategory), 0);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->titles, (std::vector<int32_t>{kStencilLabel}));
  EXPECT_EQ(Prompt()->texts, (std::vector<std::u16string>{u"New category"}));
  // A category belongs to no layer, so the layer entry is left out and the command stands alone.
  ASSERT_EQ(Prompt()->customData.GetCount(), 1);
  EXPECT_EQ(Prompt()->customData[0].key, static_cast<int32_t>(0xB2DFA19Cu));
  EXPECT_EQ(Prompt()->customData[0].value, static_cast<int32_t>(kAddStencilCategory));
  // The upper half must be all ones, because the reply handler compares the origin as a
  // sign-extended value and would not take a zero-extended one.
  EXPECT_EQ(static_cast<uint64_t>(Prompt()->customData[0].value) >> 32, 0xFFFFFFFFu);
  EXPECT_TRUE(script.lines.empty()) << "asking records nothing";
  // The stencil collection is not there yet.
  EXPECT_EQ(manager.OnStringPromptReply(Prompt(), tCString(u"Leaves")), kResultHandled);
  // The failed reply is reported by a box with the category's own text, although the handler still
  // counts the reply as handled.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(u"The category was not made."), std::u16string::npos);
}

// The fixture of these tests has no class for this panel, so the manager cannot build it. The
// failure gives a single box, the command returns 0, and no line claims that the panel was opened.
TEST_F(CommandExecutorsTest, APaneWithoutItsClassIsShownOnceAsNotMade) {
  AddStrings({{static_cast<int>(3000000215u), u"The panel could not be made."}});
  EXPECT_EQ(Run(kPaintingResizePanel), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(u"The panel could not be made."), std::u16string::npos);
  EXPECT_TRUE(script.lines.empty());
}

TEST_F(CommandExecutorsTest, RedoLastFilterLeavesItsFailureToTheDispatcher) {
  AddStrings({{1010016, u"The filter failed."}});
  painting.answers = 16;
  EXPECT_EQ(Run(kRedoLastFilter), 0);
  // Exactly one box shows that the executor hands back the 16 and leaves the showing to the
  // dispatcher. Showing it in both places would make two.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(painting.Codes().back(), kRepeatFilter);
  EXPECT_TRUE(script.lines.empty());
}

// The first run is refused with 6 and the second accepted. Both send the same message, and the
// single line comes from the second. The text for code 6 is supplied so that a box, if one came
// up, would have something to say.
TEST_F(CommandExecutorsTest, ATracingPictureRefusedAsPaintIsNeitherShownNorRecorded) {
  AddStrings({{1010006, u"Bad parameter."}});
  painting.answers = 6;
  EXPECT_EQ(Run(kConvertTracingToPaint), 0);
  painting.answers = 0;
  EXPECT_EQ(Run(kConvertTracingToPaint), 0);
  EXPECT_EQ(painting.Codes(), (std::vector<uint32_t>{0xFF000036u, 0xFF000036u}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(script.lines, (std::vector<std::u16string>{u"Convert Tracing Image To Paint"}));
}

class ReferenceFailure : public CTN3UIManager {
 public:
  // Fails with 5 whatever file it is given, so no image has to be read.
  int LoadReferenceImage(const tCFRef*) override { return 5; }
};

TEST_F(CommandExecutorsTest, AFailedReferenceImageIsShownByTheTextOfItsCode) {
  // Both 5 and 1010005 have a text, so the box tells which was looked up: the code must be offset
  // by 1010000 and not used as the string id itself.
  AddStrings({{1010005, u"Out of memory."}, {5, u"Not this one."}});
  ReferenceFailure references;
  tCFRef none;
  EXPECT_EQ(
      references.ExecuteCommand(kUserLoadReferenceImage, CommandParameter::Record(&none), nullptr),
      0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(u"Out of memory."), std::u16string::npos);
}

TEST_F(CommandExecutorsTest, EveryPlainCommandHasItsCaseButTheOneThePartLeavesOut) {
  for (const CommandRecord& row : CommandTable()) {
    const auto id = static_cast<uint32_t>(row.id);
    // The comparison is made on signed values, which keeps the order of the ids because all of
    // them have the top bit set.
    if (row.id > static_cast<int32_t>(kLastPlainCommand) || IsMarker(row)) continue;
    // The expected value is itself a comparison: true for each row except the printing
    // preferences, which must have no case.
    EXPECT_EQ(HasPlainCommand(id), id != kFilePrintPreferences)
        << std::hex << id << " " << tCString(row.name).ToNarrow();
  }
  // The two ids the plain executor knows without a row.
  EXPECT_TRUE(HasPlainCommand(0xB2DFA11Eu));
  EXPECT_TRUE(HasPlainCommand(0xB2DFA13Au));
}

TEST_F(CommandExecutorsTest, NoPlainCommandHandsItsCommandAParameterItRefuses) {
  AddStrings({{1010006, u"Bad parameter."}});
  // Layer 3 of 8 has neighbours on both sides, so commands that step or merge have a layer to work
  // with.
  painting.layerCount = 8;
  painting.currentLayer = 3;
  for (const CommandRecord& row : CommandTable()) {
    const auto id = static_cast<uint32_t>(row.id);
    if (row.id > static_cast<int32_t>(kLastPlainCommand) || IsMarker(row)) continue;
    // It would leave its quit to the tests after this one.
    if (id == kCloseApplication) continue;
    // Runs each command without a parameter. Other failures may put up boxes; the test fails only
    // on the text of code 6, which would mean that a command had been handed a parameter it
    // refuses.
    EXPECT_EQ(Run(id), 0);
    for (const std::u16string& box : Boxes())
      ASSERT_EQ(box.find(u"Bad parameter."), std::u16string::npos)
          << std::hex << id << " " << tCString(row.name).ToNarrow();
    // Each prompt asks alone.
    if (CTN3Pane* prompt = Prompt()) prompt->Close(0, 1, 0, 0);
  }
}

// Declared in this file's unnamed namespace, so no command can be written to read it.
struct SForeign {
  int32_t value;
};

TEST_F(CommandExecutorsTest,
       EveryCommandTakingARecordOrARealRefusesAnotherParameterSendingNothing) {
  using Kind = CommandParameter::Kind;
  SForeign foreign{1};
  int tested = 0;
  for (const CommandRecord& row : CommandTable()) {
    if (row.id <= static_cast<int32_t>(kLastPlainCommand) || IsMarker(row)) continue;
    if (row.parameterKind != Kind::kRecord && row.parameterKind != Kind::kReal) continue;
    const auto id = static_cast<uint32_t>(row.id);
    // A missing parameter, an integer and a record with a null pointer are wrong for both kinds.
    // Commands taking a real are also given NaN, infinity and a record, since a number that is not
    // finite must be refused like a wrong kind.
    std::vector<CommandParameter> wrong = {CommandParameter(), CommandParameter::Integer(0x1000),
                                           CommandParameter::Record<SForeign>(nullptr)};
    if (row.parameterKind == Kind::kReal) {
      wrong.push_back(CommandParameter::Real(NAN));
      wrong.push_back(CommandParameter::Real(INFINITY));
      wrong.push_back(CommandParameter::Record(&foreign));
    }
    for (const CommandParameter& parameter : wrong) {
      // The executors are called directly because the dispatcher would turn the refusal into a box
      // and return 0. Ids up to kLastParamCommand belong to the first executor, later ones to the
      // second.
      const int result = id <= kLastParamCommand
                             ? manager.ExecuteParamCommand(id, parameter, nullptr)
                             : manager.ExecuteStreamCommand(id, parameter, nullptr);
      EXPECT_EQ(result, kResultBadParameter) << std::hex << id;
    }
    ++tested;
  }
  // Guards against a walk that skips nearly everything and passes without testing.
  EXPECT_GT(tested, 40);
  // Even queries count as messages, so the parameter must be checked before the painting is asked
  // anything.
  EXPECT_TRUE(painting.sent.empty());
  EXPECT_TRUE(interfaceLog.sent.empty());
  EXPECT_TRUE(script.lines.empty());
  EXPECT_EQ(manager.GetOpenPaneCount(), 0);
}

TEST_F(CommandExecutorsTest, ARecordOfAnotherTypeIsRefusedByTheCommandsThatReadOne) {
  // The pointer is valid and not null, so the type kept with the parameter is what has to give it
  // away.
  SForeign foreign{1};
  for (uint32_t id : {0xB2DFA14Au, 0xB2DFA14Fu, 0xB2DFA150u, 0xB2DFA152u, 0xB2DFA154u, 0xB2DFA15Bu,
                      0xB2DFA15Eu, 0xB2DFA160u, 0xB2DFA162u, 0xB2DFA164u, 0xB2DFA170u, 0xB2DFA174u,
                      0xB2DFA175u, 0xB2DFA180u, 0xB2DFA184u, 0xB2DFA188u, 0xB2DFA18Du, 0xB2DFA18Eu})
    EXPECT_EQ(manager.ExecuteCommand(id, CommandParameter::Record(&foreign), nullptr), 0);
  // There are 18 ids in the list and each adds one box, while the dispatcher returns 0 every time.
  EXPECT_EQ(Boxes().size(), 18u) << "each refused with 6";
  EXPECT_EQ(painting.Codes(), std::vector<uint32_t>{});
  EXPECT_TRUE(script.lines.empty());
}

TEST_F(CommandExecutorsTest, HeadersAndSeparatorsDoNothingWhateverTheyAreGiven) {
  int markers = 0;
  for (const CommandRecord& row : CommandTable()) {
    // The row that ends the table also looks like a marker and is left out.
    if (!IsMarker(row) || row.id == static_cast<int32_t>(kCommandTableEnd)) continue;
    ++markers;
    for (const CommandParameter& parameter :
         {CommandParameter(), CommandParameter::Integer(3), CommandParameter::Real(1.0f)})
      EXPECT_EQ(manager.ExecuteCommand(static_cast<uint32_t>(row.id), parameter, nullptr), 0);
    // Separators share one name, so the lookup need not lead back to this very row; it is enough
    // that it finds one.
    EXPECT_EQ(manager.FindCommandByName(tCString(row.name)) != -1, true);
  }
  // Makes sure that the walk met a fair number of markers and did not pass on an empty selection.
  EXPECT_GT(markers, 20);
  EXPECT_TRUE(painting.Codes().empty());
  EXPECT_TRUE(interfaceLog.sent.empty());
  EXPECT_TRUE(script.lines.empty());
  EXPECT_TRUE(Boxes().empty());
}

// Given a file record, the executor answers 0 instead of refusing it, and the painting hears
// nothing.
TEST_F(CommandExecutorsTest, RemoveReferenceImageKeepsNoCase) {
  tCFRef file;
  EXPECT_EQ(
      manager.ExecuteParamCommand(kRemoveReferenceImage, CommandParameter::Record(&file), nullptr),
      0);
  EXPECT_TRUE(painting.sent.empty());
}

TEST_F(CommandExecutorsTest, RotateAndScaleSelectTheirTools) {
  for (uint32_t id : {0xB2DFA07Bu, 0xB2DFA07Cu}) EXPECT_EQ(Run(id), 0);
  std::vector<int64_t> selected;
  // The commands may send other messages too, so only the tool selections are picked out, in the
  // order of the two ids.
  for (const auto& message : painting.sent)
    if (message.code == 0xFF000032u) selected.push_back(message.payload);
  EXPECT_EQ(selected, (std::vector<int64_t>{4911, 4912}));
}

// The recording program 3.5.2 is not newer than 3.5.10, though a comparison as text would say so,
// and 3.5.1 is not newer than a plain 3.5. A format of 1.01 makes the script newer even when the
// program is far ahead at 9.0. White space around the format is ignored, and an empty format or
// version does not count as newer.
TEST(ScriptVersions, AScriptIsNewerByItsFormatOrByTheProgramThatRecordedIt) {
  const struct {
    const char16_t* format;
    const char16_t* recordedBy;
    const char16_t* program;
    bool newer;
  } cases[] = {
      {u"", u"3.5.2", u"3.5.10", false},     {u"", u"3.6", u"3.5.10", true},
      {u"", u"3.5.1", u"3.5", false},        {u"1.01", u"1.0", u"9.0", true},
      {u"\t1.0\r\n", u"3.5", u"3.5", false}, {u"", u"", u"3.5", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CTN3UIManager::IsNewerScript(c.format, c.recordedBy, c.program), c.newer)
        << tCString(c.recordedBy).ToNarrow() << " on " << tCString(c.program).ToNarrow();
}

}  // namespace
