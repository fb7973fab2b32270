#pragma once
#include "framework/base/AppResources.h"
#include "framework/base/Result.h"

// The shapes shared by the creation functions of images and image lists.

// The new object when its load answers 0; otherwise it is deleted and the
// answer is null.
template <class Object, class Load>
Object* LoadedOrNull(Object* object, Load load) {
  if (object && load(*object) != kResultSuccess) {
    delete object;
    return nullptr;
  }
  return object;
}

// The object of that id and kind in the application's pool, or one made by
// create and handed to the pool. Null when it cannot be made or added, or
// when the application has no pools.
template <class Object, class Create>
Object* PooledById(int pool, int id, Create create) {
  tCAppResources* resources = GetAppResources();
  if (!resources) return nullptr;
  if (auto* found = dynamic_cast<Object*>(resources->FindResourceById(pool, id))) return found;
  Object* object = create();
  if (object && resources->AddResource(pool, object) != kResultSuccess) {
    delete object;
    return nullptr;
  }
  return object;
}
