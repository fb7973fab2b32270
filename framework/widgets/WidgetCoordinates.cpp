/*
 * Converts points and rectangles between a widget's own coordinates and those of the root or
 * window by recursing along the parent chain. Going down, the parent converts first, so steps
 * apply from the outermost widget inwards; going up, the widget's own step comes first. A widget
 * without a parent changes nothing, which ends the recursion.
 */
#include "framework/widgets/Widget.h"

void CWidget::RootToLocalPoint(tCPoint& point) {
  if (!m_parent) return;
  m_parent->RootToLocalPoint(point);
  PointFromParent(point);
}

void CWidget::RootToLocalRect(tCRect& rect) {
  if (!m_parent) return;
  m_parent->RootToLocalRect(rect);
  RectFromParent(rect);
}

void CWidget::LocalToRootPoint(tCPoint& point) {
  if (!m_parent) return;
  PointToParent(point);
  m_parent->LocalToRootPoint(point);
}

void CWidget::LocalToRootRect(tCRect& rect) {
  if (!m_parent) return;
  RectToParent(rect);
  m_parent->LocalToRootRect(rect);
}

void CWidget::WindowToLocalPoint(tCPoint& point) {
  if (!m_parent) return;
  m_parent->WindowToLocalPoint(point);
  PointFromParent(point);
}

void CWidget::WindowToLocalRect(tCRect& rect) {
  if (!m_parent) return;
  m_parent->WindowToLocalRect(rect);
  RectFromParent(rect);
}

void CWidget::LocalToWindowPoint(tCPoint& point) {
  if (!m_parent) return;
  PointToParent(point);
  m_parent->LocalToWindowPoint(point);
}

void CWidget::LocalToWindowRect(tCRect& rect) {
  if (!m_parent) return;
  RectToParent(rect);
  m_parent->LocalToWindowRect(rect);
}
