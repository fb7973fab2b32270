/*
 * Keeps the sticker sheets in two lists, those found in the library's folders and those the open
 * painting uses, and puts stickers from them onto sticker layers. One sheet can be in both lists
 * and is then deleted only when neither needs it. Requests arrive through OnMessage, which reads
 * the library at the first one that needs it. Placing a sticker finds and loads its sheet, makes
 * sure of a sticker layer, adds the sheet to the painting's list, builds the params, then adds and
 * shows the sticker. Placed stickers name their sheet by a number from the sheet table, so a sheet
 * object can be exchanged beneath them.
 */
#include "content/stickers/StickerManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "content/aids/AidScriptRecorder.h"
#include "content/library/ContentFolders.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerRef.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetHeader.h"
#include "framework/base/BasePath.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Random.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "paint/LayerBackbone.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/LiveControls.h"

namespace {

bool IsZeroId(const uint8_t* id) {
  for (int i = 0; i < CStickerSheet::kIdSize; ++i)
    if (id[i]) return false;
  return true;
}

// A null sheet matches no id.
bool SameId(const CStickerSheet* sheet, const uint8_t* id) {
  return sheet && std::memcmp(sheet->GetId(), id, CStickerSheet::kIdSize) == 0;
}

bool Holds(const tCArray<CStickerSheet*>& list, const CStickerSheet* sheet) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i] == sheet) return true;
  return false;
}

// A fraction in [0, 1) from a generator seeded by the clock.
float RandomFraction() {
  // Static, so the clock seeds it once and later calls continue the same sequence.
  static tCRandom random(
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
      0x9E3779B9u);
  return std::min(random.NextFloat(), 0.999f);
}

// Null when any link is missing, from the backbone to the canvas to its layers, so callers test a
// single pointer.
CLayerManager* Layers() {
  CLayerBackbone* backbone = GetLayerBackbone();
  CLayerCanvas* canvas = backbone ? backbone->GetLayerCanvas() : nullptr;
  return canvas ? canvas->GetLayerManager() : nullptr;
}

}  // namespace

CStickerManager::CStickerManager() {
  // A table that is already installed stays; the destructor likewise takes out only this manager's
  // own.
  if (!CStickerSheetTable::Installed()) CStickerSheetTable::Install(&m_table);
  // Its sticker menu, colour picker, shadow editor and opacity prompt
  // answer it later, which the interface allows only to live requesters.
  AddLiveControl(this);
}

// A sheet in both lists must be deleted once: its entries among the painting's sheets are set to
// null before the library's pass deletes it, and the second loop then passes over them.
CStickerManager::~CStickerManager() {
  RemoveLiveControl(this);
  for (int i = 0; i < m_librarySheets.GetCount(); ++i) {
    for (int j = 0; j < m_paintingSheets.GetCount(); ++j)
      if (m_paintingSheets[j] == m_librarySheets[i]) m_paintingSheets[j] = nullptr;
    delete m_librarySheets[i];
  }
  for (int j = 0; j < m_paintingSheets.GetCount(); ++j) delete m_paintingSheets[j];
  if (CStickerSheetTable::Installed() == &m_table) CStickerSheetTable::Install(nullptr);
}

// Deletes a sheet that one list gives up, unless the other list, passed in by the caller, still
// holds it. The table forgets the sheet before the delete, so that no number leads to a freed
// object.
void CStickerManager::Release(CStickerSheet* sheet, const tCArray<CStickerSheet*>& other) {
  if (!sheet || Holds(other, sheet)) return;
  m_table.Remove(sheet);
  delete sheet;
}

// The painting's sheets are searched first, so where both lists have the id the object already in
// use is found.
CStickerSheet* CStickerManager::FindSheetById(const uint8_t* id) const {
  if (!id) return nullptr;
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i)
    if (SameId(m_paintingSheets[i], id)) return m_paintingSheets[i];
  for (int i = 0; i < m_librarySheets.GetCount(); ++i)
    if (SameId(m_librarySheets[i], id)) return m_librarySheets[i];
  return nullptr;
}

int CStickerManager::IndexOfSheet(const CStickerSheet* sheet) const {
  for (int i = 0; i < m_librarySheets.GetCount(); ++i)
    if (m_librarySheets[i] == sheet) return i;
  return -1;
}

