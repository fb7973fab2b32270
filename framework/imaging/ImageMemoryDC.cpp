/*
 * Makes a device context over the image's pixels on first request and keeps it in m_memoryDC for
 * later calls until it is released.
 */
#include "framework/imaging/Image.h"
#include "platform/DeviceContext.h"

platform::DeviceContext* CImageBase::GetMemoryDC() {
  if (!m_memoryDC && m_hasPixels && m_pixels) {
    m_memoryDC = platform::CreateMemoryDeviceContext(m_pixels, m_width, m_height,
                                                     m_bitsPerElement, GetRowBytes());
  }
  return m_memoryDC;
}

void CImageBase::ReleaseMemoryDC() {
  platform::DeleteDeviceContext(m_memoryDC);
  m_memoryDC = nullptr;
}
