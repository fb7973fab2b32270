// The stencils in painting files: the writer asks the stencil manager for
// them in list order, the reader hands it each record that read clean.
#include "app/DWKBackbone.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/Stream.h"
#include "paint/undo/UndoStencil.h"
#include "ui/manager/UIManager.h"

namespace {

CTN3FrisketManager* Stencils() {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetFrisketManager() : nullptr;
}

}  // namespace

int CDWKBackbone::CPaintingServices::WriteStencils(tCStream* stream) {
  CTN3FrisketManager* stencils = Stencils();
  if (!stencils) return 0;
  const int count = stencils->OnMessage(kMessageStencilCount, nullptr, 0, 0);
  for (int index = 0; index < count; ++index) {
    SStencilQuery query;
    query.index = index;
    stencils->OnMessage(kMessageStencilAt, nullptr, PayloadOf(&query), 0);
    auto* stencil = dynamic_cast<CFrisketWidget*>(query.stencil);
    if (!stencil) continue;
    if (const int result = stencil->Write(stream, 1)) return result;
  }
  return 0;
}

void CDWKBackbone::CPaintingServices::ApplyStencils(
    tCStream* data, const std::vector<SPaintingByteRange>& records, tCString* skipped) {
  CTN3FrisketManager* stencils = Stencils();
  if (!stencils || !data) return;
  // The painting's own stencils take the place of those before, with no
  // undo step: the opened painting starts its history.
  stencils->OnMessage(CTN3FrisketManager::kMessageRemoveQuietly, nullptr, 0, 1);
  for (const SPaintingByteRange& record : records) {
    if (data->SetPosition(record.begin) || stencils->ReadStencil(data, record.end - record.begin))
      if (skipped) *skipped += tCString(u"Stencil\n");
  }
}
