#include "framework/widgets/Widget.h"
#include "ui/pods/PodKinds.h"

namespace {

// Between the label and the icon, and around both.
constexpr int kGap = 5;
constexpr int kRoom = 10;

}  // namespace

// Label and icon side by side, centred; the pod widens when they need it.
int CTN3MenuPod::Setup(int, int) {
  CWidget* icon = Child(kMenuIconId);
  if (!icon) return 22;
  CWidget* label = Child(kMenuLabelId);
  if (!label) return 0;
  const int need = label->GetWidth() + icon->GetWidth() + kGap;
  if (need > m_widget->GetWidth() - kRoom) {
    m_widget->SetWidth(static_cast<float>(need + kRoom), 0);
    Restyle(0);
  }
  const int left = (m_widget->GetWidth() - need) / 2;
  label->SetX(static_cast<float>(left), 0);
  icon->SetX(static_cast<float>(m_widget->GetWidth() - left - icon->GetWidth()), 0);
  return 0;
}
