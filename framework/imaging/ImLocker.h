#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

class CImageBase;

// Locks a whole image for the length of a scope. An image that is null,
// without pixels or in run-length form is not locked: test both IsLocked()
// and GetPixels() before use.
class CImLocker : public tCBaseObject {
 public:
  explicit CImLocker(CImageBase* image);
  ~CImLocker() override;
  CImLocker(const CImLocker&) = delete;
  CImLocker& operator=(const CImLocker&) = delete;

  CImageBase* GetImage() const { return m_image; }
  int IsLocked() const { return m_locked; }
  uint8_t* GetPixels() const { return m_pixels; }

 private:
  CImageBase* m_image;
  int m_locked = 0;
  uint8_t* m_pixels = nullptr;
};
