/*
 * Fits a button's label and state image and picks the skin behind them. Build runs BuildLabel,
 * BuildStateImage and Restyle in that order; Restyle runs again when the button is resized or
 * SetLabelTextAndFit widens it. A skin of the exact size is used as it is, and one of another size
 * is stretched into an image of the widget's own. A missing part is left out without an error.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/imaging/SliceScaling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/PushButton.h"

namespace {

// A label fits when it leaves this many pixels of the button free.
constexpr int kLabelMargin = 6;
// Each step takes one unit off, so a label of size 15 can come down to 9 at most.
constexpr int kMostFitSteps = 6;
// No size below this is made smaller still.
constexpr float kSmallestShrunkSize = 10.0f;
// SetLabelTextAndFit leaves this much room around the label.
constexpr int kLabelRoom = 20;

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// A label's size in whichever unit it is given in, points or pixels.
float LabelSize(const CTxWidget& label) {
  // A point size above zero means the label is measured in points. SetLabelSize makes the same
  // test, so a size read here is written back in the same unit.
  const float points = label.GetPointSize();
  return points > 0.0f ? points : static_cast<float>(label.GetPixelSize());
}

void SetLabelSize(CTxWidget& label, float size) {
  if (label.GetPointSize() > 0.0f)
    label.SetPointSize(size, 1, 0);
  else
    label.SetPixelSize(static_cast<int>(std::lround(size)), 1, 0);
}

// An empty string does not count as unset, and BuildLabel would set it as the label.
bool IsUnset(const tCString& text) { return text.View().starts_with(u"%%"); }

// The label's top after fitting, by the size it reached; -1 keeps it.
int FittedLabelTop(int size) {
  // The smaller the text, the lower it starts: size 9 at 6, size 13 at 3. Sizes outside 9 to 13
  // keep their top.
  if (size == 9 || size == 10) return 6;
  if (size == 11 || size == 12) return 5;
  if (size == 13) return 3;
  return -1;
}

}  // namespace

int CTN3PushButton::SkinIdForSize(int width, int height, int altSkin) {
  // Sizes must match exactly: 100 by 30 gives 130003, 100 by 32 gives 0. A square is not upright,
  // so 30 by 30 also gives 130003. The alternative skin matters only at height 40.
  if (width < height) return width == 30 ? 130004 : 0;
  switch (height) {
    case 24:
      return 130001;
    case 30:
      return 130003;
    case 40:
      return altSkin ? 130006 : 130005;
    case 50:
      return 130007;
    case 60:
      return 130009;
    default:
      return 0;
  }
}

void CTN3PushButton::BuildLabel(int64_t buildValue) {
  auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kLabelId));
  if (!label) return;
  // The cast keeps the low 32 bits of the build value.
  const int stringId = buildValue ? static_cast<int32_t>(buildValue) : m_widget->GetId();
  const tCString text = InterfaceString(stringId);
  if (!IsUnset(text)) label->SetText(text, 1, 0);
  const tCString offset = InterfaceString(kLabelOffsetString);
  // Here a single leading percent sign already means that no offset is set.
  if (!offset.View().starts_with(u"%")) {
    if (const int n = offset.ToInt()) label->SetY(static_cast<float>(label->GetTopLeft().y + n), 0);
  }
  const int room = m_widget->GetWidth() - kLabelMargin;
  // A button 100 wide leaves room for 94. The width is read again before each step, so shrinking
  // stops as soon as the label fits or its size is below 10; size 10 itself may still drop to 9.
  if (label->GetWidth() > room) {
    for (int step = 0; step < kMostFitSteps; ++step) {
      if (label->GetWidth() <= room || LabelSize(*label) < kSmallestShrunkSize) break;
      SetLabelSize(*label, LabelSize(*label) - 1.0f);
    }
    const int top = FittedLabelTop(static_cast<int>(std::lround(LabelSize(*label))));
    // Replaces any offset applied above, but only for a label that was too wide.
    if (top >= 0) label->SetY(static_cast<float>(top), 0);
  }
  // Comes after the fitting so that it adds to either top: a label fitted at size 12 ends at 5 + 3
  // = 8.
  if (m_widget->GetHeight() == 30) label->SetY(static_cast<float>(label->GetTopLeft().y + 3), 0);
}

void CTN3PushButton::BuildStateImage(int64_t buildValue) {
  auto* image = dynamic_cast<CMaskWidget*>(m_widget->FindChildById(kStateImageId));
  if (!image) return;
  const int id = static_cast<int32_t>(buildValue);
  if (!buildValue) {
    image->SetVisible(0, 0);
    return;
  }
  // The id is tried as an image list first and as a single picture second. An empty or refused
  // list also falls through to the picture.
  if (tCImageList8* list = GetSharedImageList8(id, nullptr, nullptr)) {
    if (list->GetCount() > 0 && image->SetImageList(list) == 0) {
      list->SetCurrentIndex(0);
      const CImage8* first = list->GetEntries()[0];
      image->SetSize(static_cast<float>(first->GetWidth()), static_cast<float>(first->GetHeight()),
                     0);
      image->SelectImage(0, 0, 0);
      return;
    }
  }
  CImage8* picture = GetImage8Resource(id, nullptr, nullptr);
  if (!picture) {
    image->SetVisible(0, 0);
    return;
  }
  // Capped at the button's size: a 32 by 32 picture on a 100 by 24 button gets 32 by 24.
  image->SetSize(static_cast<float>(std::min(m_widget->GetWidth(), picture->GetWidth())),
                 static_cast<float>(std::min(m_widget->GetHeight(), picture->GetHeight())), 0);
  CImage8* mask = image->GetImage();
  // The picture is resampled into the mask the widget holds; if that fails, the image is hidden.
  if (!mask || ResampleImage(mask, picture, 1) != 0) image->SetVisible(0, 0);
}

int CTN3PushButton::Restyle(int present) {
  if (!m_autoSkin || !m_widget) return 0;
  auto* widget = dynamic_cast<CImWidget*>(m_widget);
  if (!widget) return 0;
  // Set before the skin is looked up, so it is current even when no skin fits. A square counts as
  // horizontal.
  m_horizontal = widget->GetWidth() >= widget->GetHeight() ? 1 : 0;
  const int skinId = SkinIdForSize(widget->GetWidth(), widget->GetHeight(), m_altSkin);
  CImage* skin = skinId ? GetImageResource(skinId, nullptr, nullptr) : nullptr;
  if (!skin) return 0;
  if (widget->IsImageCompressed()) widget->DecompressImage();
  if (skin->GetWidth() == widget->GetWidth() && skin->GetHeight() == widget->GetHeight()) {
    if (widget->SetImage(skin, 0, 0) != 0) return 0;
  } else {
    // The skin is scaled into an image of the widget's own, never into a
    // shared one.
    CImage* own = widget->GetImage();
    // A pooled image may be in use elsewhere, so the widget gets a new one before anything is
    // drawn into it.
    if (!own || own->IsPooled()) {
      own = new (std::nothrow) CImage();
      if (!own || own->Resize(widget->GetWidth(), widget->GetHeight()) != 0 ||
          widget->SetImage(own, 0, 0) != 0) {
        // The widget has not accepted the image on this path, so it is still ours to delete;
        // deleting null does nothing.
        delete own;
        return 0;
      }
    }
    if (ScaleImageThreeSlice(own, skin, m_horizontal, 0) != 0) return 0;
    widget->CompressImage();
  }
  // Reached only with the new image in place; the early returns above skip both the refresh and
  // the present.
  widget->RefreshEffects(present);
  if (present) widget->Present();
  return 0;
}

int CTN3PushButton::SetLabelTextAndFit(const tCString& text, int present) {
  if (!m_widget) return 0;
  auto* label = dynamic_cast<CTxWidget*>(m_widget->FindChildById(kLabelId));
  if (!label) return 0;
  // The text goes in first because the width below is measured from it.
  if (const int result = label->SetText(text, 1, 0)) return result;
  // A label 95 wide needs 115 and widens a button of 100; a label of 60 needs 80 and leaves it at
  // 100.
  const int width = std::max(m_widget->GetWidth(), label->GetWidth() + kLabelRoom);
  if (width != m_widget->GetWidth()) {
    m_widget->SetWidth(static_cast<float>(width), 0);
    Restyle(0);
  }
  if (present) m_widget->Present();
  return 0;
}
