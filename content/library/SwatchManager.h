#pragma once
#include <cstdint>
#include <memory>

#include "content/library/SwatchInfo.h"
#include "framework/base/Array.h"
#include "framework/base/WideString.h"
#include "ui/manager/SwatchCommands.h"
#include "ui/manager/UIBaseObject.h"

class CTN3ResourceCollection;
class tCStream;

// One criterion of a swatch sort; the weight is kept for the record's
// shape and not read.
struct SwatchSortCriterion {
  int key = 1;
  int ascending = 1;
  float weight = 0.0f;
};

// The named colours the painter keeps at hand: the global list belongs to
// the user and lives in the settings file, the local list belongs to the
// open painting and travels in its file. The manager owns both lists and
// their swatches, tells the interface when they change, and keeps a
// collection over the swatch folders so that swatch files can be listed.
class CTN3SwatchManager : public CTN3UIBaseObject, public CTN3SwatchCommands {
 public:
  using SwatchList = tCArray<CTN3SwatchInfo*>;

  static constexpr int kListGlobal = 0;
  static constexpr int kListLocal = 1;
  // GetSwatchCount of both lists.
  static constexpr int kListBoth = 2;
  // SortSwatches of both lists.
  static constexpr int kSortBoth = 3;
  // DeleteSwatch of one swatch by its id.
  static constexpr int kOneSwatch = -1;

  // Sort keys; one outside is clamped into the range.
  static constexpr int kSortByName = 1;
  static constexpr int kSortByRed = 2;
  static constexpr int kSortByGreen = 3;
  static constexpr int kSortByBlue = 4;
  static constexpr int kSortByHue = 5;
  static constexpr int kSortByLightness = 6;
  static constexpr int kSortBySaturation = 7;

  // Broadcast to the interface: a swatch was added (payload: its id);
  // swatches were deleted (payload: pointer to {id or -1, list or -1});
  // a list was sorted or replaced from a file (no payload).
  static constexpr uint32_t kMessageSwatchAdded = 0xFF001131u;
  static constexpr uint32_t kMessageSwatchesDeleted = 0xFF00112Eu;
  static constexpr uint32_t kMessageSwatchesReordered = 0xFF00112Fu;
  // Asked of the manager: payload points to an SSwatchQuery.
  static constexpr uint32_t kQuerySwatch = 0xFF00112Du;
  // To the backbone: the painting changed.
  static constexpr uint32_t kMessagePaintingChanged = 0xFF00000Du;
  // The global swatches in the settings file: a whole swatch file image.
  static constexpr int kGlobalSwatchesChunk = static_cast<int>(0xFF003F89u);

  // The swatch of an id, filled in by kQuerySwatch.
  struct SSwatchQuery {
    int32_t id = -1;
    int32_t reserved = 0;
    CTN3SwatchInfo* swatch = nullptr;
  };
  // What kMessageSwatchesDeleted carries.
  struct SDeletedSwatches {
    int32_t id = -1;
    int32_t list = -1;
  };

  CTN3SwatchManager();
  ~CTN3SwatchManager() override;

  // The collection over the swatch folders (none when the folders cannot
  // be told) and the global swatches from the settings file: 0, or 24 when
  // the collection cannot be made.
  int Init();
  // The settings-save message appends the global swatches; the swatch
  // query is answered. 0 to every message, so that it goes on.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The list of the kind (0 or 1); null for others.
  SwatchList* GetList(int list);
  const SwatchList* GetList(int list) const;
  // Of list 0, 1 or 2 (both); 0 for other values.
  int GetSwatchCount(int list) const override;
  // The list holding the swatch and its index there; null and -1 when no
  // swatch has the id.
  SwatchList* FindSwatch(int id, int* index);
  // From either list; null when absent.
  CTN3SwatchInfo* GetSwatch(int id);

