#include <new>

#include "framework/app/WindowBackdrop.h"
#include "framework/widgets/Backdrop.h"

namespace {

// A window given no backdrop has nothing more to build into it: the new
// one presents at once.
CWindowBackdrop* CreateBackdrop() {
  CBackdrop* backdrop = new (std::nothrow) CBackdrop();
  if (backdrop) backdrop->SetReady();
  return backdrop;
}

CWindowBackdrop* TopModalBackdrop() { return GetTopModalBackdrop(); }

CWindowBackdrop* BackdropOfWidget(CWidget* widget) {
  return widget ? dynamic_cast<CBackdrop*>(widget->GetBackdrop()) : nullptr;
}

constexpr WindowBackdropHooks kHooks{CreateBackdrop, TopModalBackdrop, BackdropOfWidget};

}  // namespace

// The symbol the linker is told to keep.
extern "C" const bool TintoraWindowBackdropsRegistered =
    (RegisterWindowBackdropHooks(&kHooks), true);
