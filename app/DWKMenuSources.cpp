#include "app/DWKMenuSources.h"

#include "app/DWKApp.h"

int CDWKMenuSources::IsCommandShown(int32_t command) {
  return CDWKApp::IsCommandShown(static_cast<uint32_t>(command));
}
