/*
 * Hands the filter request to the layer's cell map and returns its result.
 */
#include "paint/Layer.h"

int CLayer::ApplyFilterBuffer(const SChannelRequest& request, int toCells) {
  return m_paintCells.ApplyFilterBuffer(request, toCells);
}
