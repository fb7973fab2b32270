/*
 * Reduces a server's file name to its last component and stores data under it in a private folder.
 * WriteDownload takes a name that SafeDownloadName leaves unchanged, so an announced name goes
 * through that function first.
 */
#include "update/Downloads.h"

#include <algorithm>

#include "framework/base/Result.h"
#include "platform/PrivateFiles.h"
#include "platform/SpecialFolders.h"

tCString DownloadFolder() {
  const std::u16string cache = platform::SpecialFolderPath(platform::SpecialFolder::kCache);
  // The empty result makes WriteDownload stop; without it the path would start at the root.
  if (cache.empty()) return tCString();
  const std::u16string folder = cache + u"/tintora/downloads";
  return tCString(folder.c_str(), static_cast<int>(folder.size()));
}

int SafeDownloadName(const tCString& announced, tCString& name) {
  // This happens before the announced name is read, so the two arguments must be different
  // objects.
  name.Empty();
  const std::u16string_view text = announced.View();
  const size_t slash = text.find_last_of(u"/\\");
  const std::u16string_view last = slash == text.npos ? text : text.substr(slash + 1);
  if (last.empty() || last == u"." || last == u"..") return kResultBadParameter;
  if (std::any_of(last.begin(), last.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }))
    return kResultBadParameter;
  return name.Assign(last.data(), static_cast<int>(last.size()));
}

int WriteDownload(const tCString& name, const void* data, size_t size, tCString* path) {
  tCString checked;
  // "sub/a.zip" reduces to "a.zip", differs from what was passed, and is refused.
  if (SafeDownloadName(name, checked) || checked != name) return kResultBadParameter;
  if (size > static_cast<size_t>(kLargestDownload)) return kResultBufferOverrun;
  const tCString folder = DownloadFolder();
  if (folder.IsEmpty() || !platform::MakePrivateFolder(folder.View())) return kResultReadWriteFailed;
  switch (platform::WritePrivateFileNew(folder.View(), name.View(), data, size)) {
    case platform::FileOutcome::kDone:
      break;
    case platform::FileOutcome::kTargetExists:
      return kResultFileExists;
    default:
      return kResultReadWriteFailed;
  }
  // Set last, so a failed call leaves the caller's path as it was.
  if (path) *path = folder + u"/" + name;
  return kResultSuccess;
}
