/*
 * Builds a block in memory by appending to one byte string, so the order of calls is the order of
 * the bytes. Integers go in with the machine's own byte order.
 */
#include "framework/widgets/WidgetBlockWriter.h"

#include <cstring>

#include "framework/base/ChunkHeader.h"

namespace {

void AppendInt(std::string& bytes, int32_t value) {
  char raw[4];
  std::memcpy(raw, &value, 4);
  bytes.append(raw, 4);
}

}  // namespace

CWidgetBlock& CWidgetBlock::Tag(std::string_view tag) {
  // Short tags are padded with spaces, and characters past the fourth are ignored.
  const auto at = [&](size_t i) { return i < tag.size() ? tag[i] : ' '; };
  AppendInt(m_chunks, ChunkTag(at(0), at(1), at(2), at(3)));
  return *this;
}

CWidgetBlock& CWidgetBlock::AddInt(int32_t value) {
  AppendInt(m_chunks, value);
  return *this;
}

CWidgetBlock& CWidgetBlock::AddFloat(float value) {
  int32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return AddInt(bits);
}

CWidgetBlock& CWidgetBlock::AddString(std::u16string_view text) {
  m_chunks.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
  m_chunks.append(2, '\0');
  return *this;
}

CWidgetBlock& CWidgetBlock::Children(
    const std::vector<std::pair<std::u16string, int32_t>>& children) {
  Tag("hier").AddInt(static_cast<int32_t>(children.size()));
  for (const auto& [name, type] : children) AddString(name).AddInt(type);
  return *this;
}

std::string CWidgetBlock::Bytes() const {
  std::string block;
  // The count leaves out its own four bytes: a single Int chunk gives 8 in a string of 12.
  AppendInt(block, static_cast<int32_t>(m_chunks.size()));
  return block + m_chunks;
}
