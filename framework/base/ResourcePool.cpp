/*
 * Keeps the owned pointers in one array that every lookup walks from the front. Add takes
 * ownership only once the array has accepted the pointer, while RemoveAt and Clear take pointers
 * out of the array before deleting the objects.
 */
#include "framework/base/ResourcePool.h"

#include <utility>

#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"

int CResourcePool::Add(tCResourceObject* object) {
  if (!object) return kResultBadParameter;
  if (m_objects.Add(object) != kResultSuccess) return kResultOutOfMemory;
  // Marked only after the array took it: a refused object stays unmarked with its caller.
  object->SetPooled(1);
  return kResultSuccess;
}

tCResourceObject* CResourcePool::FindByName(const tCString& name) const {
  for (int i = 0; i < m_objects.GetCount(); ++i)
    if (m_objects[i]->GetName() == name) return m_objects[i];
  return nullptr;
}

tCResourceObject* CResourcePool::FindById(int id) const {
  for (int i = 0; i < m_objects.GetCount(); ++i)
    if (m_objects[i]->GetId() == id) return m_objects[i];
  return nullptr;
}

// Compares addresses only and does not read the object.
int CResourcePool::IndexOf(const tCResourceObject* object) const {
  for (int i = 0; i < m_objects.GetCount(); ++i)
    if (m_objects[i] == object) return i;
  return -1;
}

tCResourceObject* CResourcePool::GetAt(int index) const {
  // An empty array has no object to clamp to.
  return m_objects.GetCount() ? m_objects[index] : nullptr;
}

void CResourcePool::RemoveAt(int index) {
  if (index < 0 || index >= m_objects.GetCount()) return;
  tCResourceObject* object = m_objects[index];
  m_objects.RemoveAt(index, 1);
  delete object;
}

void CResourcePool::Clear() {
  // A destructor that reaches the pool finds it already empty.
  tCArray<tCResourceObject*> objects = std::move(m_objects);
  for (int i = 0; i < objects.GetCount(); ++i) delete objects[i];
}
