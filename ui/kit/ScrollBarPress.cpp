/*
 * Turns presses on the track, thumb and arrows into scrolling, in two ways that share gPress. A
 * plain press blocks in a modal pointer loop whose step function scrolls until the loop ends. A
 * phased press comes as separate messages for press, held and release, so the code pushes and
 * removes the modal widget itself. Either way the press fills gPress and the later steps read it,
 * so a step without its press would work on the values of an earlier one.
 */
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/Clock.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/ScrollBar.h"

namespace {

constexpr uint32_t kFirstRepeatMilliseconds = 250;
constexpr uint32_t kRepeatShrinkMilliseconds = 50;
constexpr uint32_t kFastestRepeatMilliseconds = 50;
constexpr int kFastestArrowStep = 10;
// A step function's answer that ends the loop as a release would.
constexpr int kStopLoop = -1;

// Only one press is followed at a time, by whichever bar was pressed.
struct SPressState {
  uint32_t timerStart = 0;
  uint32_t interval = kFirstRepeatMilliseconds;
  int towardsStart = 0;
  // Set by a track page or an arrow step; it decides whether the press is reported as handled.
  bool paged = false;
  // In track coordinates for a press on the track, but relative to the thumb during a thumb drag.
  tCPoint pressPoint;
  tCPoint lastPoint;
  int thumbRange = 0;
  int arrowStep = 1;
} gPress;

CTN3ScrollBar* BarOf(intptr_t data) { return reinterpret_cast<CTN3ScrollBar*>(data); }

int ButtonIdOf(tCCmdTarget* sender) {
  const auto* button = dynamic_cast<CTN2Control*>(sender);
  // 0 matches none of the bar's ids, so a sender that is not a control is ignored by the handlers.
  return button ? button->GetControlId() : 0;
}

tCPoint CursorIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

bool WithinThumb(const CCoWidget* thumb, tCPoint trackPoint) {
  const tCRect& frame = thumb->GetFrame();
  return frame.top <= trackPoint.y && trackPoint.y <= frame.bottom;
}

void StartRepeat() {
  gPress.timerStart = platform::MonotonicMilliseconds();
  gPress.interval = kFirstRepeatMilliseconds;
  gPress.paged = false;
}

}  // namespace

int CTN3ScrollBar::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageLeftPressed:
      return HandlePress(ButtonIdOf(sender), *PointerOf<tCPoint>(payload));
    case kMessageLeftClicked:
      return HandleClick(ButtonIdOf(sender), *PointerOf<tCPoint>(payload));
    case kMessagePhasedPress: {
      const int32_t* values = PointerOf<const int32_t>(payload);
      return HandlePhasedPress(ButtonIdOf(sender), tCPoint(values[0], values[1]), values[2]);
    }
    default:
      return 0;
  }
}

int CTN3ScrollBar::HandlePress(int buttonId, tCPoint point) {
  if (buttonId == kTrackId) return PressTrack(point);
  if (buttonId == kThumbId) return DragThumb(point);
  if (buttonId == kUpperArrowId || buttonId == kLowerArrowId) return PressArrow(buttonId);
  return 0;
}

int CTN3ScrollBar::HandleClick(int buttonId, tCPoint point) {
  if (buttonId == kTrackId && m_thumb) {
    // Above the thumb pages towards the start, below it away from it; a click on the thumb itself
    // scrolls nothing.
    if (point.y < m_thumb->GetFrame().top)
      PageBy(1, 1);
    else if (point.y >= m_thumb->GetFrame().bottom)
      PageBy(0, 1);
  } else if (buttonId == kUpperArrowId) {
    PageBy(1, 1);
  } else if (buttonId == kLowerArrowId) {
    PageBy(0, 1);
  }
  return 0;
}

bool CTN3ScrollBar::PageTrackStep(tCPoint point) {
  // Paging pauses while the thumb lies under the point, so it does not run on past the place being
  // pointed at.
  if (WithinThumb(m_thumb, point)) return false;
  const uint32_t now = platform::MonotonicMilliseconds();
  // Unsigned subtraction gives the right elapsed time even when the millisecond counter wraps
  // round.
  if (now - gPress.timerStart < gPress.interval) return false;
  PageBy(gPress.towardsStart, 1);
  // The waits shrink from 250 through 200, 150 and 100 to 50 ms and then stay there.
  if (gPress.interval > kFastestRepeatMilliseconds) gPress.interval -= kRepeatShrinkMilliseconds;
  gPress.timerStart = now;
  gPress.paged = true;
  return true;
}

int CTN3ScrollBar::TrackStep(intptr_t data, CWidget*) {
  CTN3ScrollBar& bar = *BarOf(data);
  // Tests the place first pressed, not where the pointer is now: once the thumb has arrived there,
  // the loop has nothing left to do.
  if (WithinThumb(bar.m_thumb, gPress.pressPoint)) return kStopLoop;
  bar.PageTrackStep(gPress.pressPoint);
  return 0;
}

int CTN3ScrollBar::PressTrack(tCPoint point) {
  if (!m_content || !m_view || !m_thumb) return 0;
  // The direction is settled once at the press, so the paging cannot turn back if the thumb jumps
  // past the point.
  gPress.towardsStart = point.y < m_thumb->GetFrame().top ? 1 : 0;
  gPress.pressPoint = point;
  // The first page waits 250 ms from here. A shorter press leaves the paged flag clear and returns
  // 0, and HandleClick has its own single page for a click.
  StartRepeat();
  CModalPointerLoop::Run(m_track, CModalPointerLoop::kLeftButton, TrackStep,
                         reinterpret_cast<intptr_t>(this));
  return gPress.paged ? kResultHandled : 0;
}

