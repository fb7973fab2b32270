/*
 * Forwards backdrop creation and lookup through one registered table of function pointers, kept by
 * address, and answers null while none is registered.
 */
#include "framework/app/WindowBackdrop.h"

namespace {

const WindowBackdropHooks* gHooks = nullptr;

}  // namespace

void RegisterWindowBackdropHooks(const WindowBackdropHooks* hooks) { gHooks = hooks; }

CWindowBackdrop* CreateWindowBackdrop() { return gHooks ? gHooks->create() : nullptr; }

CWindowBackdrop* GetTopBackdrop() { return gHooks ? gHooks->topModal() : nullptr; }

CWindowBackdrop* GetWidgetBackdrop(CWidget* widget) {
  return gHooks ? gHooks->backdropOf(widget) : nullptr;
}