CStickerSheet* CStickerManager::GetLibrarySheet(int index) const {
  return index >= 0 && index < m_librarySheets.GetCount() ? m_librarySheets[index] : nullptr;
}

CStickerSheet* CStickerManager::GetPaintingSheet(int index) const {
  return index >= 0 && index < m_paintingSheets.GetCount() ? m_paintingSheets[index] : nullptr;
}

// An id of zeros means that the caller asks by place in the library; any other id is looked up and
// the index is ignored.
CStickerSheet* CStickerManager::FindQueried(const uint8_t* id, int index) const {
  return IsZeroId(id) ? GetLibrarySheet(index) : FindSheetById(id);
}

namespace {

bool SameFile(const CStickerSheet* sheet, const tCFRef* file) {
  return sheet && file &&
         WideCompareNoCase(sheet->GetFileRef().GetPath().GetText(), file->GetPath().GetText()) == 0;
}

}  // namespace

CStickerSheet* CStickerManager::FindSheetByFile(const tCFRef* file) const {
  for (int i = 0; i < m_librarySheets.GetCount(); ++i)
    if (SameFile(m_librarySheets[i], file)) return m_librarySheets[i];
  return nullptr;
}

// Takes the sheet out of the library; if the painting uses it, it lives on in that list. A file
// that belongs to no sheet is no error.
int CStickerManager::RemoveSheetByFile(const tCFRef* file) {
  for (int i = 0; i < m_librarySheets.GetCount(); ++i) {
    CStickerSheet* sheet = m_librarySheets[i];
    if (!SameFile(sheet, file)) continue;
    // Out of the list before Release, which may delete it.
    m_librarySheets.RemoveAt(i, 1);
    Release(sheet, m_paintingSheets);
    break;
  }
  return kResultSuccess;
}

// Changes the path each matching sheet remembers, not the file itself. There is no break, so all
// sheets of that file follow.
int CStickerManager::RenameSheetFile(const tCFRef* file, const tCString& name) {
  for (int i = 0; i < m_librarySheets.GetCount(); ++i) {
    CStickerSheet* sheet = m_librarySheets[i];
    if (!SameFile(sheet, file)) continue;
    tCFRef renamed(sheet->GetFileRef());
    renamed.SetName(name);
    sheet->SetFileRef(renamed);
  }
  return kResultSuccess;
}

// Adds a sheet to the painting's list once. Sheets are compared by id and not by pointer, so
// another object with the same id counts as already there.
int CStickerManager::UseSheet(CStickerSheet* sheet) {
  if (!sheet) return kResultBadParameter;
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i)
    if (SameId(m_paintingSheets[i], sheet->GetId())) return kResultSuccess;
  // Loaded before it is listed, so a sheet that fails to load does not join the painting.
  if (const int loaded = sheet->EnsureLoaded()) return loaded;
  if (m_paintingSheets.Add(sheet) != kResultSuccess) return kResultOutOfMemory;
  m_table.Add(sheet);
  return kResultSuccess;
}

// Gives the table's number for a sheet id, looking in the painting first and then in the library,
// whose sheet is then taken into the painting. When neither has it, the table is asked by the id
// alone.
uint32_t CStickerManager::SheetNumberFor(const uint8_t* id) {
  if (!id) return 0;
  CStickerSheet* found = nullptr;
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i)
    if (SameId(m_paintingSheets[i], id)) found = m_paintingSheets[i];
  if (!found) {
    // A library that cannot be read has no sheet to give.
    EnsureLibrary();
    for (int i = 0; i < m_librarySheets.GetCount(); ++i)
      if (SameId(m_librarySheets[i], id)) found = m_librarySheets[i];
    // A sheet that does not load is drawn as nothing, its id kept.
    if (found) UseSheet(found);
  }
  return found ? m_table.Add(found) : m_table.NumberFor(id);
}

// Sheets that the library also holds stay alive and keep their place in the table; the rest are
// deleted.
void CStickerManager::DropPaintingSheets() {
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i)
    Release(m_paintingSheets[i], m_librarySheets);
  m_paintingSheets.RemoveAll();
}

