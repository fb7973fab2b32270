// The maker's web pages, at the addresses the string files give.
#include "framework/base/BasePath.h"
#include "framework/base/Result.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kSupportAddress = static_cast<int>(0xB2D05E04u);
constexpr int kForumsAddress = static_cast<int>(0xB2D05E08u);
constexpr int kMemberAreaAddress = static_cast<int>(0xB2D05E07u);
constexpr int kSupportNotOpened = static_cast<int>(0xB2D05F09u);
constexpr int kPageNotOpened = static_cast<int>(0xB2D05F0Au);

// A language or provider file could name a local program in place of a
// page: only web addresses go to the desktop.
bool IsWebAddress(const tCString& address) {
  for (const tChar* scheme : {u"http:", u"https:"}) {
    const tCString prefix(scheme);
    if (address.GetLength() >= prefix.GetLength() &&
        WideCompareNoCase(address.Left(prefix.GetLength()).GetText(), prefix.GetText()) == 0)
      return true;
  }
  return false;
}

}  // namespace

void CTN3UIManager::OpenWebPage(int addressString, int failureString) {
  const tCString address = AppString(addressString);
  const int result = IsWebAddress(address) ? ShellOpen(address) : kResultBadParameter;
  if (!result) return;
  tCString detail = AppString(failureString);
  if (IsUnsetStringText(detail)) detail = tCString();
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(result, detail);
}

int CTN3UIManager::OpenSupportPage() {
  OpenWebPage(kSupportAddress, kSupportNotOpened);
  return 0;
}

int CTN3UIManager::OpenForumsPage() {
  OpenWebPage(kForumsAddress, kPageNotOpened);
  return 0;
}

int CTN3UIManager::OpenMemberAreaPage() {
  OpenWebPage(kMemberAreaAddress, kPageNotOpened);
  return 0;
}
