// The edit field some controls frame, reached through the control base so
// that panes need not know which control holds it.
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/Control.h"

CTxEdWidget* CTN2Control::GetTextWidget() const {
  return m_widget ? dynamic_cast<CTxEdWidget*>(m_widget->FindChildById(kTextWidgetId)) : nullptr;
}

void CTN2Control::SetNumericEntry(int numeric, int integerOnly) {
  if (CTxEdWidget* field = GetTextWidget()) field->SetNumericMode(numeric, integerOnly ? 0 : 1);
}

tCString CTN2Control::GetText() const {
  const CTxEdWidget* field = GetTextWidget();
  return field ? field->GetText() : tCString();
}
