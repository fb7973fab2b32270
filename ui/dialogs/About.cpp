/*
 * Runs the modal about box, with its version line, credits that can be dragged and a picture that
 * a click fades to another one drawn at random. Build finds the widgets by id, binds controls to
 * them and fills in the texts; a widget that is not found is skipped, so the later methods test
 * the credits, picture and timer pointers before use. Refresh puts the box back to its starting
 * state and places it, and OnOpened then starts the timers. Control messages arrive through
 * OnUIMessage and keys through OnKey, and the close button, Enter and Escape end in the same Close
 * call.
 */
#include "ui/dialogs/About.h"

#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/Timer.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageList.h"
#include "framework/text/TextRenderer.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Clock.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kOpeningSound = 2;
// A fixed line may come this close to its parent's edges.
constexpr int kLineMargin = 6;
constexpr int kMaxShrinkSteps = 6;
constexpr int kSmallestShrunkSize = 10;

tCString AppText(int id, int part = 0) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  return text;
}

// An empty string does not count as unset, so callers to whom that matters test for it as well.
bool IsUnset(const tCString& text) { return text.View().starts_with(u"%%"); }

// How far a shrunk line moves down, by its new size, to keep its base line.
int DropForSize(int size) {
  // The cases end at 9 because FitFixedLines takes its last step at size 10; larger sizes stay
  // where they are.
  switch (size) {
    case 9:
    case 10:
      return 2;
    case 11:
    case 12:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

CTN3About::CTN3About() : CTN3Pane(kPaneId) {
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

// Lets go of the controls before the base destructor runs, since a virtual call made from there no
// longer reaches the DestroyWidgets of this class.
CTN3About::~CTN3About() { m_controls.Clear(); }

int CTN3About::DestroyWidgets() {
  // The controls are bound to the widgets and the two pointers refer to them, so all are dropped
  // before the base call takes the widgets down.
  m_controls.Clear();
  m_credits = nullptr;
  m_picture = nullptr;
  return CTN3Pane::DestroyWidgets();
}

int CTN3About::Build(int64_t, int64_t) {
  // The handlers get the object as a plain integer and cast it back, as OnKey does.
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_frame->SetKeyDownHandler(OnKey, self);
  // The frame's own tick runs its fades.
  m_content->SetTickHandler(OnContentTick, self);
  if (CWidget* close = m_content->FindChildById(kCloseButton))
    m_controls.Bind<CTN3PushButton>(close, this, kCloseLabel, -1);
  if (CWidget* web = m_content->FindChildById(kWebButton))
    m_controls.Bind<CTN3PushButton>(web, this, kWebButton, -1);
  ShowVersion();
  FitFixedLines();
  BuildCredits();
  m_picture = dynamic_cast<CImWidget*>(m_content->FindChildById(kPicture));
  if (m_picture) {
    // Binding the picture as a button is what makes a click on it reach OnButton under the id
    // kPicture.
    m_controls.Bind<CTN2Button>(m_picture, this, 0, -1);
    m_pictureTimer = std::make_unique<CTimer>();
    m_random = tCRandom(static_cast<uint32_t>(platform::CalendarSeconds()),
                        platform::MonotonicMilliseconds());
    m_hasRandom = true;
  }
  // Comes after the bindings so that the tint reaches every control bound above; nothing is
  // redrawn yet.
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// String 100 holds the generation and the full version; the box shows the
// full version after its own word for it.
void CTN3About::ShowVersion() {
  auto* version = dynamic_cast<CTxWidget*>(m_content->FindChildById(kVersionText));
  if (!version) return;
  const tCString generation = AppText(kVersionString, 0);
  const tCString full = AppText(kVersionString, 1);
  // The generation is only checked, not shown. If either part is unset or the full version is
  // empty, an error is reported and the widget keeps the text it had.
  if (IsUnset(generation) || IsUnset(full) || full.IsEmpty()) {
    ReportError(kResultCreateFailed, AppText(kNoVersionString));
    return;
  }
  tCString text = AppText(kVersionText);
  // A label "Version" and a full version "1.2" give "Version 1.2"; with an empty or unset label
  // the line is just "1.2".
  if (!text.IsEmpty() && !IsUnset(text)) text.Append(u" ");
  else text = tCString();
  text.Append(full);
  version->SetText(text, 1, 0);
}

// A line wider than its parent shrinks a little (its width follows its
// text) and moves down to keep its base line.
void CTN3About::FitFixedLines() {
  for (int id = kFirstFixedLine; id <= kLastFixedLine; ++id) {
    auto* line = dynamic_cast<CTxWidget*>(m_content->FindChildById(id));
    if (!line || !line->GetParent()) continue;
    const int room = line->GetParent()->GetWidth() - kLineMargin;
    // Measured afresh at each call, because every step below changes the text size.
    const auto width = [&] { return line->GetRenderer().GetTextWidth(line->GetText()); };
    if (width() <= room) continue;
    // The size is tested before each step, so a line at 12 can go down to 9 in three steps, while
    // one at 16 stops at 10 after six, even if it is still too wide.
    for (int step = 0;
         step < kMaxShrinkSteps && width() > room && line->GetPixelSize() >= kSmallestShrunkSize;
         ++step)
      line->SetPixelSize(line->GetPixelSize() - 1, 1, 0);
    // Read after the shrinking, so the drop is added to the line's present top; a line that ended
    // at size 10 moves down 2 pixels.
    const tCRect& frame = line->GetFrame();
    line->SetPosition(static_cast<float>(frame.left),
                      static_cast<float>(frame.top + DropForSize(line->GetPixelSize())), 0);
  }
}

// The credit strings in id order; unset ones and those marked "##" are
// left out, and "_" stands for a line break.
void CTN3About::BuildCredits() {
  auto* credits = dynamic_cast<CTxWidget*>(m_content->FindChildById(kCredits));
  if (!credits) return;
  tCString text;
  for (int id = kFirstCreditString; id <= kLastCreditString; ++id) {
    tCString entry = AppText(id);
    if (IsUnset(entry) || entry.View().starts_with(u"##")) continue;
    std::u16string breaks(entry.View());
    for (char16_t& c : breaks)
      if (c == u'_') c = u'\r';
    // Entries are joined with nothing between them, so only their own "_" starts a new line:
    // "Design_" and "Code" give two lines, "Design" and "Code" a single one.
    text.Append(tCString(breaks.c_str()));
  }
  // The height is measured for the whole text wrapped at the widget's present width, so the widget
  // grows to hold all the credits.
  const int height = credits->GetRenderer().GetTextHeight(text, credits->GetWidth());
  credits->SetHeight(static_cast<float>(height), 0);
  credits->SetText(text, 0, 0);
  m_credits = credits;
  m_creditsTimer = std::make_unique<CTimer>();
  m_controls.Bind<CTN2Button>(credits, this, 0, -1);
}

int CTN3About::Refresh(int, int, int64_t, int64_t) {
  m_controls.ResetHighlights();
  m_scrollState = kResting;
  // Only the top goes back to 0; the left edge keeps its place.
  if (m_credits) m_credits->SetPosition(static_cast<float>(m_credits->GetFrame().left), 0.0f, 0);
  // Drops a fade left over from an earlier showing; the fraction below goes back to 0 with it.
  m_fading = 0;
  if (m_picture && m_hasRandom) {
    m_currentPicture = DrawPicture();
    m_picture->SelectImage(m_currentPicture, 0, 1);
    m_fraction = 0.0f;
  }
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CTN3About::OnOpened() {
  // Started here and not in Build, so that time is counted from the opening of the box.
  if (m_creditsTimer) m_creditsTimer->Start();
  if (m_pictureTimer) m_pictureTimer->Start();
  TickDemand().RequestTick();
  return 0;
}

void CTN3About::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

int CTN3About::PictureCount() const {
  const tCImageList* list = m_picture ? m_picture->GetImageList() : nullptr;
  return list ? list->GetCount() : 0;
}

int CTN3About::DrawPicture() {
  const int count = PictureCount();
  if (count <= 0) return -1;
  // For random values from 0 to 1 the index stays within 0 to count - 1. With 5 pictures, 0.3
  // gives 1.2 and so picture 1, and 0.9 gives 3.6 and so picture 4. The picture already shown can
  // be drawn again.
  return static_cast<int>(std::lround(m_random.NextFloat() * static_cast<float>(count - 1)));
}

int CTN3About::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  // The credits react to the press itself, since a drag has to begin while the button is down; the
  // other controls wait for the finished click.
  if (code == CTN2Control::kMessageLeftPressed && control->GetControlId() == kCredits)
    return DragCredits();
  if (code == kMessageControlClick) return OnButton(control->GetControlId());
  return 0;
}

int CTN3About::OnButton(int id) {
  switch (id) {
    case kPicture:
      // A click during a fade is ignored, so the running fade keeps its target and its timer.
      if (!m_fading && m_pictureTimer && m_picture && m_hasRandom) {
        m_fading = 1;
        m_targetPicture = DrawPicture();
        m_fraction = 0.0f;
        m_pictureTimer->Start();
      }
      return 0;
    case kCloseButton:
      return Close(1, 1, 0, 0);
    case kWebButton:
      // Only web addresses are opened; an unset one does nothing.
      if (CTN3UIManager* manager = GetUIManager(); manager && !IsUnset(AppText(kWebAddressString)))
        manager->OpenWebPage(kWebAddressString, kWebFailedString);
      return 0;
    default:
      return 0;
  }
}

// Keys other than Enter and Escape return 0 with handled untouched, which leaves them unclaimed.
// The data must be the object pointer that Build registered.
int CTN3About::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  if (key != kEnterKey && key != kEscapeKey) return 0;
  if (handled) *handled = widget;
  return reinterpret_cast<CTN3About*>(data)->Close(1, 1, 0, 0);
}
