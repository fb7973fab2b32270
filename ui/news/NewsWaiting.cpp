// The news pane's waiting view, its running light and the tint.
#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/Timer.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/news/News.h"

namespace {

// The waiting text has up to this many "|"-separated lines.
constexpr int kWaitingLines = 6;
constexpr uint32_t kUntinted = 0xFFFFFFFFu;

int BottomEdge(const CWidget* widget) { return widget->GetFrame().bottom; }

// Joins the fields with line breaks up to the first marked "%%": "A", "B", "%%" gives two lines.
tCString WaitingText() {
  tCString text;
  CAppBase* app = GetApp();
  if (!app) return text;
  app->GetString(text, CTN3News::kWaitingTextId, 0);
  for (int part = 1; part < kWaitingLines; ++part) {
    tCString line;
    app->GetString(line, CTN3News::kWaitingTextId, part);
    if (line.View().starts_with(u"%%")) break;
    text += u"\n" + line;
  }
  return text;
}

}  // namespace

int CTN3News::BuildWaitingView() {
  CWidget* waitingView = m_body->FindChildById(kWaitingViewId);
  auto* text = dynamic_cast<CTxWidget*>(waitingView->FindChildById(kWaitingTextId));
  if (text) {
    text->SetJustification(2, 0, 0);
    text->SetText(WaitingText(), 0, 0);
  }
  CWidget* lights = m_body->FindChildById(kAnimationId);
  if (lights) {
    if (auto* timer = new (std::nothrow) CTimer()) {
      // OnWaitTick looks for its timer in this slot and does not move the light without one.
      lights->SetUserObject(0, timer);
      timer->Start();
    }
    // The light's state lives in the widget: value 0 is the lit child, value 1 its colour from
    // OnTintChanged, and value 2 the direction, 0 for rising and 1 for falling.
    lights->SetUserValue(0, 0);
    lights->SetUserValue(2, 0);
    lights->SetTickHandler(OnWaitTick, reinterpret_cast<intptr_t>(this));
    lights->EnableEvents(lights->GetEventMask(), 1);
  }
  CWidget* cancel = m_body->FindChildById(kCancelButtonId);
  if (cancel) m_controls.Bind<CTN3PushButton>(cancel, this, kCancelLabelString, kCancelButtonId);
  // Stacks the parts by their measured edges: a text ending at 45 puts the lights at 55; lights
  // ending at 70 put the button at 90.
  if (text && lights && cancel) {
    text->SetY(5.0f, 0);
    lights->SetY(static_cast<float>(BottomEdge(text) + 10), 0);
    cancel->SetY(static_cast<float>(BottomEdge(lights) + 20), 0);
    if (CWidget* background = waitingView->FindChildById(kWaitingBackgroundId))
      background->SetHeight(static_cast<float>(BottomEdge(cancel) + 5), 0);
  }
  return 0;
}

int CTN3News::OnWaitTick(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN3News*>(data);
  // Leaving before the tick request means a reply or a hidden view stops asking for more ticks.
  if (!widget || !pane || pane->m_state != kWaiting || !widget->IsVisible()) return 0;
  if (CWidget* parent = widget->GetParent(); parent && !parent->IsVisible()) return 0;
  // The light runs on while the pane waits, with or without other work.
  TickDemand().RequestTick();
  auto* timer = dynamic_cast<CTimer*>(widget->GetUserObject(0));
  // Too early a tick changes nothing, so the light moves at most once per kWaitStepMilliseconds.
  if (!timer || timer->GetElapsedMilliseconds() < kWaitStepMilliseconds) return 0;
  const int lit = widget->GetUserValue(0);
  const int count = widget->GetChildCount();
  for (int i = 0; i < count; ++i) {
    auto* light = dynamic_cast<CCoWidget*>(widget->GetChildAt(i));
    if (light) light->SetColour(i == lit ? static_cast<uint32_t>(widget->GetUserValue(1)) : kUntinted, 0);
  }
  widget->Present();
  int next = lit;
  // The direction turns at the ends: with four children the lit one runs 0, 1, 2, 3, 2, 1, 0.
  if (lit == 0) {
    widget->SetUserValue(2, 0);
    next = 1;
  } else if (lit == count - 1) {
    widget->SetUserValue(2, 1);
    next = lit - 1;
  } else {
    next = widget->GetUserValue(2) == 0 ? lit + 1 : lit - 1;
  }
  widget->SetUserValue(0, next);
  timer->Start();
  return 0;
}

int CTN3News::OnTintChanged(uint32_t colour) {
  float hue = 0.0f;
  float lightness = 0.0f;
  float saturation = 0.0f;
  RgbToHsl(static_cast<float>(colour >> 16 & 0xFF) / 255.0f,
           static_cast<float>(colour >> 8 & 0xFF) / 255.0f,
           static_cast<float>(colour & 0xFF) / 255.0f, &hue, &lightness, &saturation);
  // A grey such as 0xFF808080 has saturation 0 and gives kPaleLight; a pure red keeps its own
  // colour. The scroll bar takes the tint unchanged either way.
  const uint32_t light = lightness > 0.9f || saturation < 0.2f ? kPaleLight : colour;
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  if (CWidget* lights = m_body ? m_body->FindChildById(kAnimationId) : nullptr)
    lights->SetUserValue(1, static_cast<int32_t>(light));
  return 0;
}