// Adds a library sheet from its file's header alone: the id, image size and preview are enough to
// list it, and EnsureLoaded brings the rest when a sticker is wanted.
int CStickerManager::AddSheetFromFile(const tCFRef* file, const tCBasePath* folder) {
  if (!file || !folder) return kResultBadParameter;
  // Only a plain file is opened: opening a named pipe left in a library
  // folder would wait for a writer that never comes.
  if (!RegularFileExists(*file)) return kResultOpenFailed;
  StickerSheetHeader header;
  {
    // The stream closes with this block, as soon as the header is read.
    tCFile stream;
    if (const int opened = stream.OpenExisting(file, 1)) return opened;
    if (ReadStickerSheetHeader(&stream, &header) != kResultSuccess) return kResultInvalidFile;
  }
  for (int i = 0; i < m_librarySheets.GetCount(); ++i)
    if (SameId(m_librarySheets[i], header.sheetId)) {
      // The notice does not stop the file from being added; it is sent once however many sheets
      // share the id.
      SendToBackdrop(kNoticeDuplicateSheet, this, 0);
      break;
    }
  auto* sheet = new (std::nothrow) CStickerSheet();
  if (!sheet) return kResultOutOfMemory;
  sheet->SetCategoryName(folder->GetLastComponent().GetText());
  sheet->SetFileTitle(file->GetName().GetText());
  sheet->SetId(reinterpret_cast<const uint8_t(&)[CStickerSheet::kIdSize]>(header.sheetId));
  sheet->SetImageSize(header.imageSize);
  sheet->SetFileRef(*file);
  sheet->TakePreview(header.preview);
  // The sheet has taken the preview over, so the header must let go of it.
  header.preview = nullptr;
  if (m_librarySheets.Add(sheet) != kResultSuccess) {
    delete sheet;
    return kResultSuccess;
  }
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i) {
    CStickerSheet* old = m_paintingSheets[i];
    if (!SameId(old, header.sheetId)) continue;
    if (old == sheet) break;
    // The library's sheet takes the place of the painting's copy; placed
    // stickers keep their sheet number, which now resolves to it.
    sheet->EnsureLoaded();
    // The order matters: the table learns the new sheet, the layers are told of the swap while
    // both objects exist, the painting's list is changed, and only then may the old sheet be
    // deleted.
    SStickerSheetSwap swap{old, sheet};
    m_table.Add(sheet);
    SendToBackbone(CStickerLayer::kMessageReplaceSheet, this, PayloadOf(&swap));
    m_paintingSheets[i] = sheet;
    Release(old, m_librarySheets);
    break;
  }
  return kResultSuccess;
}

// ListFolder hands over the file references, which are deleted here even when the listing failed.
// A file that is no sheet is passed over and the rest are still added.
int CStickerManager::AddCategory(const tCBasePath& folder) {
  tCArray<tCFRef*> files;
  const int listed = ListFolder(folder, &files, nullptr);
  for (int i = 0; i < files.GetCount(); ++i) {
    if (listed == kResultSuccess) AddSheetFromFile(files[i], &folder);
    delete files[i];
  }
  return listed;
}

// Reads the library from the start. Sheets the painting uses survive the clearing, so that placed
// stickers keep them, until AddSheetFromFile finds the same id again and swaps the fresh sheet in.
int CStickerManager::LoadLibrary() {
  const int hadPaintingSheets = m_paintingSheets.GetCount();
  for (int i = 0; i < m_librarySheets.GetCount(); ++i)
    Release(m_librarySheets[i], m_paintingSheets);
  m_librarySheets.RemoveAll();
  // One category per folder of the roots; a category's built-in sheets
  // come before the user's own. The categories stay as they are, so that
  // their serials, which the panes hold, keep naming them.
  if (CTN3ResourceCollection* collection = GetCollection()) {
    for (int i = 0; i < collection->GetCategoryCount(); ++i) {
      CTN3ResourceCategory* category = collection->GetCategory(i);
      if (!category) continue;
      if (const tCFolderRef* main = category->GetMainFolder(); main && main->Exists())
        AddCategory(*main);
      // When the user folder is the very same object as the main one it is left out, or its sheets
      // would be listed twice.
      if (const tCFolderRef* user = category->GetUserFolder(0);
          user && user != category->GetMainFolder() && user->Exists())
        AddCategory(*user);
    }
  }
  // The rereading may have exchanged sheets under placed stickers; without painting sheets there
  // is nothing to render again.
  if (hadPaintingSheets) SendToBackbone(kMessageRenderStickers, this, 0);
  m_libraryLoaded = 1;
  return kResultSuccess;
}

