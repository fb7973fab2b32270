// The import of the selected brush tips: one sticker spray preset file per
// tip, named after the tip, in the chosen category of the sticker spray's
// presets.
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/packages/PackageNames.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "platform/FileOperations.h"
#include "tools/StickerGun.h"
#include "ui/dialogs/PSBrushImportPane.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// Measured on the narrow form of the name, in bytes, so a name with non-ASCII letters may reach
// the limit with fewer characters.
constexpr int kMostNameBytes = 255;

// Refuses control characters, DELETE and the nine characters that Windows does not allow in file
// names.
bool IsFileNameChar(char16_t c) {
  return c >= 0x20 && c != 0x7F && std::u16string_view(u"\\/:*?\"<>|").find(c) == std::u16string_view::npos;
}

// The tip's coverage as the preset's picture: dark where it covers.
std::unique_ptr<CImage> Thumbnail(CImage8* tip) {
  if (!tip || !tip->HasPixels()) return nullptr;
  auto image = std::unique_ptr<CImage>(new (std::nothrow) CImage(tip->GetWidth(), tip->GetHeight()));
  uint8_t* to = nullptr;
  uint8_t* from = nullptr;
  // The lock is tried last, so whichever test fails there is nothing to unlock; a failed lock of
  // the tip below has to undo this one.
  if (!image || !image->HasPixels() || image->LockAllPixels(&to)) return nullptr;
  if (tip->LockAllPixels(&from)) {
    image->UnlockAllPixels();
    return nullptr;
  }
  for (int y = 0; y < tip->GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(to + static_cast<int64_t>(y) * image->GetRowBytes());
    const uint8_t* source = from + static_cast<int64_t>(y) * tip->GetRowBytes();
    for (int x = 0; x < tip->GetWidth(); ++x) {
      // Coverage 255 gives 0xFF000000, black; 0 gives 0xFFFFFFFF, white; 64 gives grey 191, or
      // 0xFFBFBFBF. Alpha is full throughout.
      const uint32_t grey = 255u - source[x];
      row[x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
  }
  tip->UnlockAllPixels();
  image->UnlockAllPixels();
  return image;
}

// The preset of one tip into a free file of the folder: 0, or the failure.
int WriteTipPreset(CStickerGun* tool, const SAbrBrushTip& tip, const tCFolderRef& folder,
                   const tCString& extension) {
  // The same tool serves one tip after another; the tip is applied to it here and preset.Write
  // stores the tool's state below.
  if (const int applied = ApplyAbrBrushTip(tool, tip)) return applied;
  const tCString name = BrushPresetName(tip.name);
  if (name.IsEmpty()) return kResultBadParameter;
  tCFRef target;
  // The first free name wins: "Leaf", then "Leaf 1", "Leaf 2" and so on, each with the extension.
  // If the name with the highest counter is taken too, the tip fails and no existing file is
  // replaced.
  for (int counter = 0; counter <= CTN3PSBrushImportPane::kMostNameCounter; ++counter) {
    tCString fileName = name;
    if (counter) {
      fileName.Append(u" ");
      fileName.Append(tCString(counter));
    }
    fileName.Append(extension);
    folder.GetChild(fileName, target);
    if (!FileExists(target)) break;
    if (counter == CTN3PSBrushImportPane::kMostNameCounter) return kResultFileExists;
  }
  CTN3ToolPreset preset;
  // A tip without a usable picture is still written, only without a thumbnail.
  if (const std::unique_ptr<CImage> thumbnail = Thumbnail(tip.image)) preset.SetThumbnail(thumbnail.get());
  // The preset is built in memory first, so a failure of Write leaves no partial file in the
  // folder.
  tCMemFile bytes;
  if (const int written = preset.Write(&bytes, tool)) return written;
  const tCString path = target.GetPathCopy();
  const platform::FileOutcome outcome =
      platform::WriteFileReplacing(path.View(), bytes.GetData(), static_cast<size_t>(bytes.GetLength()));
  return outcome == platform::FileOutcome::kDone ? kResultSuccess : kResultReadWriteFailed;
}

}  // namespace

// Turns any tip or file name into one that can be used on disk, or into an empty string if nothing
// usable is left. It trims the ends, drops forbidden characters inside, shortens, and trims again:
// "?Leaf/1" becomes "Leaf1". Callers must handle the empty result: WriteTipPreset fails the tip,
// and Refresh falls back to a fixed category name.
tCString BrushPresetName(const tCString& tipName) {
  tCString name = tipName;
  name.Trim(u"\\");
  name.Trim(u"/?.%|<>:\"");
  std::u16string kept;
  for (const char16_t c : name.View())
    if (IsFileNameChar(c)) kept.push_back(c);
  tCString cleaned(kept.data(), static_cast<int>(kept.size()));
  // Cutting may leave a full stop at the end, or break a surrogate pair:
  // both are taken off again.
  while (!cleaned.IsEmpty() && cleaned.ToNarrow().size() > kMostNameBytes)
    cleaned = cleaned.Left(cleaned.GetLength() - 1);
  while (!cleaned.IsEmpty() && (cleaned.View().back() >= 0xD800 && cleaned.View().back() <= 0xDBFF))
    cleaned = cleaned.Left(cleaned.GetLength() - 1);
  cleaned.Trim(u" .");
  return IsSafeName(cleaned) ? cleaned : tCString();
}

// Writes a preset for each selected row and returns how many failed. The chosen category's folder
// is found or made first, and the collection is rescanned afterwards so that it knows the new
// files before the backdrop is told.
int CTN3PSBrushImportPane::ImportSelected() {
  // Tested before TargetFolder is called, so that an import with nothing selected does not create
  // a category.
  if (std::none_of(m_selected.begin(), m_selected.end(), [](bool on) { return on; })) return 0;
  CTN3ResourceCollection* collection = Collection();
  // Named before the folder is made: making it may rescan the categories.
  const tCString category = ChosenCategoryName();
  const tCFolderRef folder = TargetFolder();
  if (!collection || folder.GetPath().IsEmpty()) return 0;
  auto tool = std::unique_ptr<CStickerGun>(new (std::nothrow) CStickerGun());
  if (!tool) return 0;
  const tCString extension = AppString(CTN3PresetManager::kExtensionString);
  int failed = 0;
  for (size_t row = 0; row < m_rowWidgets.size(); ++row) {
    if (!m_selected[row]) continue;
    // The row carries the index of its tip, since rows and tips fall out of step when RebuildList
    // had to skip a tip.
    const int index = m_rowWidgets[row]->GetUserValue(0);
    if (index < 0 || index >= m_tips.GetCount()) continue;
    // A failed tip doesn't stop the others; the failures are counted and reported once, after the
    // loop.
    if (WriteTipPreset(tool.get(), m_tips[index], folder, extension)) ++failed;
  }
  if (failed) ReportError(kResultCreateFailed, AppString(kNotWrittenString));
  collection->Rescan();
  // The presets pane turns to the category that took the presets.
  collection->SetCurrentCategoryName(category);
  // Looked up by name after the rescan, not kept from before it; if the category is not found, the
  // payload carries -1 as its serial.
  const CTN3ResourceCategory* written = collection->FindCategoryByName(category);
  SendToBackdrop(CTN3PresetManager::kMessagePresetAdded, collection,
                 CTN3PresetManager::PresetAddedPayload(kStickerSprayCommand,
                                                       written ? written->GetSerial() : -1));
  return failed;
}

int CTN3PSBrushImportPane::Accept(int buttonId) {
  // The import reads the rows and the selection, so it runs before the base class handles the
  // button. Other buttons import nothing.
  if (buttonId == kOkId) ImportSelected();
  return CTN3ControlPane::Accept(buttonId);
}
