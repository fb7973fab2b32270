/*
 * Creates objects through the function given at construction, while references and server locks
 * both go to the library's count.
 */
#include "shell/tn3thumb/ClassFactory.h"

#include "shell/tn3thumb/ThumbModule.h"

int32_t CClassFactory::QueryInterface(const ThumbGuid& iid, void** out) {
  if (!out) return kThumbNoInterface;
  if (iid == kIidThumbUnknown || iid == kIidClassFactory) {
    *out = static_cast<IThumbClassFactory*>(this);
    AddRef();
    return kThumbOk;
  }
  *out = nullptr;
  return kThumbNoInterface;
}

uint32_t CClassFactory::AddRef() {
  DllAddRef();
  // A fixed number, as the factory has no count of its own; Release likewise never deletes it.
  return 2;
}

uint32_t CClassFactory::Release() {
  DllRelease();
  return 1;
}

int32_t CClassFactory::CreateInstance(IThumbUnknown* outer, const ThumbGuid& iid, void** out) {
  // Cleared first, so a refused request leaves a null pointer behind.
  if (out) *out = nullptr;
  if (outer) return kThumbNoAggregation;
  if (!out) return kThumbNoInterface;
  return creator_(iid, out);
}

int32_t CClassFactory::LockServer(bool lock) {
  if (lock)
    DllAddRef();
  else
    DllRelease();
  return kThumbOk;
}