int CStickerManager::EnsureLibrary() { return m_libraryLoaded ? kResultSuccess : LoadLibrary(); }

// Null when the current layer is of another kind; the index is then left as the caller set it.
CStickerLayer* CStickerManager::CurrentStickerLayer(int* index) {
  CLayerManager* layers = Layers();
  if (!layers) return nullptr;
  CLayerBase* current = layers->GetCurrentLayer();
  if (!current || current->GetKind() != CLayerBase::kKindSticker) return nullptr;
  if (index) *index = layers->ClampCurrentIndex();
  return dynamic_cast<CStickerLayer*>(current);
}

// Places one sticker on the current sticker layer and adds such a layer if the current one is of
// another kind. The steps that can fail on the sheet come before the layer is added.
int CStickerManager::PlaceSticker(const StickerPlacement* request) {
  if (!request) return kResultBadParameter;
  CStickerSheet* sheet = FindQueried(request->sheetId, request->sheetIndex);
  if (!sheet) return kResultBadParameter;
  // A sheet that does not load ends the call here, before an empty layer could be left behind.
  if (const int loaded = sheet->EnsureLoaded()) return loaded;
  CLayerManager* layers = Layers();
  if (!layers) return kResultSuccess;
  if (!CurrentStickerLayer(nullptr)) {
    if (const int added = SendToBackbone(kMessageAddLayerOfKind, this, CLayerBase::kKindSticker))
      return added;
  }
  int layerIndex = -1;
  // Asked again, because the message above may have made a new layer the current one.
  CStickerLayer* layer = CurrentStickerLayer(&layerIndex);
  if (!layer) return kResultOutOfMemory;
  if (const int used = UseSheet(sheet)) return used;
  tCPointF at{request->x, request->y};
  if (request->x == StickerPlacement::kChoosePosition) {
    const float r1 = RandomFraction();
    const float r2 = RandomFraction();
    // x falls from 0.7 to just under 0.95 of the width and y from 0.2 to just under 0.45 of the
    // height: on a width of 1000, r1 = 0.4 gives (0.1 + 0.7) * 1000 = 800.
    at = {(r1 / 4.0f + 0.7f) * static_cast<float>(layer->GetWidth()),
          (r2 / 4.0f + 0.2f) * static_cast<float>(layer->GetHeight())};
  }
  SStickerParams params = ParamsFor(sheet, request->stickerIndex, at, request->shadow);
  // With a chosen position the request's scale and rotation are not used and the params keep their
  // defaults.
  if (request->x != StickerPlacement::kChoosePosition) {
    params.scale = request->scale;
    params.rotation = request->rotation;
  }
  if (const int added = AddAndShow(layer, layerIndex, params)) return added;
  // The request as it came, so a chosen position is chosen again on replay.
  if (CAidScriptRecorder* recorder = ActiveAidScriptRecorder())
    recorder->RecordStickerAdded(*request, sheet->GetId());
  return kResultSuccess;
}

SStickerParams CStickerManager::ParamsFor(CStickerSheet* sheet, int stickerIndex, tCPointF at,
                                          int shadow) {
  SStickerParams params;
  // The params hold a number and not a pointer, so the sheet must be in the table before the
  // sticker is rendered.
  params.sheet = m_table.Add(sheet);
  params.stickerIndex = stickerIndex;
  params.x = at.x;
  params.y = at.y;
  const tCPoint largest = sheet->GetMaxStickerSize();
  // The longer side of the sheet's largest sticker, up to the limit: 120 by 90 gives 120, and the
  // sheet's stickers then keep their own pixel size at scale 1.
  params.size = std::min(kMaxPlacedSize, static_cast<float>(std::max(largest.x, largest.y)));
  if (shadow) {
    params.shadowColour = 0x80000000u;
    params.shadowBlur = 4.0f;
    params.shadowOffsetX = params.shadowOffsetY = 2;
  } else {
    // Set outright, so that the defaults of the params cannot bring a shadow in.
    params.shadowColour = 0;
    params.shadowBlur = 0.0f;
    params.shadowOffsetX = params.shadowOffsetY = 0;
  }
  return params;
}

