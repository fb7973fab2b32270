/*
 * Counts running strokes and keeps the quit messages that arrive meanwhile, which the last hold to
 * end posts again in their order.
 */
#include "framework/app/StrokeQuitHold.h"

#include <vector>

#include "platform/MessageQueue.h"

namespace {

// Only the UI thread runs strokes and window procedures.
int g_strokes = 0;
std::vector<platform::Message> g_held;

}  // namespace

CStrokeQuitHold::CStrokeQuitHold() { ++g_strokes; }

CStrokeQuitHold::~CStrokeQuitHold() {
  if (--g_strokes > 0) return;
  // Swapped out first, so g_held is empty again before anything is posted.
  std::vector<platform::Message> held;
  held.swap(g_held);
  for (const platform::Message& message : held)
    platform::PostMessage(message.window, message.message, message.wParam, message.lParam);
}

bool CStrokeQuitHold::EndAsked() const { return !g_held.empty(); }

bool HoldForRunningStroke(const platform::Message& message) {
  if (g_strokes == 0) return false;
  g_held.push_back(message);
  return true;
}
