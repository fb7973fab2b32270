/*
 * Shows what a loaded script says about itself, lets the user choose pauses and painting size, and
 * starts playback when closed with OK. BuildControls stacks the sections from the script header
 * and binds the options; the size fields then keep the recorded proportions, corrected through the
 * application's focus notices. OnClosed makes the decisions: depending on the header's feature
 * flags it first creates a painting or plays on the current one, and any other way of closing
 * stops the script. The header is read afresh from the script manager whenever it is needed.
 */
#include "ui/script/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/Widget.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextEdit.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/script/PlaybackControls.h"
#include "ui/script/ScriptControlsLook.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr uint32_t kFocusLost = 0xF0000001u;
constexpr int kCentred = 2;
constexpr int kRowGap = 10;
constexpr int kFieldGap = 3;
constexpr int kAllFeatures = 0xFFFF;

CTN3ScriptPlayer* PaneOf(intptr_t data) { return reinterpret_cast<CTN3ScriptPlayer*>(data); }

tCString StringPart(int id, int part) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  return text;
}

// The low sixteen bits must all be set and higher bits are ignored: 0x1FFFF passes, 0x00FF does
// not.
bool IsAllFeatures(uint32_t flags) { return (flags & kAllFeatures) == kAllFeatures; }

void MoveTo(CWidget* widget, int y) { widget->SetY(static_cast<float>(y), 0); }

int Bottom(const CWidget* widget) { return widget->GetFrame().bottom; }

}  // namespace

CTN3ScriptPlayer::CTN3ScriptPlayer() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

CTN3ScriptPlayer::~CTN3ScriptPlayer() {
  // The application holds a pointer to this pane while it listens, so the pane must leave the list
  // before it is gone.
  if (m_listening)
    if (CAppBase* app = GetApp()) app->RemoveListener(this);
}

CWidget* CTN3ScriptPlayer::Find(int id) const {
  return m_body ? m_body->FindChildById(id) : nullptr;
}

CTxEdWidget* CTN3ScriptPlayer::FieldText(int id) {
  CTN2Control* field = FindControl(id);
  return field ? field->GetTextWidget() : nullptr;
}

int CTN3ScriptPlayer::BuildControls(int64_t, int64_t) {
  CScriptManager* script = GetApplicationScriptManager();
  if (!script) return 0;
  // The size fields are corrected as they lose the focus, in whichever
  // window the pane floats.
  if (!m_listening)
    if (CAppBase* app = GetApp()) m_listening = app->AddListener(this) == 0;
  const ScriptHeaderInfo& header = script->GetHeader();
  // The sections come first, since their heights decide where the options group begins. A later
  // failure returns its code before the body is resized.
  int y = PlaceSections(header);
  if (CWidget* options = Find(kOptionsGroup)) {
    MoveTo(options, y);
    BindOptions();
    if (const int result = BindSizeFields()) return result;
    PlaceSizeRow();
    // The recorded-size toggle starts on, so the fields start inactive and invisible, already
    // filled with the recorded size.
    EnableSizeFields(0, 0);
    // This runs after the size row is set up because it hides part of the options and gives the
    // group its final height, which is read just below.
    if (IsAllFeatures(header.featureFlags))
      if (const int result = PlaceAllFeaturesNote()) return result;
    y = Bottom(options);
  }
  if (m_body) m_body->SetHeight(static_cast<float>(y), 0);
  ResizeToContent(0);
  if (auto* ok = dynamic_cast<CTN3PushButton*>(FindControl(kOkId)))
    ok->SetLabelTextAndFit(AppString(kPlayLabelString), 0);
  return 0;
}

