#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"

// The application's listeners for notifications: each is offered a
// notification in turn until one answers. Listeners are not owned, and the
// same one may be listed more than once. Belongs to the UI thread.
class CMessageHub : public tCCmdTarget {
 public:
  CMessageHub() = default;
  ~CMessageHub() override = default;
  CMessageHub(const CMessageHub&) = delete;
  CMessageHub& operator=(const CMessageHub&) = delete;

  // 0, or 5 when the list cannot grow (the listener is then not added).
  int Add(tCCmdTarget* listener);
  // The first entry equal to the listener; nothing when absent.
  void Remove(tCCmdTarget* listener);
  int GetCount() const { return m_listeners.GetCount(); }

  // Offers the notification to the listeners present when it began, each
  // position once, and answers the first non-zero answer, else 0. A listener
  // removed meanwhile is skipped if it was not offered yet, and the others
  // keep their turn; listeners added meanwhile wait for the next one.
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value) override;

 private:
  // A broadcast in progress; nested ones form a chain, so a removal can
  // move every position that it shifts.
  struct Broadcast {
    int next;
    int end;
    Broadcast* outer;
  };

  tCArray<tCCmdTarget*> m_listeners;
  Broadcast* m_broadcasts = nullptr;
};
