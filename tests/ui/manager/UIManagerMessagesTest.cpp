#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kToolGroup = 0xB2DFA069u;
constexpr int kPencil = 4901;
constexpr uint32_t kPencilCommand = 0xB2DFA06Au;

// One message as a receiver heard it, with what its payload pointed to
// when it was heard.
struct SHeard {
  const void* who;
  uint32_t code;
  int64_t payload;
  int32_t pointed[2];
};

// Notes every message in one log shared by the test's receivers; answers
// what the test sets.
class LoggingTarget : public tCCmdTarget {
 public:
  explicit LoggingTarget(std::vector<SHeard>& log) : m_log(log) {}
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    Note(m_log, this, code, payload);
    return answer;
  }
  static void Note(std::vector<SHeard>& log, const void* who, uint32_t code, int64_t payload) {
    SHeard heard{who, code, payload, {0, 0}};
    if (code == CTN3UIManager::kMessageRadioGroupChecked ||
        code == CTN3UIManager::kMessageInterfaceTint)
      std::memcpy(heard.pointed, PointerOf<const int32_t>(payload),
                  code == CTN3UIManager::kMessageInterfaceTint ? 4 : 8);
    log.push_back(heard);
  }
  int answer = 0;

 private:
  std::vector<SHeard>& m_log;
};

class LoggingReceiver : public CTN3UIBaseObject {
 public:
  explicit LoggingReceiver(std::vector<SHeard>& log) : m_log(log) {}
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    LoggingTarget::Note(m_log, this, code, payload);
    if (onMessage) onMessage(code);
    return answer;
  }
  int answer = 0;
  std::function<void(uint32_t)> onMessage;

 private:
  std::vector<SHeard>& m_log;
};

// Answers the current tool's query.
class ToolBackbone : public LoggingTarget {
 public:
  using LoggingTarget::LoggingTarget;
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == CTN3UIManager::kMessageQueryCurrentTool) *PointerOf<int32_t>(payload) = kPencil;
    return LoggingTarget::OnMessage(code, sender, payload, set);
  }
};

class AskingPane : public CTN3Pane {
 public:
  explicit AskingPane(int question) : CTN3Pane(124800), question(question) {}
  int GetQuestionId() const override { return question; }
  int question;
};

class UIManagerMessagesTest : public testing::Test {
 protected:
  UIManagerMessagesTest() {
    SetUIManager(&manager);
    tCCmdTarget::SetBackboneTarget(&backbone);
  }
  ~UIManagerMessagesTest() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    SetUIManager(nullptr);
  }
  // What the receiver at the address heard, from the log entry on (a
  // receiver made later may take a freed one's address).
  std::vector<uint32_t> CodesOf(const void* who, size_t from = 0) const {
    std::vector<uint32_t> codes;
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].who == who) codes.push_back(log[i].code);
    return codes;
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  std::vector<SHeard> log;
  ToolBackbone backbone{log};
  CTN3UIManager manager;
};

TEST_F(UIManagerMessagesTest, TheMainWindowHearsEveryMessageFirstAndItsAnswerIsNotPassedOn) {
  LoggingTarget window(log);
  window.answer = 7;
  LoggingReceiver receiver(log);
  manager.SetWindowTarget(&window);
  EXPECT_EQ(manager.OnMessage(0xFF00AAAAu, nullptr, 5, 1), 0);
  uint32_t tint = 0;
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 0),
            0);
  manager.SetWindowTarget(nullptr);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].who, &window);
  EXPECT_EQ(log[1].who, &receiver);
  EXPECT_EQ(log[2].who, &window) << "queries are relayed too";
}

// The tool's command is announced to every receiver, first to last, before
// the selection itself goes round from the last.
TEST_F(UIManagerMessagesTest, ASelectedToolIsAnnouncedWithItsGroupBeforeTheSelection) {
  LoggingReceiver first(log);
  LoggingReceiver second(log);
  for (const int64_t payload : {int64_t{kPencil}, int64_t{0}}) {
    log.clear();
    EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, payload, 1), 0);
    std::vector<SHeard> told;
    for (const SHeard& heard : log)
      if (heard.who != &backbone) told.push_back(heard);
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0].who, &first);
    EXPECT_EQ(told[1].who, &second);
    for (int i : {0, 1}) {
      EXPECT_EQ(told[i].code, CTN3UIManager::kMessageRadioGroupChecked);
      EXPECT_EQ(static_cast<uint32_t>(told[i].pointed[0]), kToolGroup);
      EXPECT_EQ(static_cast<uint32_t>(told[i].pointed[1]), kPencilCommand) << payload;
    }
    EXPECT_EQ(told[2].who, &second);
    EXPECT_EQ(told[3].who, &first);
    EXPECT_EQ(told[3].code, CTN3UIManager::kMessageToolSelected);
  }
  EXPECT_EQ(CodesOf(&backbone), std::vector<uint32_t>{CTN3UIManager::kMessageQueryCurrentTool})
      << "only the selection without a tool asks for the current one";
}

