#pragma once
#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"

class tCResourceObject;
class tCString;

// Resources that many parts of the interface share, loaded once and found
// again by name or id. The pool owns what it holds; lookups are linear in
// the order of adding, and the first match wins.
class CResourcePool : public tCBaseObject {
 public:
  CResourcePool() = default;
  ~CResourcePool() override { Clear(); }
  CResourcePool(const CResourcePool&) = delete;
  CResourcePool& operator=(const CResourcePool&) = delete;

  // Takes the object over and marks it pooled; 5 when the pool cannot grow,
  // and the object then stays the caller's; 6 for null.
  int Add(tCResourceObject* object);

  // Exactly that name (case matters), or null.
  tCResourceObject* FindByName(const tCString& name) const;
  // That id whatever the type, or null.
  tCResourceObject* FindById(int id) const;
  int IndexOf(const tCResourceObject* object) const;
  // The index is clamped to the first or last object; null when empty.
  tCResourceObject* GetAt(int index) const;
  int GetCount() const { return m_objects.GetCount(); }

  // Deletes the object; an index outside the pool does nothing.
  void RemoveAt(int index);
  // Deletes every object.
  void Clear();

 private:
  tCArray<tCResourceObject*> m_objects;
};
