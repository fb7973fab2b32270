#pragma once
#include "framework/base/MemHooks.h"

// Scope guards. Each fires once at scope end unless disarmed or dismissed.

// Deletes a half-built object on every failure path of a creation function;
// the code that hands the object over disarms it first.
template <class T>
class tCDeleteGuard {
 public:
  explicit tCDeleteGuard(T** slot) : m_slot(slot), m_armed(1) {}
  ~tCDeleteGuard() {
    if (m_armed && m_slot && *m_slot) {
      delete *m_slot;
      *m_slot = nullptr;
    }
  }
  void Disarm() { m_armed = 0; }
  tCDeleteGuard(const tCDeleteGuard&) = delete;
  tCDeleteGuard& operator=(const tCDeleteGuard&) = delete;

 private:
  T** m_slot;
  int m_armed;
};

// Writes a saved value back into an int at scope end.
class tCRestoreGuard {
 public:
  tCRestoreGuard(int* target, int saved) : m_saved(saved), m_target(target), m_armed(1) {}
  ~tCRestoreGuard() { Fire(); }
  // Restores now; the target is forgotten so that a second firing does nothing.
  void Fire() {
    if (m_armed && m_target) {
      *m_target = m_saved;
      m_target = nullptr;
    }
  }
  void Disarm() { m_armed = 0; }
  tCRestoreGuard(const tCRestoreGuard&) = delete;
  tCRestoreGuard& operator=(const tCRestoreGuard&) = delete;

 private:
  int m_saved;
  int* m_target;
  int m_armed;
};

// Calls the operation that ends the guarded object's run (the automatic
// painters use it around canvas access).
template <class T>
class tCCallGuard {
 public:
  using EndOperation = void (T::*)();
  tCCallGuard(T* object, EndOperation end) : m_object(object), m_end(end), m_dismissed(0) {}
  ~tCCallGuard() {
    if (!m_dismissed && m_object) (m_object->*m_end)();
  }
  void Dismiss() { m_dismissed = 1; }
  tCCallGuard(const tCCallGuard&) = delete;
  tCCallGuard& operator=(const tCCallGuard&) = delete;

 private:
  T* m_object;
  EndOperation m_end;
  int m_dismissed;
};

// A heap record of an object and the value one of its int members had, so
// that pointer handling can put the member back however it leaves.
template <class T>
struct tCSavedMember {
  T* object;
  int saved;
};

// Fires while armed and the variable holds a record: writes the saved value
// back into the member, frees the record through the hooks, nulls the variable.
template <class T, int T::*Member>
class tCSavedMemberGuard {
 public:
  explicit tCSavedMemberGuard(tCSavedMember<T>** record) : m_record(record), m_armed(1) {}
  ~tCSavedMemberGuard() {
    if (m_armed && m_record && *m_record) {
      tCSavedMember<T>* r = *m_record;
      if (r->object) r->object->*Member = r->saved;
      MemFree(r);
      *m_record = nullptr;
    }
  }
  void Disarm() { m_armed = 0; }
  tCSavedMemberGuard(const tCSavedMemberGuard&) = delete;
  tCSavedMemberGuard& operator=(const tCSavedMemberGuard&) = delete;

 private:
  tCSavedMember<T>** m_record;
  int m_armed;
};
