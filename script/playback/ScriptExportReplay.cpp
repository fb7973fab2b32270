// An ExportLayer event: a layer, or the painting for index -1, written as a
// picture (with its maps when Channels is set). A recorded path could name
// any file the user may write, so only its file name is kept, and the file
// goes into the user's scripts folder, never replacing one: a taken name
// gets " (2)", " (3)" and so on, the new file made exclusively before it is
// written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/ConfinedPath.h"
#include "platform/OwnedDescriptor.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageExportPainting = 0xFF000006u;
constexpr int kMostNames = 9999;
// The maps a channel export writes beside the picture.
constexpr const char16_t* kMapSuffixes[] = {u"_bm", u"_sh", u"_rf"};

tCString Numbered(const tCString& base, const tCString& extension, int number, const tChar* suffix) {
  tCString name = base;
  if (number > 1) {
    name += u" (";
    name += tCString(number);
    name += u")";
  }
  name += suffix;
  name += extension;
  return name;
}

bool IsTaken(const tCString& name, const std::vector<std::u16string>& roots) {
  return platform::ConfinedPath::Resolve(name.View(), roots).Exists() !=
         platform::ConfinedOutcome::kMissing;
}

// The first free name of the numbered ones, made as an empty file so that
// no other writer takes it meanwhile; empty when none can be had.
tCString ReserveName(const tCString& fileName, bool withMaps, const std::u16string& folder) {
  const std::vector<std::u16string> roots{folder};
  const tCFRef parts(fileName);
  const tCString base = parts.GetName();
  const tCString extension = parts.GetExtension();
  for (int number = 1; number <= kMostNames; ++number) {
    const tCString name = Numbered(base, extension, number, u"");
    bool taken = IsTaken(name, roots);
    for (const char16_t* suffix : kMapSuffixes)
      taken = taken || (withMaps && IsTaken(Numbered(base, extension, number, suffix), roots));
    if (taken) continue;
    const int fd = platform::ConfinedPath::Resolve(name.View(), roots)
                       .Open(O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    if (fd < 0) continue;
    close(fd);
    return name;
  }
  return tCString();
}

// Whether the name still holds the empty file reserved for it: a layer
// with no picture ends its export in success without writing a file.
bool HoldsNothing(const platform::ConfinedPath& file) {
  const platform::OwnedDescriptor opened(file.Open(O_RDONLY | O_CLOEXEC));
  struct stat status;
  return opened.Get() >= 0 && fstat(opened.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_size == 0;
}

}  // namespace

int CScriptManager::ReplayExportLayer(const tCString& text) {
  int32_t index = 0;
  int32_t channels = 0;
  tCString path;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Channels:"); at >= 0) {
    if (const int read = ReadFlagField(channels, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Path:"); at >= 0) {
    if (const int read = ReadStringField(path, text, at)) return read;
  }
  if (path.IsEmpty()) return kResultBadParameter;
  const tCString fileName = LastPathComponent(path);
  if (fileName.IsEmpty() || fileName == u"." || fileName == u"..") return kResultSuccess;
  CTN3UIManager* const ui = GetUIManager();
  const std::u16string folder = GetUserScriptFolder();
  const tCString name = ui && !folder.empty() ? ReserveName(fileName, channels != 0, folder)
                                              : tCString();
  if (name.IsEmpty()) {
    ReportError(u"The export of this script has no free file name in the scripts folder.");
    return kResultCancelled;
  }
  const tCFRef target(tCString(folder.c_str()) + tCString(u"/") + name);
  int result = kResultSuccess;
  if (index == -1) {
    result = SendToBackbone(kMessageExportPainting, this, PayloadOf(&target));
    if (result == kResultHandled) result = kResultSuccess;
  } else {
    result = ui->ExportLayer(index, &target, channels);
  }
  // A failed export, or one with nothing to write, leaves no empty file
  // behind in the name it held.
  const platform::ConfinedPath reserved = platform::ConfinedPath::Resolve(name.View(), {folder});
  if (result || HoldsNothing(reserved)) reserved.Delete();
  return result;
}