void CTN3ScrollBar::DragThumbTo(tCPoint trackPoint) {
  // Only the height matters: a sideways move changes nothing and is not reported.
  if (trackPoint.y == gPress.lastPoint.y) return;
  gPress.lastPoint = trackPoint;
  // A track no taller than the thumb leaves it nowhere to go.
  if (gPress.thumbRange <= 0) return;
  // Subtracting the grip keeps the same spot of the thumb under the pointer: grabbed 10 below its
  // top, with the pointer at 130 in the track, the thumb goes to 120.
  const int top = std::clamp(trackPoint.y - gPress.pressPoint.y, 0, gPress.thumbRange);
  if (top == m_thumb->GetTopLeft().y) return;
  m_thumb->SetY(static_cast<float>(top), 0);
  // The content follows the thumb here. Going through ScrollBy would place the thumb again from
  // the rounded content position and could shift it under the pointer.
  const int position = ContentPositionForThumb(top, gPress.thumbRange);
  m_content->SetY(static_cast<float>(position), 1);
  SendToOwner(kMessageScrolled, position);
}

int CTN3ScrollBar::ThumbStep(intptr_t data, CWidget*) {
  CTN3ScrollBar& bar = *BarOf(data);
  bar.DragThumbTo(CursorIn(bar.m_track));
  return 0;
}

int CTN3ScrollBar::DragThumb(tCPoint point) {
  if (!m_content || !m_view || !m_track) return 0;
  // Fixed for the whole drag, so it holds only while track and thumb keep their heights.
  gPress.thumbRange = m_track->GetHeight() - m_thumb->GetHeight();
  gPress.pressPoint = point;
  // Starting from the present cursor position means that a press without movement leaves the thumb
  // and the content alone.
  gPress.lastPoint = CursorIn(m_track);
  CModalPointerLoop::Run(m_thumb, CModalPointerLoop::kLeftButton, ThumbStep,
                         reinterpret_cast<intptr_t>(this));
  return kResultHandled;
}

int CTN3ScrollBar::ArrowStep(intptr_t data, CWidget*) {
  BarOf(data)->ScrollBy(gPress.towardsStart, gPress.arrowStep, 1);
  // Successive steps scroll 1, 2, 3 and so on up to 10 pixels and then stay at 10, so the first
  // ten cover 55. There is no timer here: the pace is that of the calls.
  gPress.arrowStep = std::min(gPress.arrowStep + 1, kFastestArrowStep);
  gPress.paged = true;
  return 0;
}

int CTN3ScrollBar::PressArrow(int buttonId) {
  if (!m_content || !m_view || !m_thumb) return 0;
  CWidget* arrow = m_widget->FindChildById(buttonId);
  if (!arrow) return 0;
  gPress.towardsStart = buttonId == kUpperArrowId ? 1 : 0;
  gPress.arrowStep = 1;
  gPress.paged = false;
  CModalPointerLoop::Run(arrow, CModalPointerLoop::kLeftButton, ArrowStep,
                         reinterpret_cast<intptr_t>(this));
  return gPress.paged ? kResultHandled : 0;
}

int CTN3ScrollBar::HandlePhasedPress(int buttonId, tCPoint point, int phase) {
  if (buttonId == kTrackId) {
    if (!m_content || !m_view || !m_thumb) return 0;
    if (phase == 0) {
      gPress.towardsStart = point.y < m_thumb->GetFrame().top ? 1 : 0;
      PushModalWidget(m_track, 1);
      StartRepeat();
    } else if (phase == 1) {
      // Unlike TrackStep, this follows the point of each held message, so paging can pause over
      // the thumb and resume when the pointer leaves it.
      PageTrackStep(point);
    } else {
      // Every phase other than 0 and 1 lands here as the release and undoes the push made at the
      // press.
      RemoveModalWidget(m_track);
      if (!gPress.paged) return 0;
    }
    return kResultHandled;
  }
  if (buttonId == kThumbId) {
    if (!m_content || !m_view || !m_track) return 0;
    tCPoint trackPoint = point;
    // The point arrives relative to the thumb, while DragThumbTo needs it in the track; the press
    // below still stores the untranslated point as the grip.
    m_thumb->PointToParent(trackPoint);
    if (phase == 0) {
      gPress.thumbRange = m_track->GetHeight() - m_thumb->GetHeight();
      gPress.pressPoint = point;
      PushModalWidget(m_thumb, 1);
      gPress.lastPoint = trackPoint;
    } else if (phase == 1) {
      DragThumbTo(trackPoint);
    } else {
      RemoveModalWidget(m_thumb);
    }
    return kResultHandled;
  }
  if (buttonId == kUpperArrowId || buttonId == kLowerArrowId) {
    if (!m_content || !m_view || !m_thumb) return 0;
    CWidget* arrow = m_widget->FindChildById(buttonId);
    if (!arrow) return 0;
    if (phase == 0) {
      gPress.towardsStart = buttonId == kUpperArrowId ? 1 : 0;
      gPress.arrowStep = 1;
      PushModalWidget(arrow, 1);
    } else if (phase == 1) {
      ArrowStep(reinterpret_cast<intptr_t>(this), arrow);
    } else {
      RemoveModalWidget(arrow);
    }
    return kResultHandled;
  }
  return 0;
}
