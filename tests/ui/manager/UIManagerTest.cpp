/*
 * Runs a CTN3UIManager on a headless platform and checks what it sends, shows and answers. The
 * fixture makes a recording backbone target and a manager whose executors return results chosen by
 * the test, and installs both as globals. A command then passes from ExecuteCommand, through a
 * notice to the backbone, to an executor, and a failing result comes out as a message box. Other
 * tests send messages, broadcasts or stroke points straight to the manager and look at receivers,
 * replies and pane opacity. Because the globals point at local or member objects, the tests that
 * put in a manager of their own take care to restore the old one.
 */
#include "ui/manager/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/WindowBase.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "paint/layers/LayerMessages.h"
#include "ui/command/CommandTable.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/ui/manager/PaneTesting.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"

namespace {

constexpr uint32_t kFileNew = 0xB2DFA042u;
constexpr uint32_t kFileOpen = 0xB2DFA043u;
constexpr uint32_t kFileSave = 0xB2DFA044u;
constexpr uint32_t kFileImport = 0xB2DFA046u;
constexpr uint32_t kCloseApplication = 0xB2DFA102u;
constexpr uint32_t kFileCommandsHeader = 0xB2DFA041u;
constexpr uint32_t kSelectSpecificLayer = 0xB2DFA14Cu;
constexpr uint32_t kToggleSpecificLayerVisible = 0xB2DFA14Fu;

// Builds a string table in memory by writing the entries in the file format and loading them back.
// A failed ASSERT leaves only this helper, which must therefore return void, and the calling test
// goes on.
void AddStrings(tCStringTable& table, const std::vector<std::pair<int, const char16_t*>>& entries) {
  tCMemFile file;
  tCStringFileWriter writer(&file);
  for (const auto& [id, text] : entries) ASSERT_EQ(writer.WriteEntry(id, u"", text), 0);
  // Writing leaves the position behind the last entry, so the file is rewound before Load reads
  // it.
  ASSERT_EQ(file.SetPosition(0), 0);
  ASSERT_EQ(table.Load(&file, 1), 0);
}

// Keeps every message that reaches it with its payload.
class RecordingTarget : public tCCmdTarget {
 public:
  // The message is stored before the callback runs, so a callback that causes further messages
  // finds them listed after this one.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    messages.emplace_back(code, payload);
    if (onMessage) onMessage(code);
    return 0;
  }
  std::vector<std::pair<uint32_t, int64_t>> messages;
  std::function<void(uint32_t)> onMessage;
};

// The executors answer what the test sets and note which one ran.
class DispatchingManager : public CTN3UIManager {
 public:
  // The nested command runs before this one has its answer, so its failure falls inside the outer
  // command. Only kFileSave nests, and it starts kFileOpen, so the nesting stops at depth two.
  int ExecutePlainCommand(uint32_t id, tCCmdTarget* requester) override {
    ran.emplace_back('p', id);
    if (nested && id == kFileSave) ExecuteCommand(kFileOpen, CommandParameter(), requester);
    return answer(id);
  }
  // The base class runs first, so its parameter check holds here too: a refusal is returned as it
  // is, and the test's answer counts only for an accepted parameter.
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    ran.emplace_back('r', id);
    if (const int refused = CTN3UIManager::ExecuteParamCommand(id, parameter, requester))
      return refused;
    return answer(id);
  }
  int ExecuteStreamCommand(uint32_t id, const CommandParameter&, tCCmdTarget*) override {
    ran.emplace_back('s', id);
    return answer(id);
  }
  // Zero is success, so a test that sets no answer sees no failure from the plain and stream
  // executors.
  std::function<int(uint32_t)> answer = [](uint32_t) { return 0; };
  bool nested = false;
  std::vector<std::pair<char, uint32_t>> ran;
};

