/*
 * Collects RTF bytes in a fixed buffer and passes it to the stream when full or finished.
 */
#include "framework/text/RtfOutput.h"

#include <cstdio>

#include "framework/base/Stream.h"

void RtfOutput::Put(char byte) {
  // Room for two bytes keeps a wide unit whole within one block.
  if (m_fill + 2 > kBlockBytes) Flush();
  m_buffer[m_fill++] = byte;
  if (m_wide) m_buffer[m_fill++] = '\0';
}

void RtfOutput::Put(std::string_view text) {
  for (const char byte : text) Put(byte);
}

void RtfOutput::PutNumber(int64_t value) {
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  Put(std::string_view(digits, static_cast<size_t>(count)));
}

void RtfOutput::Finish(int zeros) {
  for (int i = 0; i < zeros; ++i) Put('\0');
  Flush();
}

void RtfOutput::Flush() {
  if (m_fill > 0 && m_result == 0) m_result = m_stream.Write(m_buffer, m_fill);
  // Emptied after a failure too, so Put never overruns the buffer.
  m_fill = 0;
}
