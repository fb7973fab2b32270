/*
 * Lets the user name, sign, comment and illustrate a recording before it is saved, or discard it
 * or go on with it. Clicks, prompt replies, dropped files and the answer to the discard question
 * are fielded by OnControlClicked and OnControlEvent. An edit method serves each text and runs
 * twice per change: first to open a prompt, then with the reply to store the text and update its
 * label. The texts stay in the pane until HandTextsOver passes them to the script manager, which
 * must happen before ChooseAndSave offers a file name and writes. BuildControls and UpdateLayout
 * stack the visible sections from the top.
 */
#include "ui/script/ScriptSaver.h"

#include <memory>
#include <new>

#include "content/drop/DropManager.h"
#include "content/drop/DropManagerEvent.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "platform/FileOperations.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/kit/Button.h"
#include "ui/kit/PromptPane.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/script/ScriptControlsLook.h"

namespace {

constexpr int kRestingLabelOpacity = 160;
constexpr int kOpeningSound = 2;

// Gives one numbered part of an application string; the result stays empty when there is no
// application object.
tCString StringPart(int id, int part) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  return text;
}

// The y at which the next section starts. The widget is not checked for null, so callers test it
// first.
int Bottom(const CWidget* widget) { return widget->GetFrame().bottom; }

// A missing widget, or one that holds no text, is skipped: dynamic_cast gives null for both, so
// callers can pass a lookup's result straight in.
void SetLabel(CWidget* widget, const tCString& text, int redraw) {
  if (auto* label = dynamic_cast<CTxWidget*>(widget)) label->SetText(text, 1, redraw);
}

}  // namespace

CTN3ScriptSaver::CTN3ScriptSaver() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
}

// Covers a pane destroyed without passing through OnClosing, which would leave the drop manager
// pointing at a dead object. After a normal close the target is removed a second time here.
CTN3ScriptSaver::~CTN3ScriptSaver() {
  if (CTN3UIManager* ui = GetUIManager())
    if (CTN3DropManager* drops = ui->GetDropManager()) drops->RemoveTarget(this);
}

CWidget* CTN3ScriptSaver::Find(int id) const {
  return m_body ? m_body->FindChildById(id) : nullptr;
}

// The widget's image proves nothing, as BuildControls gives it a white one. SetPreview leaves the
// 1 in user value 0 once a picture has been scaled in.
bool CTN3ScriptSaver::HasPreview() const {
  const CWidget* preview = Find(kPreviewId);
  return preview && preview->GetUserValue(0) == 1;
}

// Takes part in file drops from here until OnClosing. The first argument says where the pane was
// opened from; it is kept because OnClosing decides by it whether the record controls close too.
int CTN3ScriptSaver::Refresh(int, int, int64_t first, int64_t) {
  if (CTN3UIManager* ui = GetUIManager())
    if (CTN3DropManager* drops = ui->GetDropManager()) drops->AddTarget(this);
  ResetControls();
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  m_openValue = first;
  return 0;
}

// Undoes what Refresh set up. The record controls are closed along with the pane only if
// m_openValue still holds kFromCloseControl; AnswerQuestion clears it when recording goes on.
int CTN3ScriptSaver::OnClosing(int, int, int64_t, int64_t) {
  CTN3UIManager* ui = GetUIManager();
  if (ui)
    if (CTN3DropManager* drops = ui->GetDropManager()) drops->RemoveTarget(this);
  if (CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight())
    spotlight->FadeOut();
  if (m_openValue == kFromCloseControl && ui)
    if (CTN3Pane* controls = ui->FindPane(kRecordControlsPane, nullptr, 0, nullptr))
      controls->Close(1, 1, 0, 0);
  return 0;
}

int CTN3ScriptSaver::ResetControls() {
  m_controls.ResetHighlights();
  return 0;
}

