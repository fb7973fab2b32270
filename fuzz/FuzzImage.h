#pragma once
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"

// The image a reader fills: 32-bit, or 8-bit when option bit 0 is set.
class tCFuzzImage {
 public:
  explicit tCFuzzImage(const tCFuzzInput& input) : m_grey(input.Option(0)) {}

  CImageBase* Get() { return m_grey ? static_cast<CImageBase*>(&m_image8) : &m_image; }

 private:
  int m_grey;
  CImage m_image;
  CImage8 m_image8;
};
