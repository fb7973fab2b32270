#pragma once
#include "framework/imaging/Image.h"

// Runs an operation on an image-level destination that may be held in
// run-length form: such a destination is decompressed first (its failure
// is returned at once) and compressed again once the operation succeeded
// (that failure is returned too). A failed operation returns its own code
// and leaves the image decompressed with the pixels written so far.
template <class Operation>
int WithPlainDestination(CImageBase* destination, Operation&& operation) {
  const int wasCompressed = destination->IsCompressed();
  if (wasCompressed) {
    if (const int result = destination->Decompress()) return result;
  }
  if (const int result = operation()) return result;
  return wasCompressed ? destination->Compress() : 0;
}
