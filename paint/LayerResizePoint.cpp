/*
 * Base layers resize by width and height alone; paint layers resize their cells by the whole
 * request, then mark everything dirty.
 */
#include "paint/Layer.h"
#include "paint/ResizeRequest.h"

int CLayerBase::ResizePoint(const SResizeRequest& request) {
  return Resize(request.width, request.height);
}

int CLayer::ResizePoint(const SResizeRequest& request) {
  if (const int result = m_paintCells.ResizeContent(request)) return result;
  m_dirtyRect = m_paintCells.GetBounds();
  return 0;
}

tCRect CLayer::GetContentBounds(CImage16* mask) { return m_paintCells.GetContentBounds(mask); }
