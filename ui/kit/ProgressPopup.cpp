/*
 * Follows progress notifications with a percentage text and a bar whose fill grows by width. A
 * begin report in bar mode opens the pane with its title, which Refresh measures to size and
 * centre the popup before setting the progress to zero. Later reports reach SetProgress while the
 * pane is shown. Build has to succeed first, because Refresh relies on the percentage text it
 * finds.
 */
#include "ui/kit/ProgressPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/app/AppBase.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/QueuedClicks.h"
#include "ui/manager/UIManager.h"

namespace {

// Has as many digits as the largest real value, 100, so the width measured with it does not have
// to change as the number grows.
constexpr tChar kWidestPercent[] = u"999%";

// An empty string, or one starting with two percent signs, gives way to a plain "%"; so does the
// empty string left when there is no application.
tCString PercentSign() {
  tCString sign;
  if (CAppBase* app = GetApp()) app->GetString(sign, CTN2Progress::kPercentString);
  if (sign.IsEmpty() || sign.View().starts_with(u"%%")) sign = u"%";
  return sign;
}

// Scales each channel to 0..1 and ignores the top byte. RgbToHsl returns lightness before
// saturation, so the order of the pointers matters.
float Saturation(uint32_t colour) {
  float hue = 0.0f, saturation = 0.0f, lightness = 0.0f;
  RgbToHsl(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
           (colour & 0xFF) / 255.0f, &hue, &lightness, &saturation);
  return saturation;
}

}  // namespace

int SwallowKey(intptr_t, CWidget* widget, CWidget** handled, int) {
  if (handled) *handled = widget;
  return 0;
}

CTN2Progress::CTN2Progress() : CTN3Pane(kPaneId) {
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
}

// Leaves the listeners only if Build joined them; otherwise the application could go on notifying
// a deleted pane.
CTN2Progress::~CTN2Progress() {
  if (m_listening) {
    if (CAppBase* app = GetApp()) app->RemoveListener(this);
  }
}

int CTN2Progress::Build(int64_t, int64_t) {
  m_frame->SetKeyDownHandler(SwallowKey, 0);
  // The flag keeps a repeated Build from joining twice, and is set only when AddListener answers
  // 0.
  if (!m_listening) {
    if (CAppBase* app = GetApp()) m_listening = app->AddListener(this) == 0;
  }
  m_percentText = dynamic_cast<CTxWidget*>(m_content->FindChildById(kPercentTextId));
  m_bar = m_content->FindChildById(kBarId);
  m_fill = m_bar ? dynamic_cast<CCoWidget*>(m_bar->FindChildById(kFillId)) : nullptr;
  // A missing bar leaves the fill null, so this test covers the bar too.
  if (!m_percentText || !m_fill) return kResultResourceNotFound;
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN2Progress::OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value) {
  const auto* report = dynamic_cast<const tCProgress*>(sender);
  switch (code) {
    case kNotifyProgressBegin:
      if (report && report->GetMode() == kProgressBar) {
        tCString title = report->GetTitle();
        // The payload is the address of a local string, good only until this block ends.
        Open(0, 1, PayloadOf(&title), 0, nullptr);
      }
      break;
    case kNotifyProgressEnd:
      // After the fall-through, the final value is drawn only if the pane still counts as shown.
      if (IsShown()) Close(0, 1, 0, 0);
      [[fallthrough]];
    case kNotifyProgressUpdate:
      // The value is read as unsigned and divided in double precision: half of the full scale
      // gives 0.5.
      if (IsShown())
        SetProgress(static_cast<float>(static_cast<double>(static_cast<uint64_t>(value)) /
                                       static_cast<double>(kProgressFullScale)),
                    1);
      break;
    default:
      break;
  }
  return 0;
}

// A report without a title shows none: the popup's width is its least.
int CTN2Progress::Refresh(int, int, int64_t first, int64_t) {
  // No clamped fraction equals -1, so the SetProgress(0) at the end is not skipped as unchanged
  // and replaces the measuring text.
  m_shownFraction = -1.0f;
  const tCString* title = PointerOf<const tCString>(first);
  SetTitle(title ? *title : tCString(), 0);
  int titleWidth = 0;
  if (auto* titleText = dynamic_cast<CTxWidget*>(m_frame->FindChildById(kTitleTextId)))
    titleWidth = titleText->GetRenderer().GetTextWidth(titleText->GetText());
  m_percentText->SetText(tCString(kWidestPercent), 1, 0);
  // A title of 150 and a percentage of 40 give 150 + 40 + 40 = 230, and a bar of 230 - 30 = 200. A
  // title of 100 gives 180, raised to 220.
  const int wanted = std::max(kMinWidth, titleWidth + m_percentText->GetWidth() + kWidthMargin);
  if (m_content->GetWidth() != wanted) SetWidth(wanted, 0);
  if (m_bar) m_bar->SetWidth(static_cast<float>(wanted - 2 * kBarMargin), 0);
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  // Placed after the width is set, so that the centring uses the final size.
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  SetProgress(0.0f, 0);
  return 0;
}

int CTN2Progress::SetProgress(float fraction, int redraw) {
  // Written as a negated comparison so that NaN becomes 0 as well.
  if (!(fraction > 0.0f)) fraction = 0.0f;
  fraction = std::min(fraction, 1.0f);
  if (fraction == m_shownFraction) return 0;
  m_shownFraction = fraction;
  char number[16];
  // A fraction of 0.256 shows as 26, and fills 51 pixels of a bar 200 wide.
  std::snprintf(number, sizeof number, "%d", static_cast<int>(std::lround(fraction * 100.0f)));
  tCString text;
  text.AssignNarrow(number);
  text.Append(PercentSign());
  if (m_percentText) m_percentText->SetText(text, 1, 0);
  if (m_fill && m_bar)
    m_fill->SetWidth(static_cast<float>(std::lround(m_bar->GetWidth() * fraction)), 0);
  if (redraw && m_content) m_content->Present();
  DropQueuedClicks();
  return 0;
}

void CTN2Progress::ApplyTint(uint32_t colour, int redraw) {
  // A pure grey tint has saturation 0 and so falls under the 0.2 limit.
  if (Saturation(colour) < kGreySaturation) colour = kGrey;
  if (m_fill) m_fill->SetColour(colour, redraw);
}