// Adds the sticker, redraws the area it touched, then tells the others that the layer changed.
// That message goes out even when there is no canvas to redraw.
int CStickerManager::AddAndShow(CStickerLayer* layer, int layerIndex,
                                const SStickerParams& params) {
  tCRect dirty;
  if (const int added = layer->AddSticker(params, &dirty, 1)) return added;
  CLayerBackbone* backbone = GetLayerBackbone();
  CLayerCanvas* canvas = backbone ? backbone->GetLayerCanvas() : nullptr;
  if (canvas && canvas->GetWidget() && dirty.right > dirty.left) {
    // The dirty box excludes its right and bottom edges while the redraw gets the last cell
    // itself: 10..20 is passed as 10..19.
    if (const int redrawn = canvas->RenderDirtyAndRedraw(
            {dirty.left, dirty.top, dirty.right - 1, dirty.bottom - 1}))
      return redrawn;
  }
  SendToBackbone(CStickerLayer::kMessageLayerChanged, this, layerIndex);
  return kResultSuccess;
}

// The image is deleted here only if loading it fails; afterwards PlaceImage answers for it.
int CStickerManager::PlaceImageStream(tCStream* stream) {
  if (!stream || !IsLoadableImage(stream)) return kResultInvalidFile;
  auto* image = new (std::nothrow) CImage();
  if (!image) return kResultOutOfMemory;
  if (const int loaded = LoadImageFromStream(stream, image, nullptr)) {
    delete image;
    return loaded;
  }
  return PlaceImage(image);
}

// Takes the image over from the call on: each failure deletes it, and on success the new sheet
// owns it. The image becomes a sheet with a single sticker, placed on a layer of its own.
int CStickerManager::PlaceImage(CImageBase* image) {
  if (!image || !image->HasPixels()) {
    delete image;
    return kResultOutOfMemory;
  }
  auto* sheet = new (std::nothrow) CStickerSheet();
  if (!sheet) {
    delete image;
    return kResultOutOfMemory;
  }
  // From here the image is the sheet's, and goes with it.
  if (const int made = sheet->MakeFromImage(image)) {
    delete image;
    delete sheet;
    return made;
  }
  // The sheet goes into the painting's list only, so it is deleted when the painting's sheets are
  // dropped. From here on the list owns it, which is why the later returns do not delete it.
  if (m_paintingSheets.Add(sheet) != kResultSuccess) {
    delete sheet;
    return kResultOutOfMemory;
  }
  // Unlike PlaceSticker, this adds a layer even when a sticker layer is current.
  if (const int added = SendToBackbone(kMessageAddLayerOfKind, this, CLayerBase::kKindSticker))
    return added;
  SendToBackdrop(kNoticePlacing, this, 6);
  int layerIndex = -1;
  if (!Layers()) return kResultSuccess;
  CStickerLayer* layer = CurrentStickerLayer(&layerIndex);
  if (!layer) return kResultOutOfMemory;
  const float r1 = RandomFraction();
  const float r2 = RandomFraction();
  // x falls from 0.2 to just under 0.4 of the width and y from 0.4 to just under 0.6 of the
  // height: r1 = 0.5 gives 0.1 + 0.2 = 0.3 of the width.
  const tCPointF at{(r1 / 5.0f + 0.2f) * static_cast<float>(layer->GetWidth()),
                    (r2 / 5.0f + 0.4f) * static_cast<float>(layer->GetHeight())};
  return AddAndShow(layer, layerIndex, ParamsFor(sheet, 0, at, 1));
}

