#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

// A receiver of messages (codes 0xFF00xxxx) and notifications (0xF1xxxxxx).
// The payload is one signed 64-bit value; a query (set flag 0) carries a
// pointer through which the handler writes its answer. A handler returns 0
// when it did not handle the message, 2 when nothing further should be done,
// or another result code.
class tCCmdTarget : public tCBaseObject {
 public:
  ~tCCmdTarget() override = default;

  virtual int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value);

  // These four reach the two process-wide targets; they do not depend on
  // the object they are called on and are never overridden.
  virtual int SendToBackdrop(uint32_t code, tCCmdTarget* sender, int64_t payload);
  virtual int SendToBackbone(uint32_t code, tCCmdTarget* sender, int64_t payload);
  virtual int QueryBackdrop(uint32_t code, tCCmdTarget* sender, int64_t payload);
  virtual int QueryBackbone(uint32_t code, tCCmdTarget* sender, int64_t payload);

  virtual int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set);

  static void SetBackdropTarget(tCCmdTarget* target);
  static void SetBackboneTarget(tCCmdTarget* target);
  static tCCmdTarget* GetBackdropTarget();
  static tCCmdTarget* GetBackboneTarget();
};

// Payload helpers: a pointer travels through the 64-bit payload unchanged.
template <class T>
inline int64_t PayloadOf(T* pointer) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}
template <class T>
inline T* PointerOf(int64_t payload) {
  return reinterpret_cast<T*>(static_cast<intptr_t>(payload));
}
