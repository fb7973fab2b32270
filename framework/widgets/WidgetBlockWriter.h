#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writes widget data blocks: chunks of a tag and a payload, framed by the
// block's byte count. The resource compiler builds the program's layouts
// with it and the tests their fixtures. Tags are four characters.
class CWidgetBlock {
 public:
  // One chunk of a single value.
  CWidgetBlock& Int(std::string_view tag, int32_t value) { return Tag(tag).AddInt(value); }
  CWidgetBlock& Float(std::string_view tag, float value) { return Tag(tag).AddFloat(value); }
  CWidgetBlock& String(std::string_view tag, std::u16string_view text) {
    return Tag(tag).AddString(text);
  }
  // A 'hier' chunk listing the children, each a name and a type code.
  CWidgetBlock& Children(const std::vector<std::pair<std::u16string, int32_t>>& children);
  // A chunk whose payload is given as it stands, such as one cut short.
  CWidgetBlock& Raw(std::string_view tag, const std::string& payload) {
    Tag(tag);
    m_chunks += payload;
    return *this;
  }

  // A chunk of several fields: its tag, then each field in order.
  CWidgetBlock& Tag(std::string_view tag);
  CWidgetBlock& AddInt(int32_t value);
  CWidgetBlock& AddFloat(float value);
  // The units and a zero unit, which an empty text gets as well.
  CWidgetBlock& AddString(std::u16string_view text);

  // The block: its size, then the chunks.
  std::string Bytes() const;

 private:
  std::string m_chunks;
};
