/*
 * Adds or removes a leading length byte by shifting the text within its buffer.
 */
#include "framework/base/PascalString.h"

#include <cstring>

unsigned char* CToPascalString(unsigned char* text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(reinterpret_cast<const char*>(text));
  if (length > 0) {
    // The shifted text overwrites the closing zero, so no extra byte is needed.
    std::memmove(text + 1, text, length);
    text[0] = static_cast<unsigned char>(length);
  }
  return text;
}

unsigned char* PascalToCString(unsigned char* text) {
  if (!text) return nullptr;
  const size_t length = text[0];
  if (length > 0) {
    std::memmove(text, text + 1, length);
    text[length] = 0;
  }
  return text;
}