// y carries the bottom edge of the last section found, so a section missing from the layout leaves
// no gap. The same stacking is repeated in UpdateLayout, and a change to the order of sections has
// to be made in both.
int CTN3ScriptSaver::BuildControls(int64_t, int64_t) {
  int y = 0;
  if (auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId))) {
    // The preview keeps an image of its own size, which pictures are
    // scaled into.
    if (!preview->GetImage()) {
      // If this allocation fails the preview stays without an image, and SetPreview then does
      // nothing, since it needs one to scale into.
      auto* image = new (std::nothrow) CImage(preview->GetWidth(), preview->GetHeight());
      if (image) {
        CImNav(image).Fill(0xFFFFFFFFu);
        // A non-zero result means the widget did not take the image, so it is still ours to
        // delete.
        if (preview->SetImage(image, 0, 0)) delete image;
      }
    }
    y = Bottom(preview);
    m_controls.Bind<CTN2Button>(preview, this, 0, -1);
  }
  if (CWidget* group = Find(kLabelGroup)) {
    group->SetY(static_cast<float>(y), 0);
    group->UpdateLayout(0);
    y = Bottom(group);
    for (const auto& [id, text] : {std::pair{kNameLabel, kNoNameString},
                                   std::pair{kAuthorLabel, kNoAuthorString}}) {
      CWidget* label = group->FindChildById(id);
      if (!label) continue;
      SetLabel(label, AppString(text), 0);
      label->SetOpacity(kRestingLabelOpacity, 0);
      label->SetActive(1);
      // The labels come from the player's layout, which only shows them:
      // here they take the press, or their button never hears a click.
      label->EnableEvents(kEventLeftButton, 1);
      m_controls.Bind<CTN2Button>(label, this, 0, -1);
    }
  }
  if (CWidget* area = Find(kCommentArea)) {
    area->SetY(static_cast<float>(y), 0);
    area->UpdateLayout(0);
    y = Bottom(area);
    m_controls.Bind<CTN2Button>(area, this, 0, -1);
    SetLabel(area->FindChildById(kCommentPlaceholder), AppString(kCommentPlaceholderString), 1);
    // The placeholder stands in for the comment until there is one; EditComment swaps the two.
    if (CWidget* text = area->FindChildById(kCommentText)) text->SetVisible(0, 0);
  }
  if (m_body) m_body->SetHeight(static_cast<float>(y - 1), 0);
  ResizeToContent(0);
  if (CTN3UIManager* ui = GetUIManager()) ApplyTint(ui->GetInterfaceTint(), 0);
  return 0;
}

// Run after a comment changes, as its height moves the end of the body. A hidden section is passed
// over and adds no height: with a preview ending at 200 the labels start at 200, with it hidden
// they start at 0.
int CTN3ScriptSaver::UpdateLayout(int redraw) {
  int y = 0;
  if (CWidget* preview = Find(kPreviewId); preview && preview->IsVisible()) y = Bottom(preview);
  if (CWidget* group = Find(kLabelGroup); group && group->IsVisible()) {
    group->SetY(static_cast<float>(y), 0);
    group->UpdateLayout(0);
    y = Bottom(group);
  }
  if (CWidget* area = Find(kCommentArea); area && area->IsVisible()) {
    area->SetY(static_cast<float>(y), 0);
    area->UpdateLayout(0);
    auto* text = dynamic_cast<CTxWidget*>(area->FindChildById(kCommentText));
    // The area follows the measured text only when there is a comment; otherwise it gets a fixed
    // height that leaves room for the placeholder.
    if (!m_comment.IsEmpty() && text) {
      area->SetHeight(static_cast<float>(FitTextHeight(text, kTallestComment) + kCommentMargin),
                      0);
    } else {
      area->SetHeight(static_cast<float>(kEmptyCommentHeight), 0);
    }
    y = Bottom(area);
  }
  if (m_body) m_body->SetHeight(static_cast<float>(y - 1), 0);
  return ResizeToContent(redraw);
}

