/*
 * Keeps the global and the local swatches in two lists of owned objects and finds, changes and
 * deletes them by id or by whole list. Init prepares the collection of swatch files and then loads
 * the global swatches; OnMessage saves them with the settings and answers swatch queries. A list
 * travels to and from a stream as a swatch set, through WriteSwatchSet and ReadSwatchSet.
 * Additions and deletions are announced through Notify when the caller asks for it.
 */
#include "content/library/SwatchManager.h"

#include <climits>
#include <new>
#include <vector>

#include "content/library/ContentFolders.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCollection.h"
#include "content/library/SwatchFile.h"
#include "content/library/SwatchSet.h"
#include "framework/base/Chunks.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "ui/manager/UIManager.h"

CTN3SwatchManager::CTN3SwatchManager() = default;

CTN3SwatchManager::~CTN3SwatchManager() {
  DeleteAll(m_local);
  DeleteAll(m_global);
}

int CTN3SwatchManager::Init() {
  m_collection.reset(new (std::nothrow) CTN3ResourceCollection());
  if (!m_collection) return kResultCreateFailed;
  tCFolderRef builtIn;
  tCFolderRef user;
  // The built-in folder is required: a failure here or in the collection's Init drops the
  // collection again, so m_collection is either ready or null.
  if (const int result = GetBuiltInContentFolder(kSwatchFileKind, &builtIn, 1)) {
    m_collection.reset();
    return result;
  }
  // The result is not looked at, so failing to get the user's folder does not by itself end Init.
  GetUserContentFolder(kSwatchFileKind, &user, 1);
  m_collection->SetFileFilter(&IsSwatchFile);
  // The zero puts the scan off until the collection is first asked for its categories, and the
  // last -1 is the state tag with which it neither writes nor restores recent items.
  if (const int result = m_collection->Init(-1, this, &builtIn, &user, 0, -1)) {
    m_collection.reset();
    return result;
  }
  LoadGlobalSwatches();
  return kResultSuccess;
}

int CTN3SwatchManager::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  if (code == CTN3UIManager::kMessageSaveSettings && set) {
    SaveGlobalSwatches(PointerOf<tCStream>(payload));
  } else if (code == kQuerySwatch) {
    // The answer travels back inside the query, null for an unknown id. The swatch stays owned by
    // this manager, so the pointer holds only until that swatch is deleted.
    if (auto* query = PointerOf<SSwatchQuery>(payload)) query->swatch = GetSwatch(query->id);
  }
  return 0;
}

CTN3SwatchManager::SwatchList* CTN3SwatchManager::GetList(int list) {
  return list == kListGlobal ? &m_global : list == kListLocal ? &m_local : nullptr;
}

const CTN3SwatchManager::SwatchList* CTN3SwatchManager::GetList(int list) const {
  return list == kListGlobal ? &m_global : list == kListLocal ? &m_local : nullptr;
}

int CTN3SwatchManager::GetSwatchCount(int list) const {
  if (list == kListBoth) return m_global.GetCount() + m_local.GetCount();
  const SwatchList* swatches = GetList(list);
  return swatches ? swatches->GetCount() : 0;
}

CTN3SwatchManager::SwatchList* CTN3SwatchManager::FindSwatch(int id, int* index) {
  // One id is enough to search both lists, because new swatches of either draw from the same
  // counter.
  for (SwatchList* swatches : {&m_global, &m_local}) {
    for (int i = 0; i < swatches->GetCount(); ++i) {
      if ((*swatches)[i]->id != id) continue;
      if (index) *index = i;
      return swatches;
    }
  }
  if (index) *index = -1;
  return nullptr;
}

CTN3SwatchInfo* CTN3SwatchManager::GetSwatch(int id) {
  int index = -1;
  SwatchList* swatches = FindSwatch(id, &index);
  return swatches ? (*swatches)[index] : nullptr;
}

int CTN3SwatchManager::AddSwatch(int list, uint32_t colour, tCString name, int notify, int* id) {
  SwatchList* swatches = GetList(list);
  if (!swatches) return kResultBadParameter;
  auto* swatch = new (std::nothrow) CTN3SwatchInfo(list);
  if (!swatch) return kResultCreateFailed;
  swatch->colour = colour;
  swatch->name = std::move(name);
  // The list owns the swatch only once Add has succeeded; before that it must be deleted here.
  if (swatches->Add(swatch)) {
    delete swatch;
    return kResultCreateFailed;
  }
  if (id) *id = swatch->id;
  if (notify) {
    // A local swatch also counts as a change to the painting, sent before the swatch's own
    // message. With notify zero neither goes out.
    if (list == kListLocal) SendToBackbone(kMessagePaintingChanged, this, 0);
    Notify(kMessageSwatchAdded, swatch->id);
  }
  return kResultSuccess;
}