class UIManagerTest : public testing::Test {
 protected:
  using Clock = platform::headless::HeadlessPlatform::ClockKind;
  explicit UIManagerTest(Clock clock = platform::headless::HeadlessPlatform::kSystemClock)
      : headless(clock) {
    // The body runs once the members exist, so both globals get addresses of finished objects.
    tCCmdTarget::SetBackboneTarget(&backbone);
    SetUIManager(&manager);
  }
  // This body runs before the members are destroyed, so neither global is left pointing at a dead
  // object.
  ~UIManagerTest() override {
    SetUIManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
  }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    return texts;
  }
  // The text a failure box is expected to hold: the general failure text, a line break, then the
  // string of the particular failure.
  static std::u16string Shown(const char16_t* text) {
    tCString code;
    code.AssignNarrow(GetResultText(kResultFailure));
    return std::u16string(code.View()) + u"\n" + text;
  }

  // Members are made from the top down and destroyed from the bottom up, so the platform is there
  // before the application and outlives it, and the backbone outlives the manager.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  RecordingTarget backbone;
  DispatchingManager manager;
};

// The save prompt's sounds reach the interface sounds and the main window
// through the backdrop target, and the other receivers still see them.
TEST_F(UIManagerTest, TheSoundAndWindowTargetsHearMessagesSentToTheBackdrop) {
  RecordingTarget sound;
  RecordingTarget window;
  manager.SetSoundTarget(&sound);
  manager.SetWindowTarget(&window);
  tCCmdTarget::SetBackdropTarget(&manager);
  EXPECT_EQ(backbone.SendToBackdrop(0xFF00001Fu, &backbone, 2), 0);
  tCCmdTarget::SetBackdropTarget(nullptr);
  const std::vector<std::pair<uint32_t, int64_t>> expected{{0xFF00001Fu, 2}};
  EXPECT_EQ(sound.messages, expected);
  EXPECT_EQ(window.messages, expected);
  manager.SetSoundTarget(nullptr);
  manager.SetWindowTarget(nullptr);
  // With both targets taken away again the message still answers 0, and the sound target's count
  // stays at one.
  EXPECT_EQ(manager.OnMessage(0xFF00001Fu, nullptr, 3, 1), 0);
  EXPECT_EQ(sound.messages.size(), 1u);
}

// The payload of the notice differs by command: 0 for new, open, import and close, 1 for save and
// the group header. The tint command sends no notice at all.
TEST_F(UIManagerTest, EveryCommandButTheInterfaceTintEndsATransformFirst) {
  const struct {
    uint32_t id;
    std::vector<std::pair<uint32_t, int64_t>> sent;
  } cases[] = {
      {CTN3UIManager::kSetInterfaceTintCommand, {}},
      {kFileNew, {{CTN3UIManager::kMessagePreCommand, 0}}},
      {kFileOpen, {{CTN3UIManager::kMessagePreCommand, 0}}},
      {kFileImport, {{CTN3UIManager::kMessagePreCommand, 0}}},
      {kCloseApplication, {{CTN3UIManager::kMessagePreCommand, 0}}},
      {kFileSave, {{CTN3UIManager::kMessagePreCommand, 1}}},
      {kFileCommandsHeader, {{CTN3UIManager::kMessagePreCommand, 1}}},
  };
  for (const auto& c : cases) {
    // Clearing before each command lets the whole list be compared, so an extra message to the
    // backbone fails the test just as a lacking one does.
    backbone.messages.clear();
    EXPECT_EQ(manager.ExecuteCommand(c.id, CommandParameter::Integer(7), nullptr), 0);
    EXPECT_EQ(backbone.messages, c.sent) << std::hex << c.id;
  }
  // A group header does nothing and shows nothing.
  EXPECT_TRUE(Boxes().empty());
}

// The ids sit on both sides of each change of executor: ...13B is still plain and ...13C takes a
// parameter, ...187 still does and ...188 is a stream command. The executors note themselves
// before they judge the parameter, so a refused 0 does not disturb the list.
TEST_F(UIManagerTest, CommandsGoToTheExecutorOfTheirRange) {
  for (uint32_t id : {0xB2DFA13Bu, 0xB2DFA13Cu, 0xB2DFA187u, 0xB2DFA188u, 0xB2DFA18Eu})
    manager.ExecuteCommand(id, CommandParameter::Integer(0), nullptr);
  EXPECT_EQ(manager.ran, (std::vector<std::pair<char, uint32_t>>{{'p', 0xB2DFA13Bu},
                                                                 {'r', 0xB2DFA13Cu},
                                                                 {'r', 0xB2DFA187u},
                                                                 {'s', 0xB2DFA188u},
                                                                 {'s', 0xB2DFA18Eu}}));
}

