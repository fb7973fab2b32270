// Operations of the stack that other work will fill in; until then each
// changes nothing and answers 0.
#include "paint/layers/LayerManager.h"

int CLayerManager::ApplyFilterResult(const SFilterRunRecord&) { return 0; }
