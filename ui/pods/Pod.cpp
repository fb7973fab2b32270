/*
 * Builds a pod on top of the push button. Build splits the packed value, fits the label, loads the
 * icon and then calls the kind's Setup, so Setup finds label and icon in place; Restyle comes last
 * and gives the answer. Parts missing from the widget tree are skipped.
 */
#include "ui/pods/Pod.h"

#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"

namespace {

// Pod labels are sized in points.
float LabelPoints(const CTxWidget& label) {
  const float points = label.GetPointSize();
  return points > 0.0f ? points : static_cast<float>(label.GetPixelSize());
}

}  // namespace

CWidget* CTN3Pod::Child(int id) const { return m_widget ? m_widget->FindChildById(id) : nullptr; }

int CTN3Pod::LabelYForPoints(int points) {
  switch (points) {
    case 9:
      return 5;
    case 10:
    case 11:
      return 4;
    case 12:
      return 3;
    case 13:
      return 2;
    default:
      return -1;
  }
}

// The push button's presses, glow and tick come first; its label and state
// image are not the pod's (a pod has neither child), so they stay out.
int CTN3Pod::Build(int64_t buildValue) {
  CTN3PushButton::Build(0);
  const int iconId = static_cast<int32_t>(buildValue);
  const int second = static_cast<int32_t>(buildValue >> 32);
  BuildPodLabel();
  if (iconId || second) BuildIcon(iconId);
  Setup(iconId, second);
  return Restyle(0);
}

void CTN3Pod::BuildPodLabel() {
  auto* label = dynamic_cast<CTxWidget*>(Child(kLabelId));
  if (!label) return;
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, m_widget->GetId());
  // A text starting with %% is not used; the label keeps the one it has.
  if (!text.View().starts_with(u"%%")) label->SetText(text, 1, 0);
  const int room = m_widget->GetWidth() - kLabelRoom;
  if (label->GetWidth() <= room) return;
  // The width is tested again before each of at most 6 shrinks. A 10 point label may still shrink
  // once, to 9, the smallest size LabelYForPoints has a place for.
  for (int step = 0; step < kMaxLabelShrinks; ++step) {
    const float points = LabelPoints(*label);
    if (label->GetWidth() <= room || points < kSmallestLabelPoints) break;
    label->SetPointSize(points - 1.0f, 1, 0);
  }
  const int y = LabelYForPoints(static_cast<int>(std::lround(LabelPoints(*label))));
  if (y >= 0) label->SetY(static_cast<float>(y), 0);
}

void CTN3Pod::BuildIcon(int iconId) {
  auto* icon = dynamic_cast<CImWidget*>(Child(kIconId));
  if (!icon) return;
  CImage* image = CreateImageFromResourceId(iconId, nullptr, nullptr);
  if (!image) return;
  const int height = image->GetHeight();
  icon->SetSize(static_cast<float>(image->GetWidth()), static_cast<float>(height), 0);
  // An image 30 high gets y 22 - 15 = 7.
  icon->SetY(static_cast<float>(kIconCentreY - height / 2), 0);
  // A non-zero answer means the widget did not take the image, so it is deleted here.
  if (icon->SetImage(image, 0, 0)) delete image;
}