TEST_F(UIManagerTest, AFailureIsShownAsTheStringOfItsCodeOrAsTheStringItNames) {
  tCStringTable& strings = app.GetResources().GetStringTable();
  // A result of 5 or 31 is looked up at 1010000 plus the result, giving 1010005 and 1010031. From
  // 32 on, the result is itself the string id. The last one does not fit a signed int and becomes
  // negative, yet must still be taken as a string id and not as a small code.
  const struct {
    int result;
    int stringId;
    const char16_t* text;
  } cases[] = {
      {5, 1010005, u"Out of memory."},
      {31, 1010031, u"Thirty-one."},
      {32, 32, u"Thirty-two."},
      {static_cast<int>(3000000123u), static_cast<int>(3000000123u), u"An interface string."},
  };
  std::vector<std::u16string> expected;
  for (const auto& c : cases) {
    AddStrings(strings, {{c.stringId, c.text}});
    manager.answer = [&c](uint32_t) { return c.result; };
    // The command answers 0 although its executor failed, since the failure has already been shown
    // to the user.
    EXPECT_EQ(manager.ExecuteCommand(kFileSave, CommandParameter(), nullptr), 0);
    expected.push_back(Shown(c.text));
  }
  EXPECT_EQ(Boxes(), expected);
}

// Save starts open inside its executor. Open fails with 5 and is shown first, then save returns 31
// and gets a box of its own: the inner failure must neither be repeated by the outer command nor
// silence it.
TEST_F(UIManagerTest, ANestedFailureIsShownOnceAndTheOuterOneOnItsOwn) {
  tCStringTable& strings = app.GetResources().GetStringTable();
  AddStrings(strings, {{1010005, u"nested"}, {1010031, u"outer"}});
  manager.nested = true;
  manager.answer = [](uint32_t id) { return id == kFileOpen ? 5 : 31; };
  manager.ExecuteCommand(kFileSave, CommandParameter(), nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{Shown(u"nested"), Shown(u"outer")}));
  // Each of the two sent its own notice first.
  EXPECT_EQ(backbone.messages.size(), 2u);
}

// Carries the same two values as the LayerPropRecord in the test below, 2 and 1.0, so only its
// type can be the reason for a refusal.
struct SLayerProp {
  int32_t layer;
  float value;
};

TEST_F(UIManagerTest, AParameterOfAnotherKindThanItsCommandTakesIsRefused) {
  LayerPropRecord prop;
  prop.index = 2;
  prop.number = 1.0f;
  SLayerProp alike{2, 1.0f};
  const struct {
    uint32_t id;
    CommandParameter parameter;
    int result;
  } cases[] = {
      {kSelectSpecificLayer, CommandParameter::Integer(2), 0},
      {kSelectSpecificLayer, CommandParameter::Record(&prop), kResultBadParameter},
      {kToggleSpecificLayerVisible, CommandParameter::Record(&prop), 0},
      {kToggleSpecificLayerVisible, CommandParameter::Integer(0x1000), kResultBadParameter},
      {kToggleSpecificLayerVisible, CommandParameter::Record<LayerPropRecord>(nullptr),
       kResultBadParameter},
      {kToggleSpecificLayerVisible, CommandParameter(), kResultBadParameter},
      // A record of another type, however alike, is not read as the layer's.
      {kToggleSpecificLayerVisible, CommandParameter::Record(&alike), kResultBadParameter},
  };
  // The qualified call passes by the override in DispatchingManager, so the result is the base
  // class's own and the test's answer plays no part.
  for (const auto& c : cases)
    EXPECT_EQ(manager.CTN3UIManager::ExecuteParamCommand(c.id, c.parameter, nullptr), c.result)
        << std::hex << c.id;
}

