#include "document/OpenFailureDetail.h"

#include "framework/app/AppBase.h"
#include "framework/base/FailureTitles.h"
#include "framework/base/StringTable.h"

tCString OpenFailureDetail(const tCString& path, int code) {
  tCString detail = path;
  CAppBase* const app = GetApp();
  tCString reason;
  if (!app || app->GetString(reason, kFailureTitleBase + code) ||
      reason.View().starts_with(kStringTableError) || reason.IsEmpty())
    return detail;
  detail.Append(u"\n");
  detail.Append(reason);
  return detail;
}
