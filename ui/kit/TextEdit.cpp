#include "ui/kit/TextEdit.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/SliceScaling.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"

namespace {

// The field sits this far down in the low skin, whose frame is thinner.
constexpr float kFieldTopIn24 = 2.0f;

}  // namespace

CTN3TextEdit::CTN3TextEdit() { m_kind = kControlKindTextEdit; }

int CTN3TextEdit::SkinIdForHeight(int height) {
  switch (height) {
    case 30:
      return kSkin30;
    case 24:
      return kSkin24;
    default:
      return 0;
  }
}

int CTN3TextEdit::Build(int64_t) {
  if (CTxEdWidget* field = GetTextWidget()) {
    field->SetTextColour(kTextColour, 0);
    if (m_widget->GetHeight() == 24) field->SetY(kFieldTopIn24, 0);
  }
  if (auto* shading = new (std::nothrow) CWidgetEffectGradient()) {
    shading->GetGradient().SetPointColour(0, 0xFFFFFFFFu);
    shading->GetGradient().SetPointColour(1, 0xFF000000u);
    shading->SetOpacity(kShadingOpacity, 0);
    if (m_widget->SetContentEffect(shading, 0, 0) != kResultSuccess) delete shading;
  }
  return Restyle(0);
}

int CTN3TextEdit::Restyle(int present) {
  auto* widget = dynamic_cast<CMaskWidget*>(m_widget);
  if (!widget) return kResultResourceNotFound;
  const int skinId = SkinIdForHeight(widget->GetHeight());
  CImage8* skin = skinId ? GetImage8Resource(skinId, nullptr, nullptr) : nullptr;
  if (!skin) return kResultResourceNotFound;
  CImage8* mask = widget->GetImage();
  if (!mask || mask->IsPooled()) {
    // The skin is scaled into a mask of the widget's own, never into a
    // shared one.
    mask = new (std::nothrow) CImage8();
    if (!mask) return kResultOutOfMemory;
    if (mask->Resize(widget->GetWidth(), widget->GetHeight()) || widget->SetImage(mask, 0, 0)) {
      delete mask;
      return kResultOutOfMemory;
    }
  }
  if (widget->IsImageCompressed()) widget->DecompressImage();
  const int scaled = ScaleImage8ThreeSlice(mask, skin, 1, 0);
  widget->CompressImage();
  if (scaled) return scaled;
  FitField();
  return widget->RefreshEffects(present);
}

// The field keeps the same margin on the right as on the left, so that it
// follows a control a pane widens or narrows.
void CTN3TextEdit::FitField() {
  CTxEdWidget* field = GetTextWidget();
  if (!field) return;
  const int width = m_widget->GetWidth() - 2 * field->GetTopLeft().x;
  if (width > 0 && width != field->GetWidth()) field->SetWidth(static_cast<float>(width), 0);
}

int CTN3TextEdit::IsActive() { return m_widget ? m_widget->IsActive() : 0; }

int CTN3TextEdit::SetActive(int active, int apply, int present) {
  if (!m_widget || (active != 0) == (IsActive() != 0)) return 0;
  m_widget->SetActive(active);
  m_widget->SetOpacity(active ? 255 : kInactiveOpacity, 0);
  if (active)
    ReleaseHighlight();
  else
    SetHighlight(0, apply, 0);
  if (present) m_widget->Present();
  return 0;
}