// The icon lookup has three outcomes: an icon id, 0 for a command that has a row but no icon, and
// -1 for an id without a row. Callers must keep the last two apart.
TEST_F(UIManagerTest, TheCommandTableIsLookedUpByIdAndByNameWithoutCase) {
  EXPECT_EQ(manager.GetCommandIconId(static_cast<int32_t>(0xB2DFA06Cu)), 111000);
  EXPECT_EQ(manager.GetCommandIconId(static_cast<int32_t>(0xB2DFA07Du)), 111018);
  EXPECT_EQ(manager.GetCommandIconId(static_cast<int32_t>(kFileNew)), 0);
  const int32_t endRow = static_cast<int32_t>(kCommandTableEnd);
  // This id lies between ids that do have rows, so the lookup may not assume that the table has no
  // gaps.
  const int32_t withoutRow = static_cast<int32_t>(0xB2DFA11Eu);
  for (int32_t missing : {endRow, withoutRow, 0, -1}) {
    EXPECT_EQ(manager.GetCommandIconId(missing), -1);
    EXPECT_EQ(manager.GetCommandName(missing), u"");
  }
  EXPECT_EQ(manager.GetCommandName(static_cast<int32_t>(kFileNew)), u"File New");
  // Case is ignored, but the whole name has to match: a leading blank or a dropped "es" at the
  // front finds nothing, and so does an empty name.
  const struct {
    const char16_t* name;
    int id;
  } cases[] = {
      {u"oil brush", static_cast<int32_t>(0xB2DFA069u)},
      {u"FILE NEW", static_cast<int32_t>(kFileNew)},
      {u"-", static_cast<int32_t>(0xB2DFA040u)},
      {u"esCID_CreateCustomPickerForCategory", static_cast<int32_t>(0xB2DFA172u)},
      {u"CID_CreateCustomPickerForCategory", -1},
      {u" File New", -1},
      {u"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(manager.FindCommandByName(c.name), c.id) << c.id;
}

// The mapping is no fixed offset: tools 4900 and 4922 are 22 apart, their commands 0x69 and 0x7D
// only 20. The loop therefore goes through the tools one by one, and two tools sharing a command
// would fail it.
TEST_F(UIManagerTest, ToolsAndPickerModesMapToTheirCommandsBothWays) {
  EXPECT_EQ(CTN3UIManager::CommandFromToolId(4900), static_cast<int32_t>(0xB2DFA069u));
  EXPECT_EQ(CTN3UIManager::CommandFromToolId(4922), static_cast<int32_t>(0xB2DFA07Du));
  EXPECT_EQ(CTN3UIManager::CommandFromToolId(4907), -1);
  for (int tool = 4900; tool <= 4922; ++tool) {
    if (tool == 4907) continue;
    EXPECT_EQ(CTN3UIManager::ToolIdFromCommand(CTN3UIManager::CommandFromToolId(tool)), tool);
  }
  EXPECT_EQ(CTN3UIManager::ToolIdFromCommand(static_cast<int32_t>(kFileNew)), -1);
  // Picker modes run from 0 at ...0BB to 6 at ...0C1, and the neighbours just past the end,
  // command ...0C2 and mode 7, give -1.
  EXPECT_EQ(CTN3UIManager::PickerModeFromCommand(static_cast<int32_t>(0xB2DFA0C1u)), 6);
  EXPECT_EQ(CTN3UIManager::PickerModeFromCommand(static_cast<int32_t>(0xB2DFA0C2u)), -1);
  EXPECT_EQ(CTN3UIManager::CommandFromPickerMode(0), static_cast<int32_t>(0xB2DFA0BBu));
  EXPECT_EQ(CTN3UIManager::CommandFromPickerMode(7), -1);
}

// Four cases end in an empty string: no table set yet, an id the table lacks, a text of just "%%",
// and a text that begins with "%%".
TEST_F(UIManagerTest, InterfaceStringsThatAreUnsetOrMissingAreEmpty) {
  EXPECT_EQ(manager.GetUIString(10), u"");
  auto strings = std::make_unique<tCStringTable>();
  AddStrings(*strings, {{10, u"Brush"}, {11, u"%%"}, {12, u"%%not yet"}});
  manager.SetStringTable(std::move(strings));
  EXPECT_EQ(manager.GetUIString(10), u"Brush");
  EXPECT_EQ(manager.GetUIString(11), u"");
  EXPECT_EQ(manager.GetUIString(12), u"");
  EXPECT_EQ(manager.GetUIString(13), u"");
}

// Closing and deleting are separate steps. A closed pane is no longer found at once, even before
// DeleteClosedPanes runs; the open count is read after that call. The pointer to the first pane
// must not be used from then on.
TEST_F(UIManagerTest, FindPaneGivesTheEarlierOfTwoPanesOfOneId) {
  auto* first = new FramedPane(1000, new CXFormWidget());
  auto* second = new FramedPane(1000, new CXFormWidget());
  first->SetReleaseAfterClose(1);
  ASSERT_EQ(manager.AddOpenPane(first), 0);
  ASSERT_EQ(manager.AddOpenPane(second), 0);
  EXPECT_EQ(manager.FindPane(1000, nullptr, 0, nullptr), first);
  EXPECT_EQ(manager.FindPane(2000, nullptr, 1, nullptr), nullptr);
  manager.CloseListedPane(first);
  EXPECT_EQ(manager.FindPane(1000, nullptr, 0, nullptr), second);
  manager.DeleteClosedPanes();
  EXPECT_EQ(manager.GetOpenPaneCount(), 1);
}

// Leaves the interface when told, together with another receiver.
class LeavingReceiver : public CTN3UIBaseObject {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    ++heard;
    // The pointer is cleared with the deletion, so hearing code 1 again cannot delete the other
    // receiver twice.
    if (code == 1 && other) {
      delete other;
      other = nullptr;
    }
    // The inner broadcast may reach a receiver that deletes this very object, so no member is
    // touched after it.
    if (code == 2) GetUIManager()->Broadcast(1, sender, payload, set);
    return 0;
  }
  int heard = 0;
  LeavingReceiver* other = nullptr;
};

// Receivers join the installed manager when they are constructed, which is why the count is 2
// without any call here. The early one lives on the heap because the late one deletes it; the late
// one leaves at the end of its round, so the count is finally 0.
TEST_F(UIManagerTest, AReceiverLeavingDuringABroadcastIsDroppedWhenTheOutermostWalkEnds) {
  for (uint32_t code : {1u, 2u}) {
    auto* early = new LeavingReceiver();
    LeavingReceiver late;
    late.other = early;
    ASSERT_EQ(manager.GetReceiverCount(), 2);
    // The nested walk (code 2) deletes the early one inside the outer walk.
    manager.Broadcast(code, nullptr, 0, 1);
    EXPECT_EQ(late.other, nullptr);
    EXPECT_EQ(manager.GetReceiverCount(), 1) << code;
  }
  EXPECT_EQ(manager.GetReceiverCount(), 0);
  EXPECT_EQ(manager.RegisterObject(nullptr), kResultBadParameter);
  EXPECT_EQ(manager.UnregisterObject(nullptr), kResultBadParameter);
}

// Takes the string prompt replies that start with "take", and notes the
// save prompt's answers.
class ReplyingManager : public DispatchingManager {
 public:
  // kResultHandled keeps the reply from going on to the receivers, while 0 lets it pass.
  int OnStringPromptReply(CTN3Pane* prompt, const tCString& text) override {
    replies.emplace_back(prompt, std::u16string(text.View()));
    return text.View().starts_with(u"take") ? kResultHandled : 0;
  }
  // The odd answer 7 lets the test see that OnMessage hands this result back unchanged.
  int OnSavePromptReply(uint32_t code, int action) override {
    saveAnswers.emplace_back(code, action);
    return 7;
  }
  std::vector<std::pair<CTN3Pane*, std::u16string>> replies;
  std::vector<std::pair<uint32_t, int>> saveAnswers;
};

// Both panes made from this class have the same pane id, 124800, so the manager can tell their
// questions apart only by GetQuestionId.
class AskingPane : public CTN3Pane {
 public:
  explicit AskingPane(int question) : CTN3Pane(124800), question(question) {}
  int GetQuestionId() const override { return question; }
  int question;
};

class CountingReceiver : public CTN3UIBaseObject {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    heard.push_back(code);
    return 0;
  }
  std::vector<uint32_t> heard;
};

