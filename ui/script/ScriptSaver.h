#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "ui/kit/ControlPane.h"

class CImage;
class CScriptManager;
class CTN3DropManagerEvent;
class CTN3UIManager;

// The dialog that ends a recording: the script's name, author, comment and
// a preview picture (chosen or dropped on it) go to the script manager,
// which saves the script where the user says. Cancelling asks whether to
// go on recording, throw the recording away or stay. Released after
// closing, so every opening starts empty. UI thread only.
class CTN3ScriptSaver : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 129900;
  static constexpr int kPreviewId = 129105;
  static constexpr int kPreviewHintId = 129106;
  static constexpr int kLabelGroup = 129015;
  static constexpr int kNameLabel = 129016;
  static constexpr int kAuthorLabel = 129017;
  static constexpr int kCommentArea = 129110;
  static constexpr int kCommentPlaceholder = 129111;
  static constexpr int kCommentText = 129021;
  static constexpr int kRecordControlsPane = 129700;
  // The record controls opened the saver from their frame's close control.
  static constexpr int64_t kFromCloseControl = 200011;
  static constexpr int kNoNameString = static_cast<int>(3000000618u);
  static constexpr int kNoAuthorString = static_cast<int>(3000000619u);
  static constexpr int kAuthorString = static_cast<int>(3000000565u);
  static constexpr int kNamePromptString = static_cast<int>(3000000620u);
  static constexpr int kDefaultNameString = static_cast<int>(3000000530u);
  static constexpr int kAuthorPromptString = static_cast<int>(3000000577u);
  static constexpr int kCommentPromptString = static_cast<int>(3000000622u);
  static constexpr int kDefaultCommentString = static_cast<int>(3000000623u);
  static constexpr int kCommentPlaceholderString = static_cast<int>(3000000621u);
  static constexpr int kDiscardQuestion = 129750;
  static constexpr int kDiscardQuestionString = static_cast<int>(3000000625u);
  static constexpr int kGoOnString = static_cast<int>(3000000017u);
  static constexpr int kDiscardString = static_cast<int>(3000000626u);
  static constexpr int kStayString = static_cast<int>(3000000015u);
  static constexpr int kUndecodableString = static_cast<int>(3000000238u);
  static constexpr int kChooserFailedString = static_cast<int>(3000000239u);
  static constexpr int kUnscaledString = static_cast<int>(3000000247u);
  static constexpr int32_t kFieldKey = static_cast<int32_t>(0xB2DFA19Cu);
  static constexpr int kLongestComment = 250;
  static constexpr int kTallestComment = 500;
  static constexpr int kEmptyCommentHeight = 30;
  static constexpr int kCommentMargin = 7;
  // A dropped or chosen picture wider or taller than this is refused.
  static constexpr int kLargestPreviewSide = 8192;
  static constexpr uint32_t kScriptFileKind = 0xFF004119u;
  static constexpr uint32_t kImageFileKind = 0xFF004117u;
  static constexpr uint32_t kStringPromptCommand = 0xB2DFA160u;
  static constexpr uint32_t kMultiLinePromptCommand = 0xB2DFA161u;
  static constexpr uint32_t kYesNoCommand = 0xB2DFA164u;
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;
  static constexpr uint32_t kMessageFilesDropped = 0xFF001147u;
  static constexpr uint32_t kMessageSound = 0xFF00001Fu;
  // The answers of the discard question.
  static constexpr int kGoOnRecording = 1;
  static constexpr int kDiscardRecording = 0;

  // A field's edit: open its prompt (reply 0) or take the prompt's text.
  struct SEdit {
    tCString text;
    int reply = 0;
    int redraw = 0;
  };

  CTN3ScriptSaver();
  ~CTN3ScriptSaver() override;

  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  int BuildControls(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t value) override;
  int Accept(int buttonId) override;

  int EditScriptName(const SEdit& edit);
  int EditAuthorName(const SEdit& edit);
  int EditComment(const SEdit& edit);
  int UpdateLayout(int redraw);
  int ResetControls();
  // Scales the image into the preview; without one the user chooses a
  // file. Failures are shown, the preview staying as it was. 0.
  int SetPreview(int redraw, CImage* image);
  int OnFileDropped(CTN3DropManagerEvent* event);

  const tCString& GetScriptName() const { return m_scriptName; }
  const tCString& GetAuthorName() const { return m_authorName; }
  const tCString& GetComment() const { return m_comment; }
  int64_t GetOpenValue() const { return m_openValue; }
  bool HasPreview() const;

 private:
  CWidget* Find(int id) const;
  int OpenPrompt(uint32_t command, int messageId, const tCString& text, int defaultId,
                 int maxLength, int field);
  int AnswerQuestion(int answer);
  // The file chooser's answer, else the save's.
  int ChooseAndSave(CScriptManager& script, CTN3UIManager& ui);
  // The texts given here, those not left empty, go to the script.
  void HandTextsOver(CScriptManager& script) const;
  // The decoded picture, or null with the failure shown.
  static CImage* Decoded(int result, CImage* image);

  tCString m_scriptName;
  tCString m_authorName;
  tCString m_comment;
  int64_t m_openValue = 0;
  bool m_saving = false;
};
