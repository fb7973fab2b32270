/*
 * Connects pane ids to the classes behind them. Each registration hands the factory an id and the
 * address of a ConstructPane instance for one class, so a pane can later be made from its number
 * alone. No pane is constructed during registration.
 */
#include "ui/panes/ContentPanes.h"

#include "ui/manager/PaneFactory.h"
#include "ui/panes/CanvasMoverPane.h"
#include "ui/panes/CanvasPane.h"
#include "ui/panes/CustomPickerPane.h"
#include "ui/panes/FrisketPane.h"
#include "ui/panes/LayerCanvasPane.h"
#include "ui/panes/GrainPane.h"
#include "ui/panes/LayerPane.h"
#include "ui/panes/ToolPresetsPane.h"
#include "ui/panes/SprayVariantPanel.h"
#include "ui/panes/SwatchPane.h"
#include "ui/panes/RefsPane.h"
#include "ui/panes/StickerPane.h"
#include "ui/panes/ToolSettingsPane.h"
#include "ui/panes/TracingPane.h"

// The id and the constructor in a line must name the same class, or a request for one pane would
// build another. Taking the id from the class itself keeps the pair together: 124400, for example,
// comes from CTN3CanvasPane and builds that class. A new content pane needs its header above and a
// line here.
void RegisterContentPanes() {
  RegisterPaneClass(CTN3LayerPane::kPaneId, ConstructPane<CTN3LayerPane>);
  RegisterPaneClass(CTN3CanvasMoverPane::kPaneId, ConstructPane<CTN3CanvasMoverPane>);
  RegisterPaneClass(CTN3ToolSettingsPane::kPaneId, ConstructPane<CTN3ToolSettingsPane>);
  RegisterPaneClass(CTN3TracingPane::kPaneId, ConstructPane<CTN3TracingPane>);
  RegisterPaneClass(CTN3ToolPresetsPane::kPaneId, ConstructPane<CTN3ToolPresetsPane>);
  RegisterPaneClass(CTN3SwatchPane::kPaneId, ConstructPane<CTN3SwatchPane>);
  RegisterPaneClass(CTN3RefsPane::kPaneId, ConstructPane<CTN3RefsPane>);
  RegisterPaneClass(CTN3FrisketPane::kPaneId, ConstructPane<CTN3FrisketPane>);
  RegisterPaneClass(CTN3LayerCanvasPane::kPaneId, ConstructPane<CTN3LayerCanvasPane>);
  RegisterPaneClass(CTN3SprayVariantPanel::kPaneId, ConstructPane<CTN3SprayVariantPanel>);
  RegisterPaneClass(CTN3CanvasPane::kPaneId, ConstructPane<CTN3CanvasPane>);
  RegisterPaneClass(CTN3GrainPane::kPaneId, ConstructPane<CTN3GrainPane>);
  RegisterPaneClass(CTN3CustomPickerPane::kPaneId, ConstructPane<CTN3CustomPickerPane>);
  RegisterPaneClass(CTN3StickerPane::kPaneId, ConstructPane<CTN3StickerPane>);
}