TEST_F(UIManagerTest, RepliesGoToWhatFinishesTheirCommand) {
  ReplyingManager replying;
  SetUIManager(&replying);
  {
    // The receiver and the panes are made after the replying manager is installed and live in a
    // block of their own, so that they are gone before the other manager is put back.
    CountingReceiver receiver;
    CTN3Pane prompt(101000);
    for (const char16_t* text : {u"take it", u"leave it"}) {
      const tCString entered(text);
      // The payload is the address of the entered string, which has to live until the call
      // returns. The sender gets 0 for both replies, so kResultHandled does not come out to it.
      EXPECT_EQ(replying.OnMessage(CTN3UIManager::kMessagePromptReply, &prompt,
                                   PayloadOf(&entered), 1),
                0);
    }
    ASSERT_EQ(replying.replies.size(), 2u);
    EXPECT_EQ(replying.replies[0].first, &prompt);
    EXPECT_EQ(replying.replies[1].second, u"leave it");
    // Only the reply not taken goes on to the interface.
    EXPECT_EQ(receiver.heard, std::vector<uint32_t>{CTN3UIManager::kMessagePromptReply});

    // The payload 3 arrives as the action, and the receiver's count stays at one because save
    // answers are not passed on to it.
    for (uint32_t code : {CTN3UIManager::kAnswerSave, CTN3UIManager::kAnswerDoNotSave,
                          CTN3UIManager::kAnswerCancel})
      EXPECT_EQ(replying.OnMessage(code, &prompt, 3, 1), 7);
    EXPECT_EQ(replying.saveAnswers.size(), 3u);
    EXPECT_EQ(replying.saveAnswers[2], std::make_pair(CTN3UIManager::kAnswerCancel, 3));
    EXPECT_EQ(receiver.heard.size(), 1u);

    // The restart painting is opened on the first button only; another
    // question's answer tells the backbone nothing.
    AskingPane restart(CTN3UIManager::kRestartPaintingQuestion);
    AskingPane other(0xB2D05FDA);
    const std::pair<CTN3Pane*, int> answers[] = {{&restart, 1}, {&restart, 2}, {&restart, 0},
                                                 {&other, 1}};
    for (const auto& [pane, answer] : answers)
      replying.OnMessage(CTN3UIManager::kMessageQuestionAnswered, pane, answer, 1);
    std::vector<int64_t> restores;
    // The backbone may hear other codes as well, so only the restore messages are picked out.
    // Buttons 1, 2 and 0 of the restart question give 1, 0 and 0.
    for (const auto& [code, payload] : backbone.messages)
      if (code == CTN3UIManager::kMessageRestoreRestartPainting) restores.push_back(payload);
    EXPECT_EQ(restores, (std::vector<int64_t>{1, 0, 0}));
  }
  SetUIManager(&manager);
}

