// A press on a library cell of the stencil pane: a click places the
// stencil where the stencil manager puts new ones; a press that leaves
// the click square makes the stencil under the pointer and hands the rest
// of the drag to the manager, the pane hidden meanwhile.
#include "content/library/ContentNames.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/FrisketPane.h"

namespace {

struct SItemPress {
  CTN3FrisketPane* pane;
  const tCFRef* item;
  bool usable;
  tCPoint start;
  bool dragging = false;
  CFrisketWidget* stencil = nullptr;
  int result = 0;
};

// The step's answer that ends the loop without a failure.
constexpr int kStepDone = kResultCompleted;

int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

tCPoint Cursor() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// Makes the stencil of the item, placed where the stencil manager puts new
// ones (-1) or under the pointer (-2): 0, or the file's failure to open.
// The manager answers with the stencil it made once it makes them from
// the library; until then nothing is made.
int MakeStencil(CTN3FrisketPane& pane, const tCFRef& item, int32_t place, CFrisketWidget** made) {
  *made = nullptr;
  if (pane.IsNewRulerItem(&item)) {
    // The point travels as x in the low word and y in the high one.
    const int64_t point = (static_cast<int64_t>(place) << 32) | static_cast<uint32_t>(place);
    Run(CTN3FrisketPane::kRulerAtPointCommand, CommandParameter::Integer(point), &pane);
    return 0;
  }
  tCFile file;
  if (const int opened = OpenContentFile(&item, file)) return opened;
  Run(CTN3FrisketPane::kLoadStencilCommand, CommandParameter::Record<tCStream>(&file), &pane);
  file.Close();
  return 0;
}

int PressStep(intptr_t data, CWidget*) {
  auto& press = *reinterpret_cast<SItemPress*>(data);
  if (!press.usable) return 0;
  const tCPoint now = Cursor();
  if (press.dragging) {
    // Without a stencil to follow, the press is held to its release so
    // that the rest of it paints nothing.
    if (!press.stencil || now == press.start) return 0;
    tCPoint local = now;
    press.stencil->RootToLocalPoint(local);
    if (CTN3FrisketManager* friskets = GetUIManager()->GetFrisketManager())
      friskets->TrackNewStencil(press.stencil, local);
    return kStepDone;
  }
  if (!CTN3FrisketPane::LeavesClickSquare(press.start, now)) return 0;
  press.dragging = true;
  CTN3FrisketPane& pane = *press.pane;
  if (CWidget* main = pane.GetMainWidget(); main && main->IsVisible()) main->SetVisible(0, 1);
  if (CTN3FrisketManager* friskets = GetUIManager()->GetFrisketManager()) friskets->SetPlacing(1);
  Run(CTN3FrisketPane::kSoloCommand, CommandParameter::Integer(1), &pane);
  if (MakeStencil(pane, *press.item, -2, &press.stencil)) press.result = kResultCreateFailed;
  return 0;
}

}  // namespace

int CTN3FrisketPane::TrackItemPress(CTN2Control* control) {
  CTN3FrisketManager* friskets = Friskets();
  CTN3ResourceCollection* collection = GetCollection();
  CWidget* cell = control ? control->GetWidget() : nullptr;
  const tCFRef* found = cell ? GetItemReference(cell->GetUserValue(0)) : nullptr;
  if (!friskets || !collection || !found) return 0;
  // The grid may be rebuilt by what the press sets off.
  const tCFRef item(*found);
  SItemPress press{this, &item, IsNewRulerItem(&item) || FileExists(item) != 0, Cursor()};
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      cell, CModalPointerLoop::kLeftButton, PressStep, reinterpret_cast<intptr_t>(&press));
  int result = 0;
  if (press.dragging) {
    // Every way out of a drag brings the pane back.
    Run(kSoloCommand, CommandParameter::Integer(0), this);
    friskets->SetPlacing(0);
    if (CWidget* main = GetMainWidget(); main && !main->IsVisible()) main->SetVisible(1, 1);
    result = press.result;
  } else if (end.released) {
    if (IsNewRulerItem(&item)) {
      Run(kCreateRulerCommand, CommandParameter(), this);
    } else if (!FileExists(item)) {
      SelectCategory(GetCurrentCategory(), 1);
      return 0;
    } else {
      CFrisketWidget* made = nullptr;
      result = MakeStencil(*this, item, -1, &made);
    }
  } else {
    return 0;
  }
  collection->AddRecentItem(&item, 1);
  return result;
}
