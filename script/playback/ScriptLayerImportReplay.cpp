// An ImportLayer event: a picture imported into a layer (made current
// first) or, for index -1, opened as a new painting. A hand-written script
// names the file by "Path:"; the recorder embeds the picture as the block
// "Layer Import Image" after "Image: {".
//
// A named file is looked up only in the playing script's own folder: the
// path as written when it lies there, else its last component, so a script
// moved with its pictures still finds them. It is only read, through the
// checked decoders; nothing outside the folder is reached, and a file that
// cannot be had is told of and passed over, never asked for in a dialog.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "paint/layers/LayerManager.h"
#include "script/interpreter/ScriptConfinedFile.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

// The name an embedded picture's painting gets without "Name:".
constexpr int kImportedImageName = static_cast<int>(3000000530u);
constexpr int kPaintingProgressTitle = static_cast<int>(3000000203u);
constexpr int kProgressSteps = 100;
constexpr int kNormalProgress = 1;

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// The file as written beneath the folder, else by its name alone there.
bool OpenBesideScript(tCFile& file, const tCString& path, const std::u16string& folder) {
  const std::vector<std::u16string> roots{folder};
  if (OpenConfinedFileForReading(file, path, roots) == platform::ConfinedOutcome::kDone)
    return true;
  const tCString name = LastPathComponent(path);
  return !name.IsEmpty() && name != path &&
         OpenConfinedFileForReading(file, name, roots) == platform::ConfinedOutcome::kDone;
}

}  // namespace

int CScriptManager::ImportPicture(tCStream& stream, int32_t index, const tCString& name) {
  CTN3UIManager* const ui = GetUIManager();
  if (!ui) return kResultBadParameter;
  if (index != -1) {
    SendToBackbone(CLayerManager::kMessageMakeCurrent, this, PayloadOf(&index));
    return ui->ExecuteCommand(CTN3UIManager::kLayerImportFromStream,
                              CommandParameter::Record(&stream), this);
  }
  tCProgress progress(kProgressSteps, InterfaceString(kPaintingProgressTitle), kNormalProgress);
  CImage image;
  ImageResolution resolution;
  if (const int decoded = LoadImage(&stream, &image, &resolution)) return decoded;
  return ui->NewPaintingFromImage(&image, name, static_cast<float>(resolution.xResolution),
                                  &progress);
}

int CScriptManager::ReplayImportLayer(const tCString& text) {
  int32_t index = 0;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Path:"); at >= 0) {
    tCString path;
    if (const int read = ReadStringField(path, text, at)) return read;
    if (path.IsEmpty()) return kResultBadParameter;
    tCFile file;
    const tCString folder = m_context.reference ? m_context.reference->GetFolder() : tCString();
    if (folder.IsEmpty() || !OpenBesideScript(file, path, std::u16string(folder.View())) ||
        !IsLoadableImage(&file)) {
      tCString detail(u"The picture to import is not beside the script or cannot be read: ");
      detail += path;
      ReportError(detail);
      return kResultCancelled;
    }
    file.SeekToStart();
    return ImportPicture(file, index, tCFRef(LastPathComponent(path)).GetName());
  }
  tCString& name = m_blockRecords.layerImportName;
  name = InterfaceString(kImportedImageName);
  if (const int at = FindKeyValue(text, u"Name:"); at >= 0) {
    if (const int read = ReadStringField(name, text, at)) return read;
  }
  const int imageAt = FindKeyValue(text, u"Image:");
  if (imageAt < 0) return kResultSuccess;
  m_blockRecords.layerImportIndex = index;
  return OpenEventBlock(text, imageAt, u"Layer Import Image");
}