// Shared by the three edit methods. An empty text is replaced by the default string, so the prompt
// opens with something to edit.
int CTN3ScriptSaver::OpenPrompt(uint32_t command, int messageId, const tCString& text,
                                int defaultId, int maxLength, int field) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return 0;
  tCPoint cursor;
  if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
  CTN3StringPromptSetup setup(-1, cursor.x, cursor.y, text.IsEmpty() ? AppString(defaultId) : text,
                              CTN3StringPromptSetup::kAnyText, AppString(messageId), maxLength);
  // The field's id travels with the prompt under kFieldKey. OnControlEvent reads it back from the
  // replying prompt, which is how a reply finds its edit method.
  CTN3StringPromptCustomData entry;
  entry.key = kFieldKey;
  entry.value = field;
  setup.customData.Add(entry);
  ui->ExecuteCommand(command, CommandParameter::Record(&setup), this);
  return 0;
}

// Without a reply this only opens the prompt. An empty reply is stored as well: the label returns
// to its no-name text, and HandTextsOver then passes no name on.
int CTN3ScriptSaver::EditScriptName(const SEdit& edit) {
  if (!edit.reply)
    return OpenPrompt(kStringPromptCommand, kNamePromptString, m_scriptName, kDefaultNameString,
                      -1, kNameLabel);
  m_scriptName = edit.text;
  SetLabel(Find(kNameLabel), m_scriptName.IsEmpty() ? AppString(kNoNameString) : m_scriptName,
           edit.redraw);
  return 0;
}

int CTN3ScriptSaver::EditAuthorName(const SEdit& edit) {
  if (!edit.reply) {
    // The prompt's default is the second part of the author string.
    const tCString text = m_authorName.IsEmpty() ? StringPart(kAuthorString, 1) : m_authorName;
    // The text is already filled in above, so the whole kAuthorString serves as default only if
    // its second part is empty.
    return OpenPrompt(kStringPromptCommand, kAuthorPromptString, text, kAuthorString, -1,
                      kAuthorLabel);
  }
  m_authorName = edit.text;
  // The label puts the first part of the author string before the name, while m_authorName keeps
  // the bare name for the script. If that part were "By ", the name Ann would show as "By Ann".
  SetLabel(Find(kAuthorLabel),
           m_authorName.IsEmpty() ? AppString(kNoAuthorString)
                                  : StringPart(kAuthorString, 0) + m_authorName,
           edit.redraw);
  return 0;
}

// The prompt is tagged with kCommentText although the click comes from kCommentArea, so the reply
// is matched against the text's id.
int CTN3ScriptSaver::EditComment(const SEdit& edit) {
  if (!edit.reply)
    return OpenPrompt(kMultiLinePromptCommand, kCommentPromptString, m_comment,
                      kDefaultCommentString, kLongestComment, kCommentText);
  // The prompt takes no more; a longer reply is cut all the same.
  m_comment = edit.text.Left(kLongestComment);
  CWidget* text = Find(kCommentText);
  CWidget* placeholder = Find(kCommentPlaceholder);
  if (text) {
    SetLabel(text, m_comment, 0);
    text->SetVisible(m_comment.IsEmpty() ? 0 : 1, 0);
  }
  if (placeholder) placeholder->SetVisible(m_comment.IsEmpty() ? 1 : 0, 0);
  // Comes last because UpdateLayout measures the text widget, which must already hold the new
  // comment.
  return UpdateLayout(edit.redraw);
}

int CTN3ScriptSaver::OnControlClicked(CTN2Control* control, int64_t) {
  // A reply of 0 makes the edit methods open their prompts instead of storing this empty text.
  const SEdit open{tCString(), 0, 1};
  switch (control->GetControlId()) {
    case kNameLabel:
      EditScriptName(open);
      return kResultHandled;
    case kAuthorLabel:
      EditAuthorName(open);
      return kResultHandled;
    case kCommentArea:
      EditComment(open);
      return kResultHandled;
    case kPreviewId:
      // A null image makes SetPreview ask for a file.
      SetPreview(1, nullptr);
      return kResultHandled;
    default:
      return 0;
  }
}