// Preview, information, comment and warning one below the other; answers
// where the options begin.
int CTN3ScriptPlayer::PlaceSections(const ScriptHeaderInfo& header) {
  // y moves on only past a section that is shown, so a hidden one leaves no gap. Without a preview
  // the information group starts at 0.
  int y = 0;
  if (auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId))) {
    CImage* image = preview->GetImage();
    // The preview is resampled into the image the widget already has; if either image is missing
    // or the resampling fails, the widget is hidden.
    if (!header.previewImage || !image ||
        ResampleImage(image, header.previewImage.get(), 1) != kResultSuccess) {
      preview->SetVisible(0, 0);
    } else {
      y = Bottom(preview);
    }
    preview->Invalidate(0);
  }
  if (CWidget* info = Find(kInfoGroup)) {
    MoveTo(info, y);
    y = Bottom(info);
    if (auto* name = dynamic_cast<CTxWidget*>(info->FindChildById(kNameText)))
      name->SetText(header.scriptName.IsEmpty() ? AppString(kUnnamedString) : header.scriptName, 1,
                    0);
    if (auto* author = dynamic_cast<CTxWidget*>(info->FindChildById(kAuthorText)))
      author->SetText(
          StringPart(kAuthorString, 0) +
              (header.authorName.IsEmpty() ? StringPart(kAuthorString, 1) : header.authorName),
          1, 0);
  }
  if (CWidget* comment = Find(kCommentGroup)) {
    auto* text = dynamic_cast<CTxWidget*>(comment->FindChildById(kGroupText));
    if (header.comment.IsEmpty() || !text) {
      comment->SetVisible(0, 0);
    } else {
      text->SetText(header.comment, 1, 0);
      // The group's height has to be fitted before its bottom edge is read for the next section.
      FitGroupToText(comment, text);
      MoveTo(comment, y);
      y = Bottom(comment);
    }
  }
  if (CWidget* warning = Find(kWarningGroup)) {
    auto* text = dynamic_cast<CTxWidget*>(warning->FindChildById(kWarningText));
    if (!text || !CTN3UIManager::IsNewerScript(header.scriptVersion, header.programVersion,
                                               StringPart(kProgramVersionString, 1))) {
      warning->SetVisible(0, 0);
    } else {
      text->SetText(AppString(kNewerString) + u" " + AppString(kNewerDetailString), 1, 0);
      FitGroupToText(warning, text);
      MoveTo(warning, y);
      y = Bottom(warning);
    }
  }
  return y;
}

void CTN3ScriptPlayer::FitGroupToText(CWidget* group, CTxWidget* text) {
  // The height is measured from the text's bottom edge, so the space above the text inside the
  // group is included, with the margin added below.
  group->SetHeight(static_cast<float>(FitTextHeight(text, kTallestText) + kGroupMargin), 0);
}

void CTN3ScriptPlayer::BindOptions() {
  for (int id : {kSkipPausesToggle, kRecordedSizeToggle}) {
    if (CWidget* widget = Find(id))
      if (auto* toggle = m_controls.Bind<CTN3ToggleControl>(widget, this, id, -1))
        toggle->SetState(id == kRecordedSizeToggle ? 1 : 0, 0);
  }
}

int CTN3ScriptPlayer::BindSizeFields() {
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  for (int id : {kHeightField, kWidthField}) {
    CWidget* widget = Find(id);
    // A layout without the field is accepted, but a field that is there and cannot be bound fails
    // the build.
    if (!widget) continue;
    CTN2Control* field = m_controls.Bind<CTN3TextEdit>(widget, this, 0, -1);
    if (!field) return kResultCreateFailed;
    CTxEdWidget* edit = field->GetTextWidget();
    if (!edit) continue;
    edit->SetKeyDownHandler(OnSizeFieldKey, self);
    edit->SetLeftDownHandler(OnSizeFieldClick, self);
    // The pane moves the focus itself.
    edit->SetFocusable(0);
    CTN3ControlList::LetEventsThrough(edit);
    edit->SetJustification(kCentred, 1, 0);
    field->SetNumericEntry(1, 1);
  }
  return 0;
}

void CTN3ScriptPlayer::PlaceSizeRow() {
  int x = 0;
  if (const CWidget* start = Find(kRowStart))
    x = static_cast<int>(start->GetAxis(kAxisX).position) + start->GetWidth();
  x += kRowGap;
  // Each widget is laid out before its width is read, as the next position depends on it. If the
  // start widget ends at 70, the width field goes to 80; when that field is 40 wide, the text
  // between goes to 123.
  const auto place = [&x](CWidget* widget, int gap) {
    if (!widget) return;
    widget->SetX(static_cast<float>(x), 0);
    widget->UpdateLayout(0);
    x += widget->GetWidth() + gap;
  };
  place(Find(kWidthField), kFieldGap);
  place(Find(kRowBetween), kRowGap);
  place(Find(kRowEnd), 0);
}

