/*
 * Feeds the contacts of touch messages to the manipulation processor and tells the mouse handling
 * whether a gesture is under way. That answer comes from the sink's begin mark or from the stylus
 * input, and EndTouchGestures ends both.
 */
#include <vector>

#include "framework/app/ManipulationEventSink.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/RealTimeStylusInput.h"
#include "framework/app/SyncEventHandlerRTS.h"
#include "framework/app/WinWindow.h"
#include "platform/TouchInput.h"
#include "platform/Window.h"

// The contacts of the message go to the tool window's manipulation
// processor, which answers through the sink.
intptr_t CWinWindow::OnTouchMessage(platform::WindowHandle window, uintptr_t wParam,
                                    intptr_t lParam) {
  const uintptr_t handle = static_cast<uintptr_t>(lParam);
  if (GetPenInputSettings().touchInput && m_manipulationSink && m_manipulationProcessor) {
    // The low word of wParam holds the number of contacts.
    const int count = static_cast<int>(wParam & 0xFFFF);
    std::vector<platform::TouchRecord> records(static_cast<size_t>(count));
    if (count > 0 && platform::GetTouchInputInfo(handle, count, records.data())) {
      // The contacts that stay down once this message is done.
      int staying = 0;
      for (const platform::TouchRecord& record : records)
        if (!(record.flags & platform::kTouchUp)) ++staying;
      // Set before any contact is processed, so that the sink already has the new number when the
      // processor calls it. Three records with one lifted give 2.
      m_manipulationSink->SetTouchCount(staying);
      for (const platform::TouchRecord& record : records) {
        const float x = static_cast<float>(record.x);
        const float y = static_cast<float>(record.y);
        // Each record is passed on once at most, and down wins over up and move.
        if (record.flags & platform::kTouchDown)
          m_manipulationProcessor->ProcessDown(record.id, x, y);
        else if (record.flags & platform::kTouchUp)
          m_manipulationProcessor->ProcessUp(record.id, x, y);
        else if (record.flags & platform::kTouchMove)
          m_manipulationProcessor->ProcessMove(record.id, x, y);
      }
    }
  }
  // Reached on every path, also when touch input is off or the records could not be read.
  platform::CloseTouchInputHandle(handle);
  return platform::DefWindowProc(window, platform::kMessageTouch, wParam, lParam);
}

bool CWinWindow::IsTouchGestureUnderWay() const {
  // With touch input off, a mark left in the sink cannot block the mouse.
  if (!GetPenInputSettings().touchInput) return false;
  if (m_manipulationSink && m_manipulationSink->IsBeginSent()) return true;
  return m_stylusInput && m_stylusInput->IsGestureActive();
}

void CWinWindow::EndTouchGestures() {
  if (m_stylusInput && m_stylusInput->GetPlugin()) m_stylusInput->GetPlugin()->EndGesture();
  if (m_manipulationSink) m_manipulationSink->ClearBeginSent();
}
