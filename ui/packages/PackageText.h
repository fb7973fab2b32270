#pragma once
#include "framework/app/AppBase.h"
#include "framework/base/WideString.h"
#include "framework/widgets/TxWidget.h"

// The part of the interface text (pieces separated by "|"); a text the
// string files lack, or one marked unset with "%%", shows as nothing.
inline tCString PackageText(int id, int part = 0) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  if (text.GetLength() >= 2 && text.GetText()[0] == u'%' && text.GetText()[1] == u'%')
    return tCString();
  return text;
}

// Sets the text of a text widget; nothing for another widget or none.
inline void SetPackageText(CWidget* widget, const tCString& text) {
  if (auto* label = dynamic_cast<CTxWidget*>(widget)) label->SetText(text, 1, 0);
}

// Sets the text of a text widget, makes the widget as high as the text at
// its width and answers its bottom; another widget keeps its text.
inline int FitPackageText(CWidget* widget, const tCString& text) {
  auto* label = dynamic_cast<CTxWidget*>(widget);
  if (!label) return widget ? widget->GetFrame().bottom : 0;
  label->SetText(text, 1, 0);
  label->SetHeight(static_cast<float>(label->GetRenderer().GetTextHeight(text, label->GetWidth())), 0);
  return label->GetFrame().bottom;
}