int CTN3ScriptSaver::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessagePromptReply: {
      const auto* prompt = dynamic_cast<const CTN3PromptPane*>(sender);
      const tCString* text = PointerOf<const tCString>(payload);
      const PromptCustomData* entry = prompt ? prompt->FindCustomData(kFieldKey) : nullptr;
      // A prompt that carries no field key was not opened by OpenPrompt, so its reply is left
      // unhandled.
      if (!entry || !text) return 0;
      const SEdit reply{*text, 1, 1};
      if (entry->value == kNameLabel) EditScriptName(reply);
      if (entry->value == kAuthorLabel) EditAuthorName(reply);
      if (entry->value == kCommentText) EditComment(reply);
      return kResultHandled;
    }
    case kMessageQuestionAnswered: {
      const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
      // Accept gives its question this id as captionId; answers to other questions are not ours.
      if (!dialog || dialog->GetQuestionId() != kDiscardQuestion) return 0;
      AnswerQuestion(static_cast<int>(payload));
      return kResultHandled;
    }
    case kMessageFilesDropped:
      OnFileDropped(PointerOf<CTN3DropManagerEvent>(payload));
      // Returns 0 even for a drop that was used; OnFileDropped reports the taking through the
      // event's taker instead.
      return 0;
    default:
      return 0;
  }
}

// Two answers act, going on and discarding. Any other, such as the third button's, falls through
// with 0 and leaves the pane open and the recording as it was.
int CTN3ScriptSaver::AnswerQuestion(int answer) {
  CScriptManager* script = GetApplicationScriptManager();
  if (!script) return 0;
  if (answer == kGoOnRecording) {
    // What was typed is the script's, for the save that ends the recording.
    HandTextsOver(*script);
    script->SetPaused(0);
    // The record controls stay for the recording that goes on.
    if (m_openValue == kFromCloseControl) m_openValue = 0;
    // m_openValue has to be cleared before this call, since OnClosing reads it.
    return Close(0, 1, 0, 0);
  }
  // A save under way keeps its recording.
  if (answer != kDiscardRecording || m_saving) return 0;
  script->StopRecording(0);
  // The recording's file goes now that the author has said so.
  script->Reset();
  return Close(0, 1, 0, 0);
}

// Takes over the image: it comes back on success and is deleted on failure, so callers must use
// only the returned pointer. A picture with a side above kLargestPreviewSide is turned into a
// failure and reported like one that could not be decoded; a side of exactly that length passes.
CImage* CTN3ScriptSaver::Decoded(int result, CImage* image) {
  if (result == kResultSuccess &&
      (image->GetWidth() > kLargestPreviewSide || image->GetHeight() > kLargestPreviewSide))
    result = kResultBadParameter;
  if (result == kResultSuccess) return image;
  ReportError(result, AppString(kUndecodableString));
  delete image;
  return nullptr;
}

// A given image is only read and stays the caller's. With null the user picks a file, and the
// decoded picture is held by chosen until it has been scaled.
int CTN3ScriptSaver::SetPreview(int redraw, CImage* image) {
  auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId));
  CTN3UIManager* ui = GetUIManager();
  if (!preview || !ui || !preview->GetImage()) return 0;
  std::unique_ptr<CImage> chosen;
  if (!image) {
    tCFRef file;
    const int result = ui->ChooseFile(kImageFileKind, 1, tCString(), &file);
    // The user cancelled the chooser, which is no error to report.
    if (result == kResultHandled) return 0;
    if (result) {
      ReportError(result, AppString(kChooserFailedString));
      return 0;
    }
    auto* decoded = new (std::nothrow) CImage();
    if (!decoded) return 0;
    chosen.reset(Decoded(LoadImageFromFile(&file, decoded, nullptr), decoded));
    if (!chosen) return 0;
    image = chosen.get();
  }
  if (const int scaled = ResampleImageAreaAverage(preview->GetImage(), image)) {
    ReportError(scaled, AppString(kUnscaledString));
    return 0;
  }
  // Set only after the scaling succeeded, because Accept hands the picture to the script on the
  // strength of this mark.
  preview->SetUserValue(0, 1);
  if (CWidget* hint = preview->FindChildById(kPreviewHintId)) hint->SetVisible(0, 0);
  preview->Invalidate(redraw);
  return 0;
}

