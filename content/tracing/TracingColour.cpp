// The colour a tool takes from the tracing image under the pen.
#include <algorithm>
#include <cmath>

#include "content/tracing/TracingManager.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

PixelARGB CTracingManager::GetTraceColour(int x, int y) const {
  if (!TracesColour()) return 0;
  const double scale = std::clamp(m_view.scale, 0.1f, 10.0f);
  const double u = (x - m_view.origin.x) / scale * 65536.0;
  const double v = (y - m_view.origin.y) / scale * 65536.0;
  if (!(std::fabs(u) < 2147483647.0 && std::fabs(v) < 2147483647.0)) return 0;
  // Reading only: the navigator locks the pixels, which the image allows
  // on a constant image as well.
  CImNav nav(const_cast<CImage*>(m_image));
  if (!nav.IsValid()) return 0;
  return nav.SampleBilinear(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
}
