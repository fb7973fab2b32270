// A press on a library cell of the stencil pane: a click places the
// stencil where the stencil manager puts new ones; a press that leaves
// the click square is a drag out of the pane, hidden meanwhile, and the
// release places the stencil where it is dropped. The drag goes on over
// the canvas, whose window takes the pointer from the hidden pane's.
#include "content/library/ContentNames.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/StencilPlacement.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/FrisketPane.h"

namespace {

// Where the stencil manager puts new stencils, and under the pointer.
constexpr int32_t kPlaceOfNewOnes = -1;
constexpr int32_t kPlaceUnderPointer = -2;

struct SItemPress {
  bool usable;
  tCPoint start;
  bool dragging = false;
};

// The step's answer that ends the press loop once the press is a drag.
constexpr int kDragStarts = kResultCompleted;

int Run(uint32_t command, const CommandParameter& parameter, tCCmdTarget* requester) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->ExecuteCommand(command, parameter, requester) : kResultCreateFailed;
}

tCPoint Cursor() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// Makes the stencil of the item at the place: 0, or the file's failure
// to open.
int MakeStencil(CTN3FrisketPane& pane, const tCFRef& item, int32_t place) {
  if (pane.IsNewRulerItem(&item)) {
    // The point travels as x in the low word and y in the high one.
    const int64_t point = (static_cast<int64_t>(place) << 32) | static_cast<uint32_t>(place);
    Run(CTN3FrisketPane::kRulerAtPointCommand, CommandParameter::Integer(point), &pane);
    return 0;
  }
  tCFile file;
  if (const int opened = OpenContentFile(&item, file)) return opened;
  StencilPlacement placement{&file, {place, place}};
  Run(CTN3FrisketPane::kLoadStencilCommand, CommandParameter::Record<StencilPlacement>(&placement),
      &pane);
  file.Close();
  return 0;
}

// A usable press that leaves the click square ends the cell's loop as a
// drag.
int PressStep(intptr_t data, CWidget*) {
  auto& press = *reinterpret_cast<SItemPress*>(data);
  if (!press.usable || !CTN3FrisketPane::LeavesClickSquare(press.start, Cursor())) return 0;
  press.dragging = true;
  return kDragStarts;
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
  SItemPress press{IsNewRulerItem(&item) || FileExists(item) != 0, Cursor()};
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      cell, CModalPointerLoop::kLeftButton, PressStep, reinterpret_cast<intptr_t>(&press));
  int result = 0;
  if (press.dragging) {
    if (!DragOut()) return 0;
    if (MakeStencil(*this, item, kPlaceUnderPointer)) result = kResultCreateFailed;
  } else if (end.released) {
    if (IsNewRulerItem(&item)) {
      Run(kCreateRulerCommand, CommandParameter(), this);
    } else if (!FileExists(item)) {
      SelectCategory(GetCurrentCategory(), 1);
      return 0;
    } else {
      result = MakeStencil(*this, item, kPlaceOfNewOnes);
    }
  } else {
    return 0;
  }
  collection->AddRecentItem(&item, 1);
  return result;
}

bool CTN3FrisketPane::DragOut() {
  // The stencils' container over the canvas holds the pointer: a widget
  // of the main window below its backdrop, which hands a holder's moves on.
  CTN3FrisketManager* friskets = Friskets();
  CWidget* overCanvas = friskets ? friskets->GetContainer() : nullptr;
  if (!overCanvas || !overCanvas->GetBackdrop()) return false;
  if (CWidget* main = GetMainWidget(); main && main->IsVisible()) main->SetVisible(0, 1);
  friskets->SetPlacing(1);
  Run(kSoloCommand, CommandParameter::Integer(1), this);
  const CModalPointerLoop::SEnd end =
      CModalPointerLoop::Run(overCanvas, CModalPointerLoop::kLeftButton);
  // Every way out of a drag brings the pane back; only a release drops.
  Run(kSoloCommand, CommandParameter::Integer(0), this);
  friskets->SetPlacing(0);
  if (CWidget* main = GetMainWidget(); main && !main->IsVisible()) main->SetVisible(1, 1);
  return end.released;
}
