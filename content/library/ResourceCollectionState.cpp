// The collection's recent items kept in the settings file.
#include <new>
#include <vector>

#include "content/library/CollectionState.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/UIManager.h"

// Paths are gathered in list order, so the most recent item is written first.
int CTN3ResourceCollection::WriteState(tCStream* stream) {
  if (!stream || m_stateTag == -1) return 0;
  std::vector<tCString> paths;
  for (int i = 0; i < recentItems.GetItemCount(); ++i)
    paths.push_back(recentItems.GetItem(i)->GetPath());
  return WriteRecentItemPaths(stream, m_stateTag, paths);
}

int CTN3ResourceCollection::ReadState() {
  if (m_stateTag == -1) return 0;
  const CTN3UIManager* ui = GetUIManager();
  const CTN3PersistencyManager* settings = ui ? ui->GetPersistencyManager() : nullptr;
  if (!settings) return 0;
  tCMemFile payload;
  // A chunk that cannot be read or is empty leaves the recent items as they are, and the answer is
  // still 0. Items already in the list lower the limit handed to the reader: with 3 there, it gets
  // 7.
  if (settings->ReadChunk(m_stateTag, &payload) || payload.GetDataSize() == 0) return 0;
  // A damaged settings file has been reported once already, by its reader.
  ReadRecentItemPaths(&payload, kRecentItemLimit - recentItems.GetItemCount(),
                      [this](const tCString& path) {
                        // An item whose file has gone since the last run is turned down here and
                        // does not come back.
                        if (!FileExists(tCFRef(path))) return false;
                        auto* item = new (std::nothrow) tCFRef(path);
                        return item && recentItems.AddItemAt(item, -1) == 0;
                      });
  return 0;
}