// A script that keeps the whole painting plays on the current one: no size
// to choose, a note in its place.
int CTN3ScriptPlayer::PlaceAllFeaturesNote() {
  CWidget* options = Find(kOptionsGroup);
  if (CWidget* hidden = Find(kHiddenOptions)) hidden->SetVisible(0, 0);
  CWidget* kept = Find(kKeptOptions);
  if (!kept) return kResultResourceNotFound;
  CWidget* note = Find(kAllFeaturesNote);
  auto* text = note ? dynamic_cast<CTxWidget*>(note->FindChildById(kAllFeaturesText)) : nullptr;
  // The group shrinks to the kept options, then grows by the note if there is one.
  int height = kept->GetHeight();
  if (note) note->SetVisible(1, 0);
  if (note && text) {
    text->SetText(AppString(kAllFeaturesText), 1, 0);
    FitGroupToText(note, text);
    // Replaces the height that FitGroupToText has just set: here the text's own height counts, not
    // its bottom edge.
    note->SetHeight(static_cast<float>(text->GetHeight() + kGroupMargin), 0);
    MoveTo(note, kept->GetHeight());
    height += note->GetHeight();
  }
  options->SetHeight(static_cast<float>(height), 0);
  return 0;
}

void CTN3ScriptPlayer::EnableSizeFields(int enable, int repaint) {
  const CScriptManager* script = GetApplicationScriptManager();
  for (int id : {kHeightField, kWidthField}) {
    CTN2Control* field = FindControl(id);
    if (!field) continue;
    field->SetActive(enable, 1, 0);
    field->GetWidget()->SetOpacity(enable ? 255 : 0, 0);
    CTxEdWidget* edit = field->GetTextWidget();
    if (!edit) continue;
    // Switching back to the recorded size discards what was typed and shows the header's numbers
    // again.
    if (!enable && script) {
      const ScriptHeaderInfo& header = script->GetHeader();
      edit->SetText(
          tCString() + (id == kHeightField ? header.paintingHeight : header.paintingWidth), 1, 0);
    }
    // Focus moves once per call, on the width's turn. When the fields are switched off it goes to
    // the main widget, so that keys no longer reach a field that cannot be seen.
    if (id != kWidthField) continue;
    if (enable) {
      edit->TakeFocus(1);
      edit->SelectAll(0);
    } else if (CWidget* main = GetMainWidget()) {
      main->TakeFocus(1);
    }
  }
  if (repaint && m_content) m_content->Present();
}

int CTN3ScriptPlayer::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  const auto* toggle = dynamic_cast<const CTN2Control*>(sender);
  if (code != kMessageValueChosen || !toggle || toggle->GetControlId() != kRecordedSizeToggle)
    return 0;
  const float* value = PointerOf<const float>(payload);
  // A toggle value of 1 means the recorded size, which disables the fields; any other value, or
  // none, enables them.
  EnableSizeFields(value && *value == 1.0f ? 0 : 1, 1);
  return kResultHandled;
}

CTxEdWidget* CTN3ScriptPlayer::GetOtherSizeField(int fieldId) {
  if (fieldId == kHeightField) return FieldText(kWidthField);
  if (fieldId == kWidthField) return FieldText(kHeightField);
  return nullptr;
}

// Digits beyond what a side can hold only make it larger: the text is read
// digit by digit and the value held at the limit, never wrapped.
int CTN3ScriptPlayer::SideOfText(const tCString& text) {
  // Reading stops at the first character that is no digit, so "12a3" counts as 12 before the
  // limits apply, and an empty text becomes the smallest side.
  const tCString digits = text.Trimmed(u"\t \n\r");
  int64_t value = 0;
  for (char16_t c : digits.View()) {
    if (c < u'0' || c > u'9') break;
    // Capping at every digit keeps the next multiplication far inside 64 bits, however long the
    // text is.
    value = std::min<int64_t>(value * 10 + (c - u'0'), kLargestSide);
  }
  return static_cast<int>(std::clamp<int64_t>(value, kSmallestSide, kLargestSide));
}

