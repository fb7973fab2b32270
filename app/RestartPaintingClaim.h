#pragma once
#include "framework/base/WideString.h"
#include "platform/InstanceLock.h"

// Several copies of the program may run with one application-data folder,
// but its restart painting can hold one painting only: it is the first
// copy's. A later copy neither offers, replaces nor deletes it, since the
// file may be the kept work of a copy that is still running or has just
// been ended. The answer is taken once and holds for the copy's lifetime:
// a file found after the first copy ended still waits for its own offer.
class CRestartPaintingClaim {
 public:
  // Whether the restart painting in this folder is ours. Where no claim
  // can be made at all, it is ours as it always was.
  bool IsOurs(const tCString& folder);

 private:
  platform::InstanceLock m_lock;
  enum class Answer { kNotAsked, kOurs, kAnotherCopys };
  Answer m_answer = Answer::kNotAsked;
};