TEST_F(UIManagerMessagesTest, TheTintIsStoredOpaqueAndBroadcastWhileAQueryGoesNoFurther) {
  LoggingReceiver receiver(log);
  uint32_t tint = 0x00123456u;
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1),
            0);
  EXPECT_EQ(manager.GetInterfaceTint(), 0xFF123456u);
  ASSERT_EQ(CodesOf(&receiver), std::vector<uint32_t>{CTN3UIManager::kMessageInterfaceTint});
  EXPECT_EQ(static_cast<uint32_t>(log[0].pointed[0]), 0xFF123456u);
  uint32_t asked = 0;
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&asked), 0),
            0);
  EXPECT_EQ(asked, 0xFF123456u);
  EXPECT_EQ(CodesOf(&receiver).size(), 1u);

  // The other settings are set and asked, and go round both times.
  int32_t value = 3;
  manager.OnMessage(CTN3UIManager::kMessageSetting3F8A, nullptr, PayloadOf(&value), 1);
  value = 0;
  manager.OnMessage(CTN3UIManager::kMessageSetting3F8A, nullptr, PayloadOf(&value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(CodesOf(&receiver).size(), 3u);
}

TEST_F(UIManagerMessagesTest, SoundsGoToTheSoundsAloneAndOnlyWhileThereAreAny) {
  LoggingReceiver receiver(log);
  LoggingTarget sound(log);
  sound.answer = 9;
  manager.SetSoundTarget(&sound);
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessagePlaySound, nullptr, 2, 1), 9);
  manager.SetSoundTarget(nullptr);
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessagePlaySound, nullptr, 2, 1), 0);
  EXPECT_EQ(CodesOf(&sound), std::vector<uint32_t>{CTN3UIManager::kMessagePlaySound});
  EXPECT_TRUE(CodesOf(&receiver).empty());
}

// The layer stack's question: the first, second and third buttons come back
// to the backbone as 1, 2 and 0, and the answer is not broadcast.
TEST_F(UIManagerMessagesTest, TheLayerStacksAnswersReachTheBackboneAsItNumbersThem) {
  LoggingReceiver receiver(log);
  AskingPane dialog(CTN3UIManager::kLayerStackQuestion);
  for (const int answer : {1, 0, 2, 5})
    EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageQuestionAnswered, &dialog, answer, 1), 0);
  std::vector<int64_t> told;
  for (const SHeard& heard : log)
    if (heard.code == CTN3UIManager::kMessageLayerStackAnswer) told.push_back(heard.payload);
  EXPECT_EQ(told, (std::vector<int64_t>{1, 2, 0}));
  EXPECT_TRUE(CodesOf(&receiver).empty()) << "4 answers taken";

  // Another question's answer goes round.
  AskingPane other(42);
  manager.OnMessage(CTN3UIManager::kMessageQuestionAnswered, &other, 1, 1);
  EXPECT_EQ(CodesOf(&receiver), std::vector<uint32_t>{CTN3UIManager::kMessageQuestionAnswered});
}

// Without a yes/no dialog to ask in, the layer stack hears the third
// answer at once rather than waiting for one that never comes.
TEST_F(UIManagerMessagesTest, ALayerStackQuestionThatCannotBeAskedIsAnsweredAtOnce) {
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageAskLayerStack, nullptr, 0, 1), 0);
  std::vector<int64_t> told;
  for (const SHeard& heard : log)
    if (heard.code == CTN3UIManager::kMessageLayerStackAnswer) told.push_back(heard.payload);
  EXPECT_EQ(told, std::vector<int64_t>{0});
  const size_t heard = log.size();
  EXPECT_EQ(manager.AskLayerStackQuestion(0xFF000001u), 0);
  EXPECT_EQ(log.size(), heard) << "another code asks nothing";
}

