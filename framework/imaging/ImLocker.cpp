/*
 * Locks a whole image on construction and, if that succeeded, unlocks it on destruction.
 */
#include "framework/imaging/ImLocker.h"

#include "framework/imaging/Image.h"

CImLocker::CImLocker(CImageBase* image) : m_image(image) {
  if (m_image && !m_image->IsCompressed() && m_image->LockAllPixels(&m_pixels) == 0) m_locked = 1;
}

CImLocker::~CImLocker() {
  if (m_locked) m_image->UnlockAllPixels();
}
