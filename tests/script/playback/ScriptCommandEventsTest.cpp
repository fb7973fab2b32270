/*
 * Feeds single command events to the script manager and checks which executor, setting message or
 * error comes out. A test enters through Event, which sets the manager's current line and has it
 * cut, or through Dispatch, which hands over name, type and value already apart. Table commands
 * end in ExecutorsDouble, which notes what it was handed; settings end in the backbone's answer
 * function, which copies their payloads into fixture fields. The executed list grows for as long
 * as a test runs, so a test that compares it more than once has to clear it in between.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "paint/layers/LayerMessages.h"
#include "script/recorder/ScriptManager.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/command/CommandTable.h"
#include "ui/manager/UIManager.h"

namespace {

// Ids the executors must receive for the names written in the lines below: CID_SelectSpecificLayer
// has to arrive as kSelectLayer, CID_MoveSpecificLayer as kMoveLayer.
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kSelectLayer = 0xB2DFA14Cu;
constexpr uint32_t kToolSize = 0xB2DFA156u;
constexpr uint32_t kLayerVisible = 0xB2DFA14Fu;
constexpr uint32_t kMoveLayer = 0xB2DFA154u;

// What an executor was handed: the parameter's kind and its values read
// while the call lasted.
struct Executed {
  uint32_t id;
  CommandParameter::Kind kind;
  int64_t integer = 0;
  float real = 0.0f;
  // Filled from a record: index and number of a layer property, both halves of a layer pair, or
  // the flag in first alone. They stay zero for plain, integer and real parameters.
  int32_t first = 0;
  float second = 0.0f;
  // Floats are compared exactly, so expected rows use values a float holds without rounding, such
  // as 3.5 and 0.5.
  bool operator==(const Executed&) const = default;
};

class ExecutorsDouble : public CTN3UIManager {
 public:
  int ExecutePlainCommand(uint32_t id, tCCmdTarget*) override {
    executed.push_back({id, CommandParameter::Kind::kNone});
    return answer;
  }
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget*) override {
    // Integer and real are both read whatever the kind is, and the expected rows count on 0 from
    // the one that does not apply: a tool size of 3.5 is {kToolSize, kReal, 0, 3.5f}.
    Executed call{id, parameter.GetKind(), parameter.GetInteger(), parameter.GetReal()};
    if (const auto* flag = parameter.GetRecord<int32_t>()) call.first = *flag;
    if (const auto* prop = parameter.GetRecord<LayerPropRecord>()) {
      call.first = prop->index;
      call.second = prop->number;
    }
    if (const auto* pair = parameter.GetRecord<LayerTwoOpRecord>()) {
      call.first = pair->first;
      // The second layer index is widened to float so that both record types can share one field;
      // a pair "1 + 1, 3" is kept as 2 and 3.0f.
      call.second = static_cast<float>(pair->second);
    }
    // No executor may be handed a kind its command does not take.
    const CommandRecord* row = FindCommandRecord(static_cast<int32_t>(id));
    // An id the command table does not know counts as a misfit as well. Misfits are counted, not
    // asserted here, so that one check after a long sweep covers all its calls.
    if (!row || !parameter.Fits(row->parameterKind)) ++misfits;
    executed.push_back(call);
    return answer;
  }
  std::vector<Executed> executed;
  int misfits = 0;
  int answer = 0;
};

class ScriptCommandEventsTest : public ScriptManagerTest {
 protected:
  ScriptCommandEventsTest() {
    SetUIManager(&ui);
    // The payload is an address carried as an integer. What it points to is copied during the
    // call, so the tests do not depend on the sender keeping it alive afterwards.
    backbone.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      if (code == CScriptManager::kMessageMetallicValue || code == CScriptManager::kMessageToolWeight)
        sentReals.push_back(*PointerOf<float>(payload));
      if (code == CScriptManager::kMessageToolProperty)
        sentProperty = *PointerOf<CToolBase::SPropertyValue>(payload);
      if (code == 0xFF00100Eu) sentOpacity = *PointerOf<LayerPropRecord>(payload);
      return 0;
    };
  }
  // The destructor body runs before the members are destroyed, so the global pointer is cleared
  // while ui still exists.
  ~ScriptCommandEventsTest() override { SetUIManager(nullptr); }

  // Reads the line as the statement loop hands it over, after "EvType:"
  // and "Command" were taken.
  int Event(const std::u16string& line) {
    manager->GetCurrentLine() = tCString(line.c_str());
    return manager->ReadCommandEvent();
  }
  std::u16string Rest() { return std::u16string(manager->GetCurrentLine().View()); }
  // Skips the cutting of the line. The name may still carry an event's own fields, as in
  // "TextLayerAutoAdded\tIdx: 1".
  int Dispatch(const std::u16string& name, const std::u16string& type, const std::u16string& value) {
    return manager->DispatchCommand(tCString(name.c_str()), tCString(type.c_str()),
                                    tCString(value.c_str()));
  }

  ExecutorsDouble ui;
  std::vector<float> sentReals;
  CToolBase::SPropertyValue sentProperty{0, 0.0f};
  LayerPropRecord sentOpacity;
};

using Kind = CommandParameter::Kind;

std::string Narrow(const std::u16string& text) { return tCString(text.c_str()).ToNarrow(); }

// Two outcomes are kept apart here: a line that is cut but names an unknown command or type
// returns 0 and runs nothing, while a missing value or opening brace returns
// kResultReadWriteFailed. A uint32 reaches the executor as the same integer kind as an int32.
TEST_F(ScriptCommandEventsTest, EventLinesAreCutIntoNameTypeAndValue) {
  const struct {
    std::u16string line;
    int result;
    std::vector<Executed> executed;
    std::u16string rest;
  } cases[] = {
      {u"CommandID: Undo", 0, {{kUndo, Kind::kNone}}, u""},
      // A plain command runs whatever type and value its line carries.
      {u"CommandID: Undo\tParamType: int32\tValue: { 7 }", 0, {{kUndo, Kind::kNone}}, u""},
      // An event's own fields travel with its name: no table command runs.
      {u"CommandID: LayerAdjustment\tIdx: 1\tID: 0\tContrast: 0.5", 0, {}, u""},
      {u"CommandID: CID_SelectSpecificLayer\tParamType: int32\tValue: { 12 }  // note", 0,
       {{kSelectLayer, Kind::kInteger, 12}}, u"// note"},
      {u"CommandID: CID_SelectSpecificLayer ParamType: uint32 Value: {12}", 0,
       {{kSelectLayer, Kind::kInteger, 12}}, u""},
      // "ParamType:" at the first or second character leaves no name.
      {u"CommandID: ParamType: int32 Value: { 1 }", kResultBadParameter, {}, u""},
      {u"CommandID: xParamType: int32 Value: { 1 }", kResultBadParameter, {}, u""},
      // A one-letter name is no command: its value is read, nothing runs.
      {u"CommandID: x ParamType: int32 Value: { 1 }", 0, {}, u""},
      {u"CommandID: CID_SelectSpecificLayer\tParamType: int32", kResultReadWriteFailed, {}, u""},
      {u"CommandID: CID_SelectSpecificLayer\tParamType: int32 Value: 3 }", kResultReadWriteFailed,
       {}, u""},
      // "Real" is not a type: the command is passed over.
      {u"CommandID: CID_SetSpecificToolSize\tParamType: Real\tValue: { 3 }", 0, {}, u""},
      {u"CommandID: CID_SetSpecificToolSize\tParamType: real\tValue: { 3.5 }", 0,
       {{kToolSize, Kind::kReal, 0, 3.5f}}, u""},
  };
  for (const auto& c : cases) {
    ui.executed.clear();
    EXPECT_EQ(Event(c.line), c.result) << Narrow(c.line);
    EXPECT_EQ(ui.executed, c.executed) << Narrow(c.line);
    // What is left of the line is only pinned down for events that succeed; "{ 12 }  // note" must
    // leave "// note", with the blanks before it taken.
    if (c.result == 0) { EXPECT_EQ(Rest(), c.rest) << Narrow(c.line); }
  }
  // The failing lines above are reported by their result alone; no message box opens for them.
  EXPECT_TRUE(boxes.boxes.empty());
}

// The line is never read past: a value left open, a missing "CommandID:"
// or an empty name is told of once and the script plays on.
TEST_F(ScriptCommandEventsTest, LinesThatCannotBeCutAreToldOfAndPassedOver) {
  // "commandid:" counts as a missing key, so the key is matched with case although table names are
  // not. The last line has its key but only blanks after it.
  for (const std::u16string line :
       {u"CommandID: CID_SelectSpecificLayer ParamType: int32 Value: { 3",
        u"commandid: Undo", u"CommandID:   "}) {
    boxes.boxes.clear();
    EXPECT_EQ(Event(line), kResultCancelled) << Narrow(line);
    EXPECT_EQ(boxes.boxes.size(), 1u) << Narrow(line);
    EXPECT_EQ(Rest(), u"") << Narrow(line);
  }
  EXPECT_TRUE(ui.executed.empty());
}

// The line ends at the open brace, so there is no value to run yet. The manager has to answer
// kResultHandled, switch to the binary block and remember which command the data belongs to.
TEST_F(ScriptCommandEventsTest, BinaryDataInAnyCaseOpensTheCommandsBlock) {
  EXPECT_EQ(Event(u"CommandID: CID_LoadTraceImageFromStream ParamType: binarydata Value: {"),
            kResultHandled);
  EXPECT_EQ(manager->GetCurrentBlockId(), CScriptManager::kBlockBinaryData);
  EXPECT_EQ(manager->GetBinaryBlock().name, u"CID_LoadTraceImageFromStream");
}

TEST_F(ScriptCommandEventsTest, SettingsAreSentWithTheirClamps) {
  // Setting names and the type are matched without case. The colour is made opaque whatever its
  // top byte says: 0 becomes 0xFF000000 and 0x00FF8000 becomes 0xFFFF8000.
  EXPECT_EQ(Dispatch(u"setforecolour", u"pixel", u"0"), 0);
  ASSERT_FALSE(backbone.messages.empty());
  EXPECT_EQ(backbone.messages.back(),
            (MessageLog::Message{CScriptManager::kNoticeColourChanged, 0xFF000000}));
  EXPECT_EQ(manager->GetDrawState().GetColourPacked(), 0xFF000000u);
  EXPECT_EQ(Dispatch(u"SetForeColour", u"Pixel", u"0x00FF8000"), 0);
  EXPECT_EQ(manager->GetDrawState().GetColourPacked(), 0xFFFF8000u);
  // A wrong type is an error for a setting, whereas a table command with a type it does not take
  // is passed over with 0.
  EXPECT_EQ(Dispatch(u"SetForeColour", u"int", u"0"), kResultReadWriteFailed);

  EXPECT_EQ(Dispatch(u"SetMetallicValue", u"real", u"1.5"), 0);
  EXPECT_EQ(Dispatch(u"SetToolWeight", u"REAL", u"-0.2"), 0);
  // Both settings are held to 0..1 and land in one list in the order sent: 1.5 becomes 1 and -0.2
  // becomes 0.
  EXPECT_EQ(sentReals, (std::vector<float>{1.0f, 0.0f}));

  // A length among the tool's properties follows the playback scale.
  manager->SetPlaybackScale({2.0f, 2.0f});
  EXPECT_EQ(Dispatch(u"SetToolProperty", u"ToolProp", u"0xB2D05E3C (Size), 4"), 0);
  // 0xB2D05E3C is 3000000060, beyond a signed int, so the expected id goes through the same
  // narrowing as the stored one. The value 4 is doubled by the scale to 8, while the id one higher
  // is no length and keeps its 4.
  EXPECT_EQ(sentProperty.id, static_cast<int>(3000000060u));
  EXPECT_FLOAT_EQ(sentProperty.value, 8.0f);
  EXPECT_EQ(Dispatch(u"SetToolProperty", u"ToolProp", u"0xB2D05E3D (Other), 4"), 0);
  EXPECT_FLOAT_EQ(sentProperty.value, 4.0f);
  EXPECT_EQ(Dispatch(u"SetToolProperty", u"ToolProp", u""), kResultFailure);
  EXPECT_EQ(Dispatch(u"SetToolProperty", u"ToolProp", u"12 4"), kResultHandled);
  // A setting name with more after it is no setting.
  EXPECT_EQ(Dispatch(u"SetForeColourX", u"Pixel", u"0"), 0);
  EXPECT_TRUE(ui.executed.empty());
}

// An event name only has to start the text and is matched with case; a table name has to be the
// whole text but may differ in case. So "textlayer" is no event, and "Undo now" is not Undo.
TEST_F(ScriptCommandEventsTest, EventNamesMatchTheirBeginningWithCase) {
  EXPECT_EQ(Dispatch(u"TextLayerAutoAdded\tIdx: 1", u"", u""), 0);
  EXPECT_EQ(Dispatch(u"undo", u"", u""), 0) << "table names ignore case";
  EXPECT_EQ(ui.executed, (std::vector<Executed>{{kUndo, Kind::kNone}}));
  ui.executed.clear();
  EXPECT_EQ(Dispatch(u"textlayer\tIdx: 1", u"", u""), 0);
  EXPECT_EQ(Dispatch(u"Undo now", u"", u""), 0);
  EXPECT_TRUE(ui.executed.empty());
}

// Numbers inside a record may be expressions: "1 + 1, 3" gives the pair 2 and 3. A record that
// lacks its comma is an error, unlike a well-formed value of the wrong type.
TEST_F(ScriptCommandEventsTest, RecordsAreBuiltFromTheirTypes) {
  EXPECT_EQ(Dispatch(u"CID_ToggleSpecificLayerVisible", u"LayerProp", u"2, 0.5"), 0);
  EXPECT_EQ(Dispatch(u"CID_MoveSpecificLayer", u"LayerTwoOp", u"1 + 1, 3"), 0);
  EXPECT_EQ(ui.executed, (std::vector<Executed>{{kLayerVisible, Kind::kRecord, 0, 0, 2, 0.5f},
                                                {kMoveLayer, Kind::kRecord, 0, 0, 2, 3.0f}}));
  EXPECT_EQ(Dispatch(u"CID_MoveSpecificLayer", u"LayerTwoOp", u"1 3"), kResultBadParameter);
  // A flag where the command reads a layer pair is passed over.
  ui.executed.clear();
  EXPECT_EQ(Dispatch(u"CID_MoveSpecificLayer", u"flag", u"true"), 0);
  EXPECT_TRUE(ui.executed.empty());
}

TEST_F(ScriptCommandEventsTest, TheLayerOpacityGoesToTheStackWithinItsRange) {
  // The pairs hold the texts as pointers, so literals of different length still share one type.
  // The number is clamped to 0..1: 2 is sent as 1 and -0.5 as 0.
  for (const auto& [value, sent] : {std::pair{u"1, 2", 1.0f}, std::pair{u"1, -0.5", 0.0f},
                                    std::pair{u"1, 0.25", 0.25f}}) {
    EXPECT_EQ(Dispatch(u"CID_SetSpecificLayerOpacity", u"LayerProp", value), 0);
    EXPECT_EQ(sentOpacity.index, 1);
    EXPECT_FLOAT_EQ(sentOpacity.number, sent);
  }
  EXPECT_TRUE(ui.executed.empty()) << "no prompt opens";
}

// Commands that ask the user, name a file or install never run from a
// script; no executor is ever handed a kind its command does not take.
TEST_F(ScriptCommandEventsTest, EveryCommandMeetsEveryTypeSafely) {
  // The values are well formed for their types, so a result other than 0 or kResultBadParameter
  // means that the pairing of command and type itself went wrong.
  const std::u16string types[][2] = {
      {u"int32", u"5"},     {u"uint32", u"5"},         {u"Pixel", u"0xFF00FF00"},
      {u"ToolID", u"4900"}, {u"flag", u"true"},        {u"Flag", u"no"},
      {u"real", u"0.5"},    {u"real64", u"0.5"},       {u"Point2D", u"(1, 2)"},
      {u"RPoint2D", u"(1, 2)"}, {u"Point3D", u"(1, 2, 3)"}, {u"RPoint3D", u"(1, 2, 3)"},
      {u"Rect", u"(1, 2, 3, 4)"}, {u"RRect", u"(1, 2, 3, 4)"}, {u"LayerTwoOp", u"0, 1"},
      {u"LayerProp", u"0, 0.5"}, {u"Unknown", u"1"}};
  for (const CommandRecord& row : CommandTable()) {
    if (row.name[0] == u'>' || row.name[0] == u'-') continue;
    for (const auto& [type, value] : types) {
      const int result = Dispatch(row.name, type, value);
      EXPECT_TRUE(result == 0 || result == kResultBadParameter)
          << Narrow(row.name) << " " << Narrow(type) << " " << result;
    }
  }
  EXPECT_EQ(ui.misfits, 0);
  // Without this floor the misfit check would also pass if no command had reached an executor.
  EXPECT_GT(ui.executed.size(), 200u) << "the sweep reaches the executors";
  ui.executed.clear();
  EXPECT_EQ(Dispatch(u"CID_ShowYesNoDialog", u"flag", u"true"), kResultBadParameter);
  EXPECT_EQ(Dispatch(u"CID_ShowSavePrompt", u"int32", u"1"), kResultBadParameter);
  EXPECT_EQ(Dispatch(u"CID_InstallPackageFileFromData", u"flag", u"true"), kResultBadParameter);
  EXPECT_TRUE(ui.executed.empty());
}

}  // namespace