int CTN3SwatchManager::UpdateSwatch(int id, const uint32_t* colour, tCString name) {
  CTN3SwatchInfo* swatch = GetSwatch(id);
  if (!swatch) return kResultBadParameter;
  if (colour) swatch->colour = *colour;
  // An empty name keeps the old one, as a null colour keeps the old colour, so either can be
  // changed alone.
  if (!name.IsEmpty()) swatch->name = std::move(name);
  if (swatch->list == kListLocal) SendToBackbone(kMessagePaintingChanged, this, 0);
  return kResultSuccess;
}

int CTN3SwatchManager::DeleteSwatch(int id, int list, int notify) {
  SDeletedSwatches deleted;
  // For kOneSwatch the id decides and its list is looked up; for a list value the id is ignored
  // and that whole list is emptied. An unknown id or list deletes nothing and still succeeds.
  if (list == kOneSwatch) {
    int index = -1;
    SwatchList* swatches = FindSwatch(id, &index);
    if (!swatches) return kResultSuccess;
    delete (*swatches)[index];
    swatches->RemoveAt(index, 1);
    deleted.id = id;
  } else if (SwatchList* swatches = GetList(list)) {
    DeleteAll(*swatches);
    deleted.list = list;
  } else {
    return kResultSuccess;
  }
  // The payload points to a local variable, so it must not be used after this call returns. It
  // names the id or list only, as the swatches are already gone.
  if (notify) Notify(kMessageSwatchesDeleted, PayloadOf(&deleted));
  return kResultSuccess;
}

int CTN3SwatchManager::WriteSwatchSet(int list, tCStream* stream, const SwatchList* swatches) {
  if (!stream) return kResultSuccess;
  if (!swatches) swatches = GetList(list);
  if (!swatches) return kResultBadParameter;
  // An empty list writes no chunk at all, and that is a success.
  if (swatches->GetCount() == 0) return kResultSuccess;
  tCMemFile payload;
  const tCString marker = ImmutableText(kSwatchSetMarkerString);
  if (const int result = WriteSwatchSetPayload(&payload, *swatches, marker)) return result;
  // The chunk writer takes the size as an int, so a larger payload is refused before the cast.
  if (payload.GetDataSize() > INT_MAX) return kResultOutOfMemory;
  return WriteChunkData(stream, kSwatchSetChunk, payload.GetData(),
                        static_cast<int>(payload.GetDataSize()));
}

int CTN3SwatchManager::ReadSwatchSet(int list, tCStream* stream, SwatchList* target) {
  if (!stream) return kResultSuccess;
  if (!target) target = GetList(list);
  if (!target) return kResultBadParameter;
  // The list value is passed on even when a separate target is given, because it is stored in each
  // new swatch.
  return ReadSwatchSetInto(stream, stream->GetLength(), list, *target);
}

int CTN3SwatchManager::ReadSwatchSetInto(tCStream* stream, int64_t end, int list,
                                         SwatchList& target) {
  std::vector<SSwatchEntry> entries;
  const tCString marker = ImmutableText(kSwatchSetMarkerString);
  const int read = ReadSwatchSetPayload(stream, end, marker, entries);
  // A stream that gives out early does not discard what was read: if entries holds 6 swatches by
  // then, those 6 are added and the code is still returned at the end. Other failures add nothing.
  if (read && read != kResultReadWriteFailed) return read;
  for (SSwatchEntry& entry : entries) {
    auto* swatch = new (std::nothrow) CTN3SwatchInfo(list);
    if (!swatch) return kResultCreateFailed;
    swatch->colour = entry.colour;
    swatch->name = std::move(entry.name);
    // Swatches added before a failure stay in the target.
    if (target.Add(swatch)) {
      delete swatch;
      return kResultCreateFailed;
    }
  }
  return read;
}

const tCArray<SwatchSortCriterion>* CTN3SwatchManager::GetSortCriteria(int list) const {
  return list == kListGlobal  ? &m_globalCriteria
         : list == kListLocal ? &m_localCriteria
                              : nullptr;
}

void CTN3SwatchManager::DeleteAll(SwatchList& swatches) {
  // The array holds plain pointers, so the objects are deleted before the entries are dropped.
  for (int i = 0; i < swatches.GetCount(); ++i) delete swatches[i];
  swatches.RemoveAll();
}

void CTN3SwatchManager::Notify(uint32_t code, int64_t payload) {
  SendToBackdrop(code, this, payload);
}
