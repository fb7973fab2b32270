#pragma once
#include <memory>

#include "framework/base/MemBlock.h"
#include "framework/base/Progress.h"
#include "framework/base/WideString.h"

// The one binary block of a script being read: its name, the bytes its
// data lines gave so far and the progress shown while it is read.
struct BinaryBlockBuffer {
  // Forgets the name, frees the bytes and ends the progress.
  void Clear() {
    name.Empty();
    bytes.Resize(0, 0);
    progress.reset();
  }

  tCString name;
  CMemBlock bytes;
  std::unique_ptr<tCProgress> progress;
};