// Panes in a backdrop over its canvas view, on the fake clock.
class StrokeHidingTest : public UIManagerTest {
 protected:
  // On the fake clock time moves only when a test advances it, so the opacity in mid fade does not
  // depend on the speed of the machine. The view covers 200 by 100 at the backdrop's origin, so
  // both share coordinates and a strip of 100 remains free to the right and below.
  StrokeHidingTest() : UIManagerTest(platform::headless::HeadlessPlatform::kFakeClock) {
    view = new CWidget();
    view->SetId(CTN3UIManager::kViewWidgetId);
    backdrop.SetSize(300, 200, 0);
    backdrop.SetVisible(1, 0);
    backdrop.AddChild(view, 0);
    view->SetPosition(0, 0, 0);
    view->SetSize(200, 100, 0);
    manager.SetBackdrop(&backdrop);
  }
  // The backdrop belongs to this class and is destroyed before the base fixture's manager, which
  // must let go of it first.
  ~StrokeHidingTest() override { manager.SetBackdrop(nullptr); }
  // A docked pane shown at the rectangle, in a holder at the parent's
  // origin when one is given.
  CTN3Pane& Pane(int left, int top, int right, int bottom, CWidget* parent = nullptr) {
    auto* widget = new CXFormWidget();
    // The id is 100 plus the number of panes already open, which keeps the ids distinct as long as
    // a test closes none.
    auto* pane = new FramedPane(100 + manager.GetOpenPaneCount(), widget);
    (parent ? parent : &backdrop)->AddChild(widget, 0);
    widget->SetPosition(static_cast<float>(left), static_cast<float>(top), 0);
    widget->SetSize(static_cast<float>(right - left), static_cast<float>(bottom - top), 0);
    widget->SetVisible(1, 0);
    manager.AddOpenPane(pane);
    return *pane;
  }
  void StrokePoint(float x, float y) {
    const float point[2] = {x, y};
    // The point is a local array passed by address, valid only during this call.
    manager.OnMessage(CTN3UIManager::kMessageStrokePoint, nullptr, PayloadOf(point), 1);
  }
  // Ticks of the backdrop every 10 ms until the time has passed.
  void TicksFor(int milliseconds) {
    for (int t = 0; t < milliseconds; t += 10) {
      // The clock moves before the tick, so the fade computes with the new time. 130 ms makes 13
      // ticks, and a time that is no multiple of 10 is rounded up.
      headless.GetClock().AdvanceMilliseconds(10);
      backdrop.DispatchTick();
    }
  }
  static int Opacity(CTN3Pane& pane) { return pane.GetMainWidget()->GetOpacity(); }
  static int Visible(CTN3Pane& pane) { return pane.GetMainWidget()->IsVisible(); }

