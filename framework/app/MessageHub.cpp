/*
 * Offers a notification to listeners in order until one answers non-zero, and lets listeners be
 * removed meanwhile. Each running broadcast lives on the stack and links to the one around it, so
 * Remove can correct them all.
 */
#include "framework/app/MessageHub.h"

int CMessageHub::Add(tCCmdTarget* listener) { return m_listeners.Add(listener); }

void CMessageHub::Remove(tCCmdTarget* listener) {
  const int count = m_listeners.GetCount();
  for (int i = 0; i < count; ++i) {
    if (m_listeners[i] != listener) continue;
    m_listeners.RemoveAt(i, 1);
    for (Broadcast* b = m_broadcasts; b; b = b->outer) {
      // With next at 3, removing index 1 shifts the waiting listener to 2, and next follows it.
      if (i < b->next) --b->next;
      if (i < b->end) --b->end;
    }
    return;
  }
}

int CMessageHub::OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value) {
  // The end is fixed here, so listeners appended during the broadcast are not called by it.
  Broadcast broadcast{0, m_listeners.GetCount(), m_broadcasts};
  m_broadcasts = &broadcast;
  int answer = 0;
  while (!answer && broadcast.next < broadcast.end)
    answer = m_listeners[broadcast.next++]->OnNotify(code, sender, value);
  m_broadcasts = broadcast.outer;
  return answer;
}
