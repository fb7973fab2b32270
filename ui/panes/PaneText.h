#pragma once
#include "framework/app/AppBase.h"
#include "framework/base/WideString.h"

// The interface text of a string id; a text the string files lack shows
// as nothing rather than as the string table's error text.
inline tCString PaneText(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  if (text.GetLength() >= 2 && text.GetText()[0] == u'%' && text.GetText()[1] == u'%')
    return tCString();
  return text;
}
