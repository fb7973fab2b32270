/*
 * Keeps the registered application services in one global pointer without ever deleting them.
 */
#include "framework/base/AppServices.h"

namespace {

tCAppServices* gAppServices = nullptr;

}  // namespace

void SetAppServices(tCAppServices* services) { gAppServices = services; }
tCAppServices* GetAppServices() { return gAppServices; }