  // Appends a swatch with the next id: 0, 6 for a list other than 0 and 1,
  // 24 out of memory. With notify the interface hears of it (and the
  // painting changes when the list is local). The id goes to id when given.
  int AddSwatch(int list, uint32_t colour, tCString name, int notify, int* id) override;
  // A given colour and a non-empty name replace the swatch's; a local
  // swatch changes the painting. 0, or 6 when no swatch has the id.
  int UpdateSwatch(int id, const uint32_t* colour, tCString name);
  // List -1: the one swatch of the id, nothing when absent. List 0 or 1:
  // every swatch of it. With notify the interface hears what went. 0.
  int DeleteSwatch(int id, int list, int notify) override;
  // Sorts list 0, 1 or 3 (both) by the key. Sorting a list again by its
  // last key reverses the last direction, whatever ascending says. 0, or
  // 5 when the criterion cannot be kept.
  int SortSwatches(int key, int ascending, int list, int notify) override;

  // The list as a swatch-set chunk; the kind's own list when list is null.
  // Nothing for a null stream or an empty list. 0, 6 for a kind without a
  // list, or the failing write's code.
  int WriteSwatchSet(int list, tCStream* stream, const SwatchList* swatches);
  // A swatch-set payload from the stream's position to its end, appended
  // to the target (the kind's own list when null) with new ids; nothing is
  // announced. 0 (also at the end of the stream), 6 for a kind without a
  // list, 17 for a count the payload cannot hold, 16 for a name without
  // its end (the swatches named before it are kept), 24 out of memory.
  int ReadSwatchSet(int list, tCStream* stream, SwatchList* target);

  // A swatch file: its signature line, then the list as a swatch-set
  // chunk. 24 when the signature text is unset, else as WriteSwatchSet.
  int WriteSwatchFile(int list, tCStream* stream, const SwatchList* swatches);
  // The swatches as a swatch file at the path, put in place in one step:
  // a failed write leaves an old file whole. 0, 16 when it cannot be
  // written, else the image's failure.
  int SaveSwatchFile(const tCString& path, const SwatchList& swatches);
  // A swatch file from the stream's start into the target (the kind's own
  // list when null), emptied first with replace. Only the kind's own list
  // announces the change. A file that fails to read leaves the target as it
  // was. 0 (also for a null stream), 6 for a kind without a list, 17 for a
  // wrong signature or first chunk, else ReadSwatchSet's failure.
  int ReadSwatchFile(int list, tCStream* stream, int replace, SwatchList* target);

  // The global list from the settings file, replacing it. 0.
  int LoadGlobalSwatches();
  // The global list as its settings chunk, when the list is not empty: 0,
  // 6 for a null stream, or the chunk write's code.
  int SaveGlobalSwatches(tCStream* stream);

  // Asks the user for a swatch file and reads it into the list, replacing
  // it or appended; failures are reported. 0.
  int ImportSwatches(int list, int replace) override;
  // Asks the user for a file and writes the list there; a failed write
  // leaves an old file whole. Failures are reported. 0.
  int ExportSwatches(int list) override;

  // The criteria of the list's last sort; null for other kinds.
  const tCArray<SwatchSortCriterion>* GetSortCriteria(int list) const;
  // The list the sort compares; 2 while none is being sorted.
  int GetListBeingSorted() const { return m_listBeingSorted; }
  // Null when the swatch folders could not be told.
  CTN3ResourceCollection* GetCollection() const { return m_collection.get(); }

 private:
  static void DeleteAll(SwatchList& swatches);
  // The payload up to end as new swatches of the kind appended to the
  // target; ReadSwatchSet's answers.
  int ReadSwatchSetInto(tCStream* stream, int64_t end, int list, SwatchList& target);
  // A swatch file's image; its signature line ends with a zero unit when
  // terminated is set.
  int WriteSwatchFileImage(tCStream* stream, const SwatchList& swatches, int terminated);
  void Notify(uint32_t code, int64_t payload);
  // Sorts one list, remembering its key and direction.
  int SortList(int list, int key, int ascending);

  std::unique_ptr<CTN3ResourceCollection> m_collection;
  SwatchList m_local;
  SwatchList m_global;
  tCArray<SwatchSortCriterion> m_localCriteria;
  tCArray<SwatchSortCriterion> m_globalCriteria;
  int m_listBeingSorted = 2;
  int m_lastGlobalKey = 0;
  int m_lastGlobalAscending = 0;
  int m_lastLocalKey = 0;
  int m_lastLocalAscending = 0;
};

// The sort's comparison of two swatch pointers under the manager's
// criteria of the list being sorted: -1, 0 or 1. Equal swatches may change
// their order.
int CompareSwatches(const void* first, const void* second, void* manager, int unused);