// Routes messages to the methods above. Queries that fill the caller's struct mostly require set
// to be 0 and some commands require it to be nonzero; a call that does not fit, or has no payload,
// returns 0 and changes nothing.
int CStickerManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessagePaintingStarts:
      DropPaintingSheets();
      return 0;
    case kQueryManager:
      if (auto* out = PointerOf<CStickerManager*>(payload); out && !set) {
        *out = this;
        return kResultHandled;
      }
      return 0;
    case kQuerySheetCount:
      if (auto* count = PointerOf<int>(payload); count && !set) {
        // The first query pays for reading the library; later ones find it loaded.
        if (const int loaded = EnsureLibrary()) return loaded;
        *count = m_librarySheets.GetCount();
      }
      return 0;
    case kQuerySheet:
      if (auto* query = PointerOf<StickerSheetQuery>(payload); query && !set) {
        if (const int loaded = EnsureLibrary()) return loaded;
        CStickerSheet* sheet = FindQueried(query->sheetId, query->index);
        if (!sheet) return 0;
        if (!IsZeroId(query->sheetId)) {
          // A caller that asked by id gets the library index back, or -1 for a sheet that only the
          // painting has.
          query->index = -1;
          for (int i = 0; i < m_librarySheets.GetCount() && query->index < 0; ++i)
            if (SameId(m_librarySheets[i], query->sheetId)) query->index = i;
        }
        // Written back so that a caller that asked by index learns the id, which still names the
        // sheet after the library's order changes.
        std::memcpy(query->sheetId, sheet->GetId(), CStickerSheet::kIdSize);
        query->categoryName = sheet->GetCategoryName();
        query->displayName =
            sheet->GetFileTitle().IsEmpty() ? sheet->GetName() : sheet->GetFileTitle();
      }
      return 0;
    case kQueryThumbnail:
      if (auto* query = PointerOf<StickerThumbnailQuery>(payload); query && !set) {
        if (const int loaded = EnsureLibrary()) return loaded;
        return DrawThumbnail(query);
      }
      return 0;
    case kQuerySheetObject:
      if (auto* lookup = PointerOf<StickerSheetLookup>(payload)) {
        if (const int loaded = EnsureLibrary()) return loaded;
        CStickerSheet* sheet = FindQueried(lookup->sheetId, lookup->index);
        if (!sheet) return 0;
        std::memcpy(lookup->sheetId, sheet->GetId(), CStickerSheet::kIdSize);
        // Set before the load, so the caller has the sheet even when EnsureLoaded returns an
        // error.
        lookup->sheet = sheet;
        return sheet->EnsureLoaded();
      }
      return 0;
    case kMessageUseSheet:
      if (auto* sheet = PointerOf<CStickerSheet>(payload); sheet && set) return UseSheet(sheet);
      return 0;
    case kMessageReloadLibrary:
      m_libraryLoaded = 0;
      return LoadLibrary();
    case kMessagePlaceSticker:
      if (auto* request = PointerOf<StickerPlacement>(payload)) {
        if (const int loaded = EnsureLibrary()) return loaded;
        if (const int placed = PlaceSticker(request)) return placed;
        CStickerLayer* layer = CurrentStickerLayer(nullptr);
        if (!layer) return kResultOutOfMemory;
        // The new sticker is the last in the list, so the overlay opens on count - 1: with three
        // stickers, on index 2.
        return layer->BeginStickerTransform(layer->GetStickerCount() - 1);
      }
      return 0;
    case kMessagePlaceImage:
      if (auto* stream = PointerOf<tCStream>(payload); stream && set) {
        if (const int placed = PlaceImageStream(stream)) return placed;
        CStickerLayer* layer = CurrentStickerLayer(nullptr);
        if (!layer) return kResultOutOfMemory;
        // As after a placed sticker, the overlay opens on the last sticker, which on the layer
        // just added is the image.
        return layer->BeginStickerTransform(layer->GetStickerCount() - 1);
      }
      return 0;
    case kMessageStickerMenu:
      return payload ? ShowStickerMenu(PointerOf<SStickerRef>(payload)) : 0;
    case kMessageMenuChoice: {
      // Other menus' choices may pass by on their way to their requesters.
      const int menu = CTN3MenuManager::MenuIdOfSender(sender);
      if (menu != kStickerMenu && menu != kLibraryMenu) return 0;
      return OnMenuCommand(menu, static_cast<int>(payload), -1, -1);
    }
    case kMessageOpacityReply:
      return payload ? OnOpacityReply(sender, PointerOf<tCString>(payload)) : 0;
    case kMessageShadowReply:
    case kMessageColourReply:
      return payload ? OnEditorReply(code, payload) : 0;
    default:
      return 0;
  }
}
