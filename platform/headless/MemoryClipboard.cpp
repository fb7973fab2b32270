/*
 * Keeps clipboard formats in a map, with an open flag that gates every change to the map and every
 * read of a single format's bytes. A caller opens, empties or sets formats, then closes. The mutex
 * is held for one call at a time, so between calls it is the flag alone that keeps a second opener
 * out.
 */
#include "platform/headless/MemoryClipboard.h"

namespace platform::headless {

bool MemoryClipboard::Open(WindowHandle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_open || m_refusesOpen) return false;
  m_open = true;
  return true;
}

void MemoryClipboard::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_open = false;
}

bool MemoryClipboard::Empty() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return false;
  m_formats.clear();
  return true;
}

bool MemoryClipboard::SetData(std::string_view format, const uint8_t* bytes, size_t size) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open || format.empty()) return false;
  // A format set twice keeps the later bytes, and size 0 still leaves an entry that HasFormat
  // finds.
  m_formats[std::string(format)].assign(bytes, bytes + size);
  return true;
}

bool MemoryClipboard::HasFormat(std::string_view format) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Answers whether or not the clipboard is open, unlike GetData.
  return m_formats.find(format) != m_formats.end();
}

bool MemoryClipboard::GetData(std::string_view format, std::vector<uint8_t>& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_formats.find(format);
  if (!m_open || it == m_formats.end()) return false;
  out = it->second;
  return true;
}

void MemoryClipboard::SetRefusesOpen(bool refuse) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_refusesOpen = refuse;
}

std::map<std::string, std::vector<uint8_t>, std::less<>> MemoryClipboard::GetFormats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_formats;
}

}  // namespace platform::headless
