#pragma once
#include "framework/base/WideString.h"
#include "platform/InstanceLock.h"

// Several copies of the program may run with one application-data folder,
// but its restart painting can hold one painting only: it is the first
// copy's. A later copy neither offers, replaces nor deletes it, since the
// file may be the kept work of a copy that is still running or has just
// been ended. Once the first copy has ended and nothing waits to be
// offered, a later copy takes the painting over.
class CRestartPaintingClaim {
 public:
  // Whether the restart painting in this folder is ours; once ours it stays
  // ours. The first answer takes a waiting painting too: that is the one a
  // start offers. Where no claim can be made at all, the first answer is
  // ours, as it always was.
  bool IsOurs(const tCString& folder, bool paintingWaits);

 private:
  platform::InstanceLock m_lock;
  enum class Answer { kNotAsked, kOurs, kNotOurs };
  Answer m_answer = Answer::kNotAsked;
};
