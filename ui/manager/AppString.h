#pragma once
#include "framework/app/AppBase.h"
#include "framework/base/WideString.h"

// The application's text of the string id; empty without an application.
inline tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}
