#include "app/DWKPrintManager.h"

#include "framework/base/Result.h"

int CDWKPrintManager::Print(const tCString&, CImage*, int) { return kResultCreateFailed; }