  CBackdrop backdrop;
  CWidget* view = nullptr;
};

TEST_F(StrokeHidingTest, APaneUnderTheStrokeFadesOutAndBackAtPenUp) {
  CTN3Pane& edge = Pane(150, 50, 250, 150);
  CTN3Pane& outside = Pane(220, 0, 300, 50);
  CTN3Pane& apart = Pane(0, 0, 40, 40);
  Pane(200, 0, 260, 40);  // nothing of it over the view
  CTN3Pane& hidden = Pane(60, 60, 80, 80);
  hidden.GetMainWidget()->SetVisible(0, 0);
  // Every shown pane reports where it lies; cut off at the view's edge,
  // the one beside the view cannot be hit and the one outside it is gone.
  manager.OnMessage(CTN3Pane::kNoticeStrokeStarting, nullptr, 0, 1);
  EXPECT_EQ(manager.GetHideRecordCount(), 3);

  // The edge pane, 150..250 by 50..150, is cut to 150..200 by 50..100. The point rounds to (200,
  // 100), so the right and bottom borders still count as a hit.
  StrokePoint(199.6f, 99.7f);  // rounds onto the clipped corner
  EXPECT_TRUE(edge.IsFading());
  EXPECT_FALSE(apart.IsFading());
  // This point is inside the outside pane's own rectangle, 220..300 by 0..50, but right of the
  // view's edge at 200, so it must not hide the pane.
  StrokePoint(250, 20);
  EXPECT_FALSE(outside.IsFading());
  EXPECT_EQ(manager.GetHideRecordCount(), 2);
  // Half way through its quarter second, then gone.
  TicksFor(130);
  // If the fade is linear, 130 of 250 ms leave 48 percent of 255, about 122, which is within the
  // allowed 108 to 148.
  EXPECT_NEAR(Opacity(edge), 128, 20);
  EXPECT_EQ(Visible(edge), 1);
  TicksFor(130);
  EXPECT_EQ(Visible(edge), 0);
  EXPECT_FALSE(edge.IsFading());
  EXPECT_EQ(Opacity(edge), 255) << "its own opacity is kept for its return";

  manager.OnMessage(CTN3UIManager::kMessageStrokeEnded, nullptr, 0, 1);
  EXPECT_EQ(manager.GetHideRecordCount(), 0);
  EXPECT_EQ(Visible(edge), 1);
  // The pane is visible again at opacity 0 before any tick has run, so it does not flash up at
  // full strength before fading in.
  EXPECT_EQ(Opacity(edge), 0);
  TicksFor(260);
  EXPECT_EQ(Opacity(edge), 255);
  EXPECT_FALSE(edge.IsFading());
  EXPECT_EQ(Visible(apart), 1);
  // A pane that was hidden before the stroke must not be brought up by the pen's lifting.
  EXPECT_EQ(Visible(hidden), 0);
}