TEST_F(UIManagerMessagesTest, TheStickerImportAnswersAsADialogThatCannotBeMade) {
  LoggingReceiver receiver(log);
  EXPECT_EQ(manager.OnMessage(CTN3UIManager::kMessageStickerImport, nullptr, 0, 1),
            kResultOutOfMemory);
  EXPECT_TRUE(CodesOf(&receiver).empty());
  // A replayed adjustment of a kind without pane opens none and goes round.
  const SReplayedAdjustment adjustment{1, 77};
  manager.OnMessage(CTN3UIManager::kMessageLayerAdjustment, nullptr, PayloadOf(&adjustment), 1);
  EXPECT_EQ(CodesOf(&receiver), std::vector<uint32_t>{CTN3UIManager::kMessageLayerAdjustment});
  EXPECT_EQ(manager.GetOpenPaneCount(), 0);
}

// The script player's form: the record is the sender and the payload is
// the event's text, which the manager never reads as a record.
TEST_F(UIManagerMessagesTest, AReplayRecordAsSenderIsReadForItsKindAndTheTextGoesRound) {
  LoggingReceiver receiver(log);
  const char16_t text[] = u"CommandID: LayerAdjustment";
  CAdjustmentReplay unknownKind(0, 77);
  manager.OnMessage(CTN3UIManager::kMessageLayerAdjustment, &unknownKind, PayloadOf(text), 1);
  LoggingReceiver otherSender(log);
  manager.OnMessage(CTN3UIManager::kMessageLayerAdjustment, &otherSender, PayloadOf(text), 1);
  EXPECT_EQ(CodesOf(&receiver), std::vector<uint32_t>(2, CTN3UIManager::kMessageLayerAdjustment));
  EXPECT_EQ(manager.GetOpenPaneCount(), 0);
}

TEST_F(UIManagerMessagesTest, TheBroadcastStopsAtTheFirstReceiverThatTakesIt) {
  LoggingReceiver first(log);
  LoggingReceiver second(log);
  LoggingReceiver third(log);
  second.answer = kResultHandled;
  EXPECT_EQ(manager.OnMessage(0xFF00AAAAu, nullptr, 0, 1), 0);
  EXPECT_EQ(CodesOf(&third).size(), 1u);
  EXPECT_EQ(CodesOf(&second).size(), 1u);
  EXPECT_TRUE(CodesOf(&first).empty());
}

// Inside a broadcast another one runs: a receiver removed there is not told
// by the outer walk either, one added there by neither, and both walks end
// within the list.
TEST_F(UIManagerMessagesTest, ReceiversRemovedAndAddedDuringANestedBroadcastAreWalkedSafely) {
  constexpr uint32_t kOuter = 0xFF00AAA1u;
  constexpr uint32_t kInner = 0xFF00AAA2u;
  LoggingReceiver first(log);
  auto removed = std::make_unique<LoggingReceiver>(log);
  const void* removedAddress = removed.get();
  LoggingReceiver nester(log);
  std::unique_ptr<LoggingReceiver> added;
  size_t removal = 0;
  nester.onMessage = [&](uint32_t code) {
    if (code != kOuter) return;
    manager.OnMessage(kInner, nullptr, 0, 1);
    removal = log.size();
    removed.reset();
    added = std::make_unique<LoggingReceiver>(log);
    manager.OnMessage(CTN3UIManager::kMessageToolSelected, nullptr, kPencil, 1);
  };
  manager.OnMessage(kOuter, nullptr, 0, 1);
  EXPECT_EQ(CodesOf(removedAddress, 0).size(), CodesOf(removedAddress, removal).size() + 1);
  EXPECT_EQ(CodesOf(removedAddress).front(), kInner);
  EXPECT_EQ(CodesOf(&first),
            (std::vector<uint32_t>{kInner, CTN3UIManager::kMessageRadioGroupChecked,
                                   CTN3UIManager::kMessageToolSelected, kOuter}));
  EXPECT_EQ(CodesOf(added.get(), removal),
            (std::vector<uint32_t>{CTN3UIManager::kMessageRadioGroupChecked,
                                   CTN3UIManager::kMessageToolSelected}));
  EXPECT_EQ(manager.GetReceiverCount(), 3) << "the empty place goes once the walks are over";
}

}  // namespace
