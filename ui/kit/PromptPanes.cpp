/*
 * Ties each prompt's pane id to the function that constructs it, for creation by id.
 */
#include "ui/kit/PromptPanes.h"

#include "ui/kit/MLStringPrompt.h"
#include "ui/kit/StringPrompt.h"
#include "ui/manager/PaneFactory.h"

void RegisterPromptPanes() {
  RegisterPaneClass(CStringPrompt::kPaneId, ConstructPane<CStringPrompt>);
  RegisterPaneClass(CMLStringPrompt::kPaneId, ConstructPane<CMLStringPrompt>);
}
