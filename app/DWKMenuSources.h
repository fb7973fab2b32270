#pragma once
#include "ui/kit/MenuSources.h"

// What the painting program answers its menu manager: the commands it
// offers in menus. Its dynamic lists and the managers the menus ask come
// with their own subsystems; until then they answer as absent.
class CDWKMenuSources : public CTN3MenuSources {
 public:
  int IsCommandShown(int32_t command) override;
};
