// The reference windows in painting files: the writer asks the reference
// manager for its windows in index order, the reader hands it each record.
#include "app/DWKBackbone.h"
#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceWindow.h"
#include "framework/base/Stream.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/UIManager.h"

namespace {

// More windows than this is a count nobody could have made.
constexpr int32_t kMostReferences = 0xFFFF;

CTN3ReferenceManager* References() {
  CTN3UIManager* ui = GetUIManager();
  return ui ? dynamic_cast<CTN3ReferenceManager*>(ui->GetManager(InterfaceManager::kReferences))
            : nullptr;
}

}  // namespace

int CDWKBackbone::CPaintingServices::WriteReferences(tCStream* stream) {
  CTN3ReferenceManager* references = References();
  if (!references) return 0;
  int32_t count = 0;
  references->OnMessage(CTN3ReferenceManager::kMessageCount, nullptr, PayloadOf(&count), 0);
  if (count < 0 || count > kMostReferences) count = 0;
  for (int32_t index = 0; index < count; ++index) {
    ReferenceImageQuery query;
    query.Reset();
    query.index = index;
    query.window = nullptr;
    references->OnMessage(CTN3ReferenceManager::kMessageAtIndex, nullptr, PayloadOf(&query), 0);
    if (!query.window) continue;
    if (const int result = query.window->WriteRecord(stream)) return result;
  }
  return 0;
}

void CDWKBackbone::CPaintingServices::ApplyReferences(
    tCStream* data, const std::vector<SPaintingByteRange>& records, tCString* skipped) {
  CTN3ReferenceManager* references = References();
  if (!references || !data) return;
  references->Remove(nullptr, 0);
  for (const SPaintingByteRange& record : records) {
    if (data->SetPosition(record.begin) ||
        references->AddFromRecord(data, record.end - record.begin) != 0)
      if (skipped) *skipped += tCString(u"Reference image\n");
  }
}