// The product in 32-bit floats, rounded to even, within one pixel and the
// largest side (making the painting brings it up to the smallest); a
// recorded side of 0 or below, which gives no proportions, gives the
// smallest side.
int CTN3ScriptPlayer::ProportionalSide(int side, int recordedSide, int recordedOtherSide) {
  // Checked first because recordedSide is the divisor below.
  if (recordedSide <= 0 || recordedOtherSide <= 0) return kSmallestSide;
  const float ratio = static_cast<float>(recordedOtherSide) / static_cast<float>(recordedSide);
  // For a recording of 800 by 600, a width of 500 gives 500 * 0.75 = 375.
  const float other = std::nearbyint(static_cast<float>(side) * ratio);
  // Written as a negated comparison so that a value that is not a number also ends as 1.
  if (!(other >= 1.0f)) return 1;
  return other > kLargestSide ? kLargestSide : static_cast<int>(other);
}

void CTN3ScriptPlayer::CorrectSize(int fieldId) {
  const CScriptManager* script = GetApplicationScriptManager();
  CTxEdWidget* typed = FieldText(fieldId);
  CTxEdWidget* other = GetOtherSizeField(fieldId);
  if (!script || !typed || !other) return;
  const ScriptHeaderInfo& header = script->GetHeader();
  const int side = SideOfText(typed->GetText());
  // The typed field is rewritten with the value actually used, then the other follows from it. For
  // an 800 by 600 recording, a width typed as "1000x" becomes 1000 and the height 750.
  typed->SetText(tCString() + side, 1, 1);
  const int otherSide = fieldId == kWidthField
                            ? ProportionalSide(side, header.paintingWidth, header.paintingHeight)
                            : ProportionalSide(side, header.paintingHeight, header.paintingWidth);
  other->SetText(tCString() + otherSide, 1, 1);
}

int CTN3ScriptPlayer::OnNotify(uint32_t code, tCCmdTarget* sender, int64_t) {
  if (code != kFocusLost) return 0;
  const auto* widget = dynamic_cast<const CWidget*>(sender);
  const CWidget* parent = widget ? widget->GetParent() : nullptr;
  if (!parent || (parent->GetId() != kWidthField && parent->GetId() != kHeightField)) return 0;
  // The notices come from the whole application, so a matching parent id is not enough: the widget
  // must be this pane's own field. The result is 0 in every case.
  if (FieldText(parent->GetId()) != widget) return 0;
  CorrectSize(parent->GetId());
  return 0;
}

int CTN3ScriptPlayer::OnSizeFieldKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  CTN3ScriptPlayer* pane = PaneOf(data);
  const CWidget* field = widget->GetParent();
  if (key == kTab && field) {
    *handled = widget;
    // With two fields, Tab goes to the other one whether or not Shift is held.
    if (CTxEdWidget* next = pane->GetOtherSizeField(field->GetId())) {
      next->TakeFocus(1);
      next->SelectAll(1);
    }
    return 0;
  }
  if (key == kEnter || key == kEscape) {
    *handled = widget;
    // Enter and Esc only leave the field here; they neither accept nor cancel the pane. The loss
    // of focus is what leads OnNotify to correct the size.
    if (CWidget* main = pane->GetMainWidget()) main->TakeFocus(1);
    return 0;
  }
  return widget->OnKeyDown(handled, key);
}

int CTN3ScriptPlayer::OnSizeFieldClick(intptr_t, CWidget* widget, CWidget** handled,
                                       tCPoint point) {
  // The first click focuses the field and selects its whole text; once it has the focus, clicks go
  // to the widget's own handling.
  if (widget->HasFocus()) return widget->OnLeftDown(handled, point);
  *handled = widget;
  widget->TakeFocus(1);
  if (auto* edit = dynamic_cast<CTxEdWidget*>(widget)) edit->SelectAll(1);
  return 0;
}

