/*
 * Runs a wait popup from the progress reports the application sends its listeners: a begin report
 * of the busy mode opens it with the title, later updates move the highlight along the row, and
 * the end closes it. The row's index, direction and colour are kept as user values of the
 * animation widget, which Refresh, ResetAnimation, Step and Paint share, so Build has to find that
 * widget before the row can move.
 */
#include "ui/kit/BusyPopup.h"

#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/ProgressPopup.h"
#include "ui/kit/QueuedClicks.h"
#include "ui/manager/UIManager.h"

namespace {

float Hue(uint32_t colour) {
  float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
  RgbToHsl(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
           (colour & 0xFF) / 255.0f, &hue, &lightness, &saturation);
  return hue;
}

}  // namespace

CTN2Busy::CTN2Busy() : CTN3Pane(kPaneId) {
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
}

CTN2Busy::~CTN2Busy() {
  // Only a listener that really joined leaves: AddListener answers 0 on success and m_listening
  // records it, which also keeps a second Build from joining twice.
  if (m_listening) {
    if (CAppBase* app = GetApp()) app->RemoveListener(this);
  }
}

int CTN2Busy::Build(int64_t, int64_t) {
  m_frame->SetKeyDownHandler(SwallowKey, 0);
  if (!m_listening) {
    if (CAppBase* app = GetApp()) m_listening = app->AddListener(this) == 0;
  }
  m_animation = m_content->FindChildById(kAnimationId);
  m_text = m_content->FindChildById(kTextId);
  return 0;
}

int CTN2Busy::OnNotify(uint32_t code, tCCmdTarget* sender, int64_t) {
  const auto* report = dynamic_cast<const tCProgress*>(sender);
  switch (code) {
    case kNotifyProgressBegin:
      if (report && report->GetMode() == kProgressBusy) {
        // The title is a local whose address travels as the payload, so it is good only until Open
        // returns.
        tCString title = report->GetTitle();
        Open(0, 1, PayloadOf(&title), 0, nullptr);
      }
      break;
    case kNotifyProgressEnd:
      if (IsShown()) Close(0, 1, 0, 0);
      [[fallthrough]];
    case kNotifyProgressUpdate:
      Step();
      break;
    default:
      break;
  }
  return 0;
}

int CTN2Busy::Refresh(int, int, int64_t first, int64_t) {
  uint32_t highlight = 0xFFD3FF4Cu;
  if (CTN3UIManager* manager = GetUIManager()) highlight = manager->GetInterfaceTint();
  if (Hue(highlight) > kGreyHue) highlight = kGrey;
  if (m_animation) m_animation->SetUserValue(kColourValue, static_cast<int32_t>(highlight));
  ResetAnimation();
  const tCString* title = PointerOf<const tCString>(first);
  SetTitle(title ? *title : tCString(), 0);
  // Wide enough for the title or for text and animation together: a title of 180 against 120 + 60
  // + 30 gives 210. The width is settled before the placement below, so that the final size is
  // centred.
  if (m_text && m_animation) {
    int titleWidth = 0;
    if (auto* titleText = dynamic_cast<CTxWidget*>(m_frame->FindChildById(kTitleTextId)))
      titleWidth = titleText->GetRenderer().GetTextWidth(titleText->GetText());
    const int wanted =
        std::max(titleWidth, m_text->GetWidth() + m_animation->GetWidth() + kWidthMargin);
    if (m_content->GetWidth() != wanted) SetWidth(wanted, 0);
  }
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  return 0;
}

int CTN2Busy::ResetAnimation() {
  if (!m_animation) return 0;
  Paint(0);
  m_animation->SetUserValue(kIndexValue, 0);
  m_animation->SetUserValue(kDirectionValue, 0);
  return 0;
}

void CTN2Busy::Paint(int highlighted) {
  const auto colour = static_cast<uint32_t>(m_animation->GetUserValue(kColourValue));
  for (int i = 0; i < m_animation->GetChildCount(); ++i) {
    if (auto* element = dynamic_cast<CCoWidget*>(m_animation->GetChildAt(i)))
      element->SetColour(i == highlighted ? colour : kPlain, 0);
  }
}

// The highlight turns at either end of the row.
void CTN2Busy::Step() {
  // Comes before the check, so it happens on updates and ends even in a layout without the
  // animation.
  DropQueuedClicks();
  if (!m_animation) return;
  int index = m_animation->GetUserValue(kIndexValue);
  Paint(index);
  m_animation->Present();
  const int last = m_animation->GetChildCount() - 1;
  int direction = m_animation->GetUserValue(kDirectionValue);
  // The index just painted picks the direction, then moves on. Four elements light up as 0, 1, 2,
  // 3, 2, 1, 0; with a single one, last is 0 and the index is put back to 0.
  if (index <= 0) {
    direction = 0;
  } else if (index >= last) {
    direction = 1;
  }
  index += direction == 0 ? 1 : -1;
  if (last <= 0) index = 0;
  m_animation->SetUserValue(kIndexValue, index);
  m_animation->SetUserValue(kDirectionValue, direction);
}
