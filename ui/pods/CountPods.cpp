/*
 * Shows how many presets the current tool has, or a given count of reference images, as label
 * text. Setup of both pods passes -1: the presets pod then looks the count up, while the
 * references pod shows its plain name.
 */
#include "content/presets/PresetManager.h"
#include "framework/app/AppBase.h"
#include "framework/widgets/TxWidget.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodKinds.h"

namespace {

tCString StringPart(int id, int part) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  return text;
}

}  // namespace

int CTN3PresetsPod::Setup(int, int) {
  m_count = Child(kCountLabelId);
  return ShowCount(-1, 0);
}

int CTN3PresetsPod::ShowCount(int count, int repaint) {
  auto* label = dynamic_cast<CTxWidget*>(m_count);
  if (!label) return 0;
  CWidget* empty = Child(kEmptyMarkId);
  // After a lookup, 0 becomes -2 and takes the negative branch below; a caller that passes 0
  // itself gets the number 0 shown.
  if (count == -1) {
    const CTN3UIManager* manager = GetUIManager();
    CTN3PresetManager* presets = manager ? manager->GetPresetManager() : nullptr;
    count = presets ? presets->GetCurrentToolPresetCount() : 0;
    // A tool without presets shows the empty mark.
    if (count == 0) count = -2;
  }
  if (count < 0) {
    if (empty) empty->SetVisible(1, 0);
    label->SetVisible(0, repaint);
    return 0;
  }
  if (empty) empty->SetVisible(0, 0);
  label->SetVisible(1, 0);
  return label->SetText(tCString(count), 1, repaint);
}

int CTN3RefsPod::Setup(int, int) { return ShowCount(-1, 0); }

// Without the reference images' manager there is none to count.
int CTN3RefsPod::ShowCount(int count, int repaint) {
  auto* label = dynamic_cast<CTxWidget*>(Child(kLabelId));
  if (!label) return 0;
  if (count <= 0) return label->SetText(StringPart(kNameString, 1), 1, repaint);
  tCString text(count);
  const tCString name = StringPart(kNameString, count == 1 ? 0 : 1);
  // 1 takes part 0 of the name and 3 takes part 1, giving the number, a blank and the name; a name
  // starting with %% is left off.
  if (!name.View().starts_with(u"%%")) {
    text.Append(u" ");
    text.Append(name);
  }
  label->SetVisible(1, 0);
  return label->SetText(text, 1, repaint);
}
