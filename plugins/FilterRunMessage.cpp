// The request to run a filter (0xFF0010C0): the layer prepared by the layer
// stack, the interface held modal while the filter runs, and the result
// handed back to the stack, or nothing of it when the run failed.
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ModalGuards.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "plugins/FilterHost.h"
#include "plugins/FilterRun.h"
#include "plugins/FilterRunRecord.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"

namespace {

constexpr uint32_t kMessageCommandComing = 0xFF00111Fu;
constexpr uint32_t kMessagePrepareFilter = 0xFF0010C1u;
constexpr uint32_t kMessageFilterResult = 0xFF0010C3u;

// The widget that takes no input while a filter runs: the main window's
// first, or null.
CWidget* InterfaceWidget() {
  CWinWindow* window = GetMainWindow();
  auto* backdrop = window ? dynamic_cast<CBackdrop*>(window->GetBackdrop()) : nullptr;
  return backdrop && backdrop->GetChildCount() > 0 ? backdrop->GetChildAt(0) : nullptr;
}

// Nothing of a failed run reaches the layer: the stack only discards what
// it prepared.
void DiscardResult(SFilterRunRecord& record) {
  record.width = 0;
  record.height = 0;
}

}  // namespace

int CPSFilterPluginManager::FilterMessage(SFilterRunRequest* request, int set) {
  if (!request) return 0;
  SendToBackbone(kMessageCommandComing, this, 1);
  CursorShowGuard cursor;
  cursor.Begin();
  int answer = 0;
  if (!set) {
    request->filter = lastFilterId;
  } else {
    const int repeat = request->filter == -1 ? 1 : 0;
    if (repeat) request->filter = lastFilterId;
    if (request->filter != -1) answer = RunFilter(request, repeat);
  }
  cursor.End();
  return answer;
}

int CPSFilterPluginManager::RunFilter(SFilterRunRequest* request, int repeat) {
  CPSFilter* filter = FindFilter(request->filter);
  if (!filter) return kResultBadParameter;
  const int filterCase = filter->FilterCaseFor(request->selection);
  const FilterCaseInfo& info = filter->caseInfos[filterCase - 1];
  SFilterRunRecord record;
  record.layerIndex = request->layer;
  record.filterId = filter->id;
  record.handling = info.inputHandling;
  record.opaqueOutput =
      filter->caseInfos[3].outputHandling == 0 && filter->caseInfos[4].outputHandling == 0 ? 1 : 0;
  QueryBackbone(kMessagePrepareFilter, this, PayloadOf(&record));
  if (record.width < 1 || record.height < 1) return 0;
  if (record.area.left >= record.area.right || record.area.top >= record.area.bottom)
    record.area = tCRect(0, 0, record.width, record.height);

  CWidget* modal = InterfaceWidget();
  const bool pushed = modal && PushModalWidget(modal, 1) == 0;
  filter->inputBuffer = &inputBuffer;
  filter->maskBuffer = &maskBuffer;
  int result = 0;
  try {
    result = filter->Run(&record, repeat, this);
  } catch (...) {
    if (pushed) PopModalWidget();
    DiscardResult(record);
    SendToBackbone(kMessageFilterResult, this, PayloadOf(&record));
    return kResultFailure;
  }
  if (pushed) PopModalWidget();
  // Only a run that finished hands its result back: a cancel, a missing
  // module or entry point and a filter's error leave the layer as it was.
  if (filter->cancelFlag || result != kResultSuccess) DiscardResult(record);
  record.handling = info.outputHandling;
  record.maskResult = SFilterHost::Get().record.autoMask;
  SendToBackbone(kMessageFilterResult, this, PayloadOf(&record));
  lastFilterId = filter->id;
  return 0;
}
