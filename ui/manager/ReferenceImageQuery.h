#pragma once
#include <cstdint>

class CImageBase;
class CTN2Reference;
class tCStream;

// The parameter record of the reference messages and commands and of the
// script events that load reference pictures.
struct ReferenceImageQuery {
  int32_t index = -1;
  CTN2Reference* window = nullptr;
  CImageBase* image = nullptr;
  tCStream* stream = nullptr;
  int32_t reserved1 = -1;
  int32_t reserved2 = -1;
  float reserved3 = -1.0f;
  float reserved4 = -1.0f;
  int32_t reserved5 = -1;
  int32_t reserved6 = -1;

  // Leaves index and window to the caller.
  void Reset() {
    image = nullptr;
    stream = nullptr;
    reserved1 = reserved2 = reserved5 = reserved6 = -1;
    reserved3 = reserved4 = -1.0f;
  }
};

// The payload of the message that makes a reference window from a record
// in a painting file: the stream at the record and its byte count.
struct ReferenceRecordSpan {
  tCStream* stream = nullptr;
  int64_t limit = 0;
};
