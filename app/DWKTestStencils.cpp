#include "app/DWKTestStencils.h"

#include <cstdlib>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"

namespace {

constexpr int kDiscSide = 160;

// A disc with a soft rim.
CImage8* DiscMask() {
  auto* mask = new CImage8(kDiscSide, kDiscSide);
  CImNav8 nav(mask);
  if (!nav.IsValid()) {
    delete mask;
    return nullptr;
  }
  const int centre = kDiscSide / 2;
  for (int y = 0; y < kDiscSide; ++y)
    for (int x = 0; x < kDiscSide; ++x) {
      const int d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
      nav.GetRow(y)[x] = d2 < 70 * 70 ? 255 : d2 < 75 * 75 ? 128 : 0;
    }
  return mask;
}

// The stencil's shadow: sharp at rest, wider when lifted.
void AddShadow(CFrisketWidget* stencil) {
  auto* shadow = new CWidgetEffectFrisketShadow;
  shadow->SetBlurRadius(1.5f, 0);
  shadow->SetOffset({1, 1}, 0);
  shadow->SetLiftedBlurRadius(4.0f, 0);
  shadow->SetLiftedOffset({3, 3}, 0);
  shadow->SetOpacity(148, 0);
  stencil->SetUnderEffect(shadow, 0, 0);
}

}  // namespace

bool CDWKTestStencils::IsRequested() {
  const char* value = std::getenv("TINTORA_TEST_STENCILS");
  return value && *value && *value != '0';
}

CLayerCanvas* CDWKTestStencils::GetStencilCanvas() { return m_canvas; }

int CDWKTestStencils::Place(CWidget* backdrop, CCanvas* canvas) {
  if (!backdrop || !canvas) return kResultBadParameter;
  m_canvas = canvas;
  CImage8* mask = DiscMask();
  if (!mask) return kResultOutOfMemory;
  m_stencil = new CFrisketWidget;
  m_ruler = new CFrisketWidget;
  backdrop->AddChild(m_stencil, 0);
  backdrop->AddChild(m_ruler, 0);
  m_stencil->SetHost(this);
  m_ruler->SetHost(this);
  if (const int result = m_stencil->SetMaskImage(mask)) return result;
  m_stencil->SetCanvasPosition({-120.0f, -60.0f}, 0);
  m_ruler->SetShape(CFrisketWidget::kShapeRuler);
  m_ruler->SetMode(CFrisketWidget::kModeRuler, 0);
  m_ruler->SetCanvasPosition({40.0f, 90.0f}, 0);
  m_ruler->SetRotation(0.95f, 0, 0);
  for (CFrisketWidget* stencil : {m_stencil, m_ruler}) {
    AddShadow(stencil);
    stencil->SetShown(1, 0, 0);
    stencil->Update(1);
  }
  return 0;
}

void CDWKTestStencils::Remove() {
  for (CFrisketWidget* stencil : {m_stencil, m_ruler})
    if (stencil) stencil->RemoveFromParent(0);
  m_stencil = m_ruler = nullptr;
}

void CDWKTestStencils::ForgetStencil(CFrisketWidget* stencil) {
  if (stencil == m_stencil) m_stencil = nullptr;
  if (stencil == m_ruler) m_ruler = nullptr;
}