// At once, without the closing transition: OnClosed hears the button.
int CTN3ScriptPlayer::Accept(int buttonId) { return Close(0, 1, buttonId, 0); }

int CTN3ScriptPlayer::OnClosed(int64_t buttonId, int64_t flag) {
  CScriptManager* script = GetApplicationScriptManager();
  if (!script) return 0;
  // Only OK with a zero flag goes on to play; every other close unloads nothing here but has the
  // script manager stop.
  if (buttonId != kOkId || flag != 0) return script->StopAll();
  const auto* skip = dynamic_cast<const CTN3ToggleControl*>(FindControl(kSkipPausesToggle));
  const auto* recorded = dynamic_cast<const CTN3ToggleControl*>(FindControl(kRecordedSizeToggle));
  const int skipPauses = skip ? skip->GetState() : 0;
  // The toggle asks for the recorded size, so a custom size is its opposite. A missing toggle
  // means no custom size.
  const int customSize = recorded ? !recorded->GetState() : 0;
  const ScriptHeaderInfo& header = script->GetHeader();
  // The flags give three cases. None set plays without a new painting or fitting; some but not all
  // set creates a painting first; all set keeps the current painting. Both nonzero cases turn on
  // SetFitToPainting below.
  if (header.featureFlags != 0 && !IsAllFeatures(header.featureFlags)) {
    if (CreatePainting(header, customSize)) {
      // Told once; the script stays loaded but nothing plays.
      script->SetMode(kScriptIdle);
      return 0;
    }
  }
  CTN3UIManager* ui = GetUIManager();
  if (ui) ui->ShowPane(CTN3PlaybackControls::kPaneId, 0, nullptr, 0, 1, nullptr);
  if (header.featureFlags != 0) script->SetFitToPainting(1);
  // The layout is saved with the playback controls already shown, and a failed save returns before
  // playback starts.
  if (ui)
    if (const int saved = ui->SaveLayout(CTN3UIManager::kPlaybackLayoutSlot)) return saved;
  // The toggle says skip while StartPlayback is told whether to keep the pauses, hence the
  // inversion.
  script->StartPlayback(skipPauses ? 0 : 1);
  return 0;
}

int CTN3ScriptPlayer::CreatePainting(const ScriptHeaderInfo& header, int customSize) {
  CProjectInfo painting;
  painting.width = header.paintingWidth;
  painting.height = header.paintingHeight;
  if (customSize) {
    // Each text goes through SideOfText again, which also lifts a side that ProportionalSide left
    // below the smallest. A missing field keeps the recorded side.
    if (CTxEdWidget* width = FieldText(kWidthField)) painting.width = SideOfText(width->GetText());
    if (CTxEdWidget* height = FieldText(kHeightField))
      painting.height = SideOfText(height->GetText());
  }
  painting.name = header.scriptName.IsEmpty() ? AppString(kUnnamedString) : header.scriptName;
  painting.canvasInfo = nullptr;
  CTN3UIManager* ui = GetUIManager();
  CBackdrop* backdrop = ui ? ui->GetBackdrop() : nullptr;
  // Holds the backdrop's updates while the painting is replaced, so the steps in between are not
  // drawn one by one.
  SScreenUpdateHold hold(backdrop);
  if (CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight())
    spotlight->FadeOut();
  SendToBackdrop(kNoticePaintingReplaced, this, 0);
  tCProgress progress(100, tCString(), kProgressBar);
  const int result = SendToBackbone(kMessageNewPainting, this, PayloadOf(&painting));
  // Released before the result is looked at, so the hold is already over when an error message is
  // shown.
  hold.Release();
  // Both 0 and kResultHandled mean the painting was made.
  if (result && result != kResultHandled) {
    if (CAppBase* app = GetApp()) app->ShowErrorMessage(result, AppString(kPaintingFailedString));
    return result;
  }
  if (backdrop) backdrop->Present();
  return 0;
}
