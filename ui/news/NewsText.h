#pragma once
#include "framework/app/AppBase.h"
#include "framework/base/WideString.h"

// Field `part` of an interface string; a text the string files lack, or
// that is marked unset ("%%"), is empty.
inline tCString NewsText(int id, int part = 0) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  if (text.View().starts_with(u"%%")) text.Empty();
  return text;
}

// The string as the files hold it, "%%" marks included.
inline tCString RawNewsText(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

inline bool IsUnsetText(const tCString& text) { return text.View().starts_with(u"%%"); }