int CTN3ScriptSaver::OnFileDropped(CTN3DropManagerEvent* event) {
  if (!event || !event->files || event->files->GetCount() == 0 || !event->widget) return 0;
  // Only a drop on this pane: a window may hold other panes as well.
  CWidget* frame = GetMainWidget();
  if (!frame || !(event->widget == frame || event->widget->IsDescendantOf(frame))) return 0;
  // Claims the drop before looking at where on the pane it fell, so one beside the preview is
  // taken too, though nothing is loaded from it.
  event->taker = this;
  if (event->widget->GetId() != kPreviewId) return 0;
  // Only the first file counts: of five dropped together, four are ignored. One that cannot be
  // opened is dropped without a message.
  tCFile file;
  if (file.Open(&(*event->files)[0], kFileRead)) return 0;
  auto* decoded = new (std::nothrow) CImage();
  if (!decoded) return 0;
  std::unique_ptr<CImage> image(Decoded(LoadImage(&file, decoded, nullptr), decoded));
  if (image) SetPreview(1, image.get());
  return 0;
}

// Any button but OK asks whether to go on, discard or stay, and returns with the pane open; the
// answer arrives later in OnControlEvent. OK closes the pane only if the save succeeded.
int CTN3ScriptSaver::Accept(int buttonId) {
  CScriptManager* script = GetApplicationScriptManager();
  CTN3UIManager* ui = GetUIManager();
  if (!script || !ui) return Close(0, 1, 0, 0);
  if (buttonId != kOkId) {
    CTN3YesNoDialogSetup question;
    question.captionId = kDiscardQuestion;
    question.message = AppString(kDiscardQuestionString);
    question.yesLabelId = kGoOnString;
    question.noLabelId = kDiscardString;
    question.thirdLabelId = kStayString;
    ui->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&question), this);
    return 0;
  }
  // Goes before ChooseAndSave, which offers the script name in the manager's header as the file
  // name.
  HandTextsOver(*script);
  if (HasPreview()) {
    // SetPreview made the same cast before it set the mark HasPreview tests, so the result is used
    // unchecked.
    auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId));
    // The manager receives a copy it owns, and the widget keeps its image for as long as the pane
    // stays open after a cancelled or failed save. If copying fails, the save goes ahead without
    // handing over a picture.
    auto copy = std::make_unique<CImage>(preview->GetWidth(), preview->GetHeight());
    if (preview->GetImage() && CopyImage(copy.get(), preview->GetImage()) == kResultSuccess)
      script->SetPreviewImage(std::move(copy));
  }
  ui->CloseBubbleAnnotations(-1);
  const int saved = ChooseAndSave(*script, *ui);
  // Cancelled (2): the pane, its texts and the recording stay.
  if (saved == kResultHandled) return 0;
  if (saved) return saved;
  return Close(0, 1, 0, 0);
}

// Empty texts are not passed on, so the manager keeps whatever value it had for them.
void CTN3ScriptSaver::HandTextsOver(CScriptManager& script) const {
  if (!m_scriptName.IsEmpty()) script.SetScriptName(m_scriptName);
  if (!m_authorName.IsEmpty()) script.SetAuthorName(m_authorName);
  if (!m_comment.IsEmpty()) script.SetComment(m_comment);
}

int CTN3ScriptSaver::ChooseAndSave(CScriptManager& script, CTN3UIManager& ui) {
  // Covers both the chooser and the write, during which AnswerQuestion refuses to discard the
  // recording. The single return at the end matters: leaving earlier would keep the flag set and
  // block discarding.
  m_saving = true;
  tCFRef file;
  int result = ui.ChooseFile(kScriptFileKind, 0, script.GetHeader().scriptName, &file);
  if (result == kResultSuccess) {
    // Stopped only once a file is chosen, so cancelling the chooser leaves the recording
    // untouched. After a failed save it is already stopped, and another try passes through here
    // again.
    script.StopRecording(0);
    // Forgets earlier write failures, so that the report below cannot give an old reason for this
    // one.
    platform::ClearLastWriteFailure();
    result = script.SaveScriptAs(&file);
    // The pane stays for another try; the painter is told why this one
    // failed, in the system's words where the disk refused.
    if (result)
      ReportWriteFailure(kResultFailure, AppString(CTN3UIManager::kFailureStringBase + result));
  }
  m_saving = false;
  return result;
}
