#include "canvas/ViewChangeGuard.h"

#include "canvas/Canvas.h"

namespace {
int g_nesting = 0;
}

CViewChangeGuard::CViewChangeGuard(CCanvas* canvas) : m_canvas(canvas) {
  if (!m_canvas) return;
  if (++g_nesting > 0) m_canvas->viewGestureBusy = 1;
}

CViewChangeGuard::~CViewChangeGuard() {
  if (!m_canvas) return;
  // A reset while guards were open leaves nothing for them to undo.
  if (g_nesting <= 0) return;
  if (g_nesting-- == 1) m_canvas->viewGestureBusy = 0;
}

int CViewChangeGuard::GetNestingCount() { return g_nesting; }

void CViewChangeGuard::ResetNesting() { g_nesting = 0; }