TEST_F(StrokeHidingTest, APenLiftedMidFadeBringsThePaneBackFromWhereItWas) {
  auto* holder = new CWidget();
  backdrop.AddChild(holder, 0);
  holder->SetPosition(100, 20, 0);
  holder->SetSize(100, 80, 0);
  holder->SetVisible(1, 0);
  // A pane in a holder: its rectangle is taken into the backdrop's
  // coordinates, 110..130 across.
  CTN3Pane& pane = Pane(10, 10, 30, 30, holder);
  manager.OnMessage(CTN3Pane::kNoticeStrokeStarting, nullptr, 0, 1);
  // In the holder's own coordinates (20, 20) would be inside the pane, 10..30 both ways. In the
  // backdrop's the pane lies at 110..130 by 30..50, so this point misses and (130, 50) hits its
  // corner.
  StrokePoint(20, 20);
  EXPECT_FALSE(pane.IsFading());
  StrokePoint(130, 50);
  TicksFor(100);
  const int reached = Opacity(pane);
  EXPECT_LT(reached, 255);
  EXPECT_GT(reached, 0);
  // Lifting the pen turns the fade round without a jump. The way back takes about as long as the
  // 100 ms spent fading, so 120 ms are enough where a whole fade would need 250.
  manager.OnMessage(CTN3UIManager::kMessageStrokeEnded, nullptr, 0, 1);
  EXPECT_EQ(Opacity(pane), reached);
  TicksFor(120);
  EXPECT_EQ(Opacity(pane), 255);
  EXPECT_EQ(Visible(pane), 1);
}

// The plain fixture sets no backdrop, so there is no view to hide panes over. Both calls answer 0,
// not an error, and record nothing.
TEST_F(UIManagerTest, HideRecordsNeedAViewAndAPane) {
  EXPECT_EQ(manager.AddHideRecord(new CTN3PanelHideData{nullptr, 0, 0, 10, 10}), 0);
  EXPECT_EQ(manager.AddHideRecord(nullptr), 0);
  EXPECT_EQ(manager.GetHideRecordCount(), 0);
}

class FlippingManager : public DispatchingManager {
 public:
  // Only the horizontal flip has a key; 0 means none, and a flip without a key to hold returns
  // without sending anything.
  int FindShortcutKey(uint32_t command) override {
    return command == kTemporaryHFlipCommand ? platform::kKeyShift : 0;
  }
};

TEST_F(UIManagerTest, ATemporaryFlipNeedsItsKeyAndEndsWhenTheProgramIsDeactivated) {
  FlippingManager flipper;
  constexpr uint32_t kFlipHorizontal = 0xFF001059u;
  constexpr uint32_t kViewChange = 0xFF001087u;
  std::vector<uint32_t> codes;
  int flipsInside = 0;
  backbone.onMessage = [&](uint32_t code) {
    codes.push_back(code);
    // A second flip while the first one holds does nothing.
    if (code == kViewChange && !flipsInside++)
      flipper.TemporaryFlip(CTN3UIManager::kTemporaryHFlipCommand);
  };
  EXPECT_EQ(flipper.TemporaryFlip(CTN3UIManager::kTemporaryVFlipCommand), 0);
  EXPECT_TRUE(codes.empty());
  headless.GetBackend().InjectKey(0, platform::kKeyShift, true);
  ASSERT_EQ(app.IsKeyDown(platform::kKeyShift), 1);
  // TemporaryFlip returns only once the flip is over, so the program is made inactive beforehand;
  // nothing in this test could do it during the call.
  SetApplicationActive(0);
  // The key stays down, yet the flip ends with the activation gone.
  EXPECT_EQ(flipper.TemporaryFlip(CTN3UIManager::kTemporaryHFlipCommand), 0);
  // The first pair of codes makes the flip and the same pair again takes it back.
  EXPECT_EQ(codes, (std::vector<uint32_t>{kFlipHorizontal, kViewChange, kFlipHorizontal,
                                          kViewChange}));
  headless.GetBackend().InjectKey(0, platform::kKeyShift, false);
}

}  // namespace
