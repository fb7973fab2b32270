#pragma once
#include <cstdint>
#include <string>

#include "framework/base/ChunkHeader.h"

// Widget data blocks written by hand: chunks of a tag and a payload, framed
// by the block's byte count.
class CWidgetBlock {
 public:
  CWidgetBlock& Int(const char* tag, int32_t value) {
    Tag(tag);
    Append(&value, 4);
    return *this;
  }
  CWidgetBlock& Float(const char* tag, float value) {
    Tag(tag);
    Append(&value, 4);
    return *this;
  }
  CWidgetBlock& String(const char* tag, const std::u16string& text) {
    Tag(tag);
    const std::u16string terminated = text + u'\0';
    Append(terminated.data(), 2 * terminated.size());
    return *this;
  }
  // A chunk whose payload is given as it stands, such as one cut short.
  CWidgetBlock& Raw(const char* tag, const std::string& payload) {
    Tag(tag);
    Append(payload.data(), payload.size());
    return *this;
  }
  // The block: its size, then the chunks.
  std::string Bytes() const {
    const int32_t size = static_cast<int32_t>(m_chunks.size());
    return std::string(reinterpret_cast<const char*>(&size), 4) + m_chunks;
  }

 private:
  void Tag(const char* tag) {
    const int32_t value = ChunkTag(tag[0], tag[1], tag[2], tag[3]);
    Append(&value, 4);
  }
  void Append(const void* data, size_t size) {
    m_chunks.append(static_cast<const char*>(data), size);
  }
  std::string m_chunks;
};
