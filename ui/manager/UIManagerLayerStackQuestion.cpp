// The layer stack's three-way question, asked for it by the interface.
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr int kYesNoDialogPane = 124800;
constexpr int kLayerStackMessage = static_cast<int>(0xB2D05FDBu);
constexpr int kFirstLabel = static_cast<int>(0xB2D05FDCu);
constexpr int kSecondLabel = static_cast<int>(0xB2D05E11u);
constexpr int kThirdLabel = static_cast<int>(0xB2D05E0Fu);
// The third button's answer, which the layer stack hears as 0.
constexpr int kThirdAnswer = 2;

}  // namespace

int64_t CTN3UIManager::AnswerToLayerStack(int answer) {
  if (answer == kAnswerFirstButton) return 1;
  if (answer == 0) return 2;
  return answer == kThirdAnswer ? 0 : -1;
}

int CTN3UIManager::AskLayerStackQuestion(uint32_t code) {
  if (code != kMessageAskLayerStack) return 0;
  CTN3YesNoDialogSetup setup;
  setup.captionId = kLayerStackQuestion;
  setup.message = GetUIString(kLayerStackMessage);
  setup.message.ReplaceChar(u'@', u'\n');
  setup.yesLabelId = kFirstLabel;
  setup.noLabelId = kSecondLabel;
  setup.thirdLabelId = kThirdLabel;
  const int result = ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&setup), this);
  // The dialog reports its own failure to show; a question it does not
  // stand open with is answered here.
  const CTN3Pane* dialog = FindPane(kYesNoDialogPane, this, 0, nullptr);
  const bool asking =
      result == 0 && dialog && dialog->IsOpen() && dialog->GetQuestionId() == kLayerStackQuestion;
  if (!asking) SendToBackbone(kMessageLayerStackAnswer, this, AnswerToLayerStack(kThirdAnswer));
  return 0;
}
