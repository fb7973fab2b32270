/*
 * Builds the failure text from the path and a looked-up reason, falling back to the path alone.
 */
#include "document/OpenFailureDetail.h"

#include "framework/app/AppBase.h"
#include "framework/base/StringTable.h"

namespace {

// The failure titles: one string per result code.
constexpr int kFailureTitleBase = 1010000;

}  // namespace

tCString OpenFailureDetail(const tCString& path, int code) {
  tCString detail = path;
  CAppBase* const app = GetApp();
  tCString reason;
  // A nonzero GetString result, the table's error marker and an empty text all count as no reason.
  if (!app || app->GetString(reason, kFailureTitleBase + code) ||
      reason.View().starts_with(kStringTableError) || reason.IsEmpty())
    return detail;
  detail.Append(u"\n");
  detail.Append(reason);
  return detail;
}
