#pragma once
#include <cstdint>
#include <memory>

#include "content/stickers/StickerSheetTable.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class CImage;
class CImageBase;
class CStickerLayer;
class CStickerSheet;
class CTextList;
class CTN3ResourceCategory;
class CTN3ResourceCollection;
class tCFile;
class tCBasePath;
class tCFRef;
class tCStream;
struct SStickerParams;
struct SStickerRef;
struct tCPointF;

// A request to put one sticker of a sheet on the current sticker layer.
struct StickerPlacement {
  // Asks the manager to choose the position.
  static constexpr float kChoosePosition = -10000.0f;
  void Init() { *this = StickerPlacement(); }

  int32_t sheetIndex = 0;
  // All zero: the sheet is librarySheets[sheetIndex].
  uint8_t sheetId[16] = {};
  int32_t stickerIndex = 0;
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
  float rotation = 0.0f;
  int32_t shadow = 1;
};

// A sheet named by id (when not all zero) or by its library index.
struct StickerSheetQuery {
  int32_t index = 0;
  uint8_t sheetId[16] = {};
  tCString categoryName;
  tCString displayName;
};
struct StickerThumbnailQuery {
  int32_t index = 0;
  uint8_t sheetId[16] = {};
  // -1 the sheet's preview, -2 its first sticker.
  int32_t stickerIndex = -1;
  int32_t rendered = 0;
  CImage* target = nullptr;
  // With a non-zero alpha the thumbnail is flattened onto it.
  uint32_t background = 0;
};
struct StickerSheetLookup {
  int32_t index = 0;
  uint8_t sheetId[16] = {};
  CStickerSheet* sheet = nullptr;
};

// The single owner of sticker sheets: the library (read from the built-in
// sticker folder) and the sheets the open painting uses, two lists that
// may share a sheet, which is deleted only when it leaves the last one.
// It numbers every sheet it holds in its sheet table, through which placed
// stickers find their sheets. UI thread only.
class CStickerManager : public tCCmdTarget {
 public:
  static constexpr uint32_t kMessagePaintingStarts = 0xFF000002u;
  static constexpr uint32_t kMessageOpacityReply = 0xFF00104Eu;
  static constexpr uint32_t kQuerySheetCount = 0xFF0010D6u;
  static constexpr uint32_t kQuerySheet = 0xFF0010D7u;
  static constexpr uint32_t kQueryThumbnail = 0xFF0010D9u;
  static constexpr uint32_t kQuerySheetObject = 0xFF0010DAu;
  static constexpr uint32_t kMessageUseSheet = 0xFF0010DBu;
  static constexpr uint32_t kMessageReloadLibrary = 0xFF0010DCu;
  static constexpr uint32_t kMessagePlaceSticker = 0xFF0010DDu;
  static constexpr uint32_t kMessageStickerMenu = 0xFF0010DEu;
  static constexpr uint32_t kQueryManager = 0xFF0010E1u;
  static constexpr uint32_t kMessagePlaceImage = 0xFF0010E3u;
  // Sent to the backdrop before an image is placed.
  static constexpr uint32_t kNoticePlacing = 0xFF00001Fu;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kMessageShadowReply = 0xFF001133u;
  static constexpr uint32_t kMessageColourReply = 0xFF001135u;
  // Sent: every sticker layer renders again; a layer of a kind is added; a
  // layer by index is asked; a library sheet with a known id came.
  static constexpr uint32_t kMessageRenderStickers = 0xFF0010E5u;
  static constexpr uint32_t kMessageAddLayerOfKind = 0xFF001010u;
  static constexpr uint32_t kQueryLayerAt = 0xFF001031u;
  static constexpr uint32_t kNoticeDuplicateSheet = 0xFF0010B5u;
  static constexpr uint32_t kPaintingRecordTag = 0xFF003B80u;
  // The content kind of sticker sheets, and the largest placed size.
  static constexpr uint32_t kContentKind = 0xFF004105u;
  static constexpr float kMaxPlacedSize = 300.0f;
  // No painting brings more sheets than this.
  static constexpr int kMaxPaintingSheets = 1000;
  // The sticker menu, its entries and the custom data keys.
  static constexpr int kStickerMenu = 128750;
  static constexpr int kLibraryMenu = 100026;
  static constexpr int32_t kKeyLayer = static_cast<int32_t>(0xB2DFA197u);
  static constexpr int32_t kKeySticker = static_cast<int32_t>(0xB2DFA198u);
  static constexpr int32_t kKeyPrompt = static_cast<int32_t>(0xB2DFA19Cu);
  enum : uint32_t {
    kEntrySeparator = 3000000025u,
    kEntryDelete = 3000000547u,
    kEntryTransform = 3000000548u,
    kEntryColour = 3000000549u,
    kEntryShadow = 3000000550u,
    kEntryOpacity = 3000000551u,
    kEntryToTop = 3000000552u,
    kEntryToBottom = 3000000553u,
    kEntryUp = 3000000554u,
    kEntryDown = 3000000555u,
    kOpacityPrompt = 3000000556u,
  };

  CStickerManager();
  ~CStickerManager() override;
  CStickerManager(const CStickerManager&) = delete;
  CStickerManager& operator=(const CStickerManager&) = delete;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The painting's sheets first, then the library's; null when none.
  CStickerSheet* FindSheetById(const uint8_t* id) const;
  // -1 when the sheet is not in the library.
  int IndexOfSheet(const CStickerSheet* sheet) const;
  CStickerSheet* GetLibrarySheet(int index) const;
  CStickerSheet* GetPaintingSheet(int index) const;
  int GetLibrarySheetCount() const { return m_librarySheets.GetCount(); }
  int GetPaintingSheetCount() const { return m_paintingSheets.GetCount(); }
  CStickerSheetTable& GetSheetTable() { return m_table; }
  // The library's sheets by their file's path, letter case aside: the
  // first one found (null for none), the first one taken out (and deleted
  // unless the painting uses it), and every one given a new file name.
  CStickerSheet* FindSheetByFile(const tCFRef* file) const;
  int RemoveSheetByFile(const tCFRef* file);
  int RenameSheetFile(const tCFRef* file, const tCString& name);
  // The painting uses the sheet (loaded first): 0, 6 for null, 5.
  int UseSheet(CStickerSheet* sheet);
  // The number a placed sticker names the sheet of an id by: a painting
  // sheet's (the last of that id), else a library sheet's, which the
  // painting then uses, else a number that resolves to no sheet until one
  // of that id comes. 0 for a zero id.
  uint32_t SheetNumberFor(const uint8_t* id);
  // One library sheet from the header of its file, its category the
  // folder's last component; a painting sheet of the same id gives way to
  // it. 6 for a null file or folder, 16 for a file that is no sheet.
  int AddSheetFromFile(const tCFRef* file, const tCBasePath* folder);
  // Reads the library again from the built-in sticker folder; the
  // painting keeps its sheets. 0.
  int LoadLibrary();
  // Puts a sticker of a sheet on the current sticker layer, made when the
  // current layer is of another kind.
  int PlaceSticker(const StickerPlacement* request);
  // A dropped or pasted image becomes a one-sticker sheet of the painting,
  // placed with its shadow on a new sticker layer: 5 for an image without
  // pixels, 16 for a stream that holds no image. The image is the
  // manager's from the call on, placed or not.
  int PlaceImage(CImageBase* image);
  int PlaceImageStream(tCStream* stream);

  // The painting file's record of the painting's sheets, embedded whole:
  // nothing at all without sheets.
  int WritePaintingRecord(tCStream* stream);
  // The payload of that record at the stream's position, of the length
  // given: 16 for a length past the stream or a chunk past the payload.
  int ReadPaintingRecord(tCStream* stream, int64_t length);

  // A sheet file copied into a library category, and the library's
  // category menu: both need the sticker collection, which the library
  // does not have yet (24, nothing asked or shown).
  int ImportSheet(int categoryId);
  int ShowLibraryMenu();
  // The sheet files as a library of categories (the built-in and the user
  // sticker folders merged by name), made on first use; null when it
  // cannot be made (StickerCollection.cpp).
  CTN3ResourceCollection* GetCollection();
  static int IsStickerSheetFile(tCFile* file, CTN3ResourceCategory* category);

  // The sticker menu on one placed sticker, and a choice from it (menu
  // 128750; -1 indices come from the menu's custom data; menu 100026 runs
  // its entry as a command).
  int ShowStickerMenu(const SStickerRef* ref);
  // The menu's entries for the sticker and those shown disabled: the
  // stacking entries only on a layer of two stickers or more.
  static void FillStickerMenu(const SStickerRef& ref, CTextList* list, tCArray<int>* disabled);
  int OnMenuCommand(int menuId, int itemId, int stickerIndex, int layerIndex);

 private:
  std::unique_ptr<CTN3ResourceCollection> m_collection;
  int EnsureLibrary();
  int DrawThumbnail(StickerThumbnailQuery* query);
  // The sheet a query names: by id in both lists, else by library index.
  CStickerSheet* FindQueried(const uint8_t* id, int index) const;
  // Deletes the sheet unless the other list still holds it.
  void Release(CStickerSheet* sheet, const tCArray<CStickerSheet*>& other);
  void DropPaintingSheets();
  int ReadPaintingSheet(tCStream* stream, uint32_t tag, int64_t length);
  int AddCategory(const tCBasePath& folder);
  // Parameters of a sticker of the sheet at a place, at most 300 a side.
  SStickerParams ParamsFor(CStickerSheet* sheet, int stickerIndex, tCPointF at, int shadow);
  // Adds the sticker on top of the layer and shows it.
  int AddAndShow(CStickerLayer* layer, int layerIndex, const SStickerParams& params);
  // The current layer as a sticker layer, null when it is another kind.
  static CStickerLayer* CurrentStickerLayer(int* index);
  // The sticker the menu's editors act on, read: 0 when it exists.
  int ReadMenuSticker(SStickerRef* ref) const;
  int ApplyToMenuSticker(SStickerRef* ref);
  int OnOpacityReply(tCCmdTarget* sender, const tCString* text);
  // The colour picker's or the shadow editor's answer for the menu's sticker.
  int OnEditorReply(uint32_t code, int64_t payload);

  int m_libraryLoaded = 0;
  tCArray<CStickerSheet*> m_librarySheets;
  tCArray<CStickerSheet*> m_paintingSheets;
  CStickerSheetTable m_table;
  int m_menuLayerIndex = -1;
  int m_menuStickerIndex = -1;
};
