#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/base/MemHooks.h"
#include "framework/base/WideChar.h"

typedef char16_t tChar;

template <class T>
class tCArray;

// The program's one string: UTF-16 text in a buffer of its own, always
// terminated when present, growing in steps of 16 characters through the
// memory hooks. Operations that grow return 0, or 5 when memory is exhausted,
// and then leave the string exactly as it was (text, length and capacity).
// Out-of-range indexes and counts are clipped, never reported.
//
// The small operations are inline: they are used at thousands of call sites.
class tCString {
 public:
  tCString() = default;
  tCString(const tChar* text) { Assign(text); }
  tCString(const tChar* text, int count) { Assign(text, count); }
  tCString(const tCString& other) { Assign(other); }
  tCString(tCString&& other) noexcept { Steal(other); }
  // Capacity 32, then the C library's "%d", "%u" or "%g" (as double).
  explicit tCString(int value);
  explicit tCString(unsigned value);
  explicit tCString(float value);
  ~tCString() { FreeBuffer(); }

  tCString& operator=(const tChar* text) {
    Assign(text);
    return *this;
  }
  tCString& operator=(const tCString& other) {
    Assign(other);
    return *this;
  }
  tCString& operator=(tCString&& other) noexcept {
    if (this != &other) {
      FreeBuffer();
      Steal(other);
    }
    return *this;
  }
  tCString& operator+=(const tChar* text) {
    Append(text);
    return *this;
  }
  tCString& operator+=(const tCString& text) {
    Append(text);
    return *this;
  }

  // All three fields 0, without freeing (for storage that was never built).
  void Init() {
    m_buffer = nullptr;
    m_capacity = 0;
    m_length = 0;
  }
  void FreeBuffer() {
    MemFree(m_buffer);
    Init();
  }
  // Length 0; a buffer is kept for later text.
  void Empty() {
    if (m_buffer) SetLength(0);
  }

  int Assign(const tChar* text) { return Assign(text, WideLength(text)); }
  int Assign(const tCString& other) { return Assign(other.m_buffer, other.m_length); }
  int Assign(const tChar* text, int count);
  int Append(const tChar* text) { return Append(text, WideLength(text)); }
  int Append(const tCString& text) { return Append(text.m_buffer, text.m_length); }
  int Append(const tChar* text, int count);

  // Narrow text is UTF-8, or Windows-1252 when it is not valid UTF-8.
  int AssignNarrow(const char* text);
  // `count` -1 takes the text up to and including its terminator; an
  // explicit count without a terminator (length-prefixed texts) keeps every
  // character.
  int AssignNarrowBytes(const char* text, int count);
  // UTF-8, in a buffer of the caller's own.
  std::string ToNarrow() const;

  const tChar* GetBuffer() const { return m_buffer; }  // null when the string never held text
  const tChar* GetText() const { return m_buffer ? m_buffer : u""; }
  std::u16string_view View() const { return {GetText(), static_cast<size_t>(m_length)}; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_length == 0; }

  tCString Left(int count) const;
  tCString Right(int count) const;
  tCString Mid(int start, int count) const;
  tCString Tail(int start) const;
  tCString SubString(int first, int last) const;  // both inclusive

  int InsertChar(tChar c, int index);
  int Insert(const tCString& text, int index);
  int ReplaceRange(int start, int count, const tCString& text);
  void Delete(int index, int count);
  int ReplaceChar(tChar from, tChar to);                             // -> replacements
  int Replace(const tCString& search, const tCString& replacement);  // -> replacements, or 5
  void RemoveChars(const tCString& set);
  void Trim(const tCString& set);
  void TrimLeft(const tCString& set);
  void TrimRight(const tCString& set);
  tCString Trimmed(const tCString& set) const;
  void TrimChar(tChar c);
  void TrimLeftChar(tChar c);
  void CutAtWhitespace();
  void MakeUpper();
  void MakeLower();

  // Index of the first character that occurs in `set`, or -1.
  int FindOneOf(const tCString& set) const;
  int FindOneOfFrom(int start, const tCString& set) const;

  // 1 for an empty string, 2 when no separator character occurs (head gets
  // everything), 5 when a piece finds no memory, else 0. A separator of several characters is found by the
  // first of any of its characters and then skipped by its full length.
  int SplitAtSeparator(tCString& head, tCString& tail, const tCString& separator,
                       int dropLast) const;
  // Append the pieces between separators to `out` (k separators give k + 1
  // pieces) and return its count; adding stops at a piece that finds no
  // memory.
  int SplitByChar(tCArray<tCString>& out, tChar separator) const;
  int SplitByChars(tCArray<tCString>& out, const tCString& separators) const;

  int IsInteger() const;
  int IsReal() const;
  int ToInt() const;
  // "%g" for decimals -1, else "%.<decimals>f" (another negative count
  // prints 6 decimals, as printf does).
  int FormatReal(float value, int decimals);
  tCString PlusReal(float value) const;

 private:
  void Steal(tCString& other) {
    m_buffer = other.m_buffer;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    other.Init();
  }
  void SetLength(int length) {
    m_length = length;
    m_buffer[length] = 0;
  }
  bool Owns(const tChar* text) const {
    return std::less_equal<>()(m_buffer, text) && std::less<>()(text, m_buffer + m_capacity);
  }
  // The growth rule: room for `length` characters and the terminator means
  // (length + 17) rounded down to a multiple of 16, when there is not room yet.
  static int64_t GrownCapacity(int64_t capacity, int64_t length) {
    return capacity > length ? capacity : (length + 17) & ~int64_t{15};
  }
  int Grow(int64_t length) { return Reserve(GrownCapacity(m_capacity, length)); }
  int Reserve(int64_t capacity) {
    if (capacity <= m_capacity) return 0;
    if (capacity > INT32_MAX) return 5;
    void* grown = MemReallocate(m_buffer, static_cast<size_t>(capacity) * sizeof(tChar));
    if (!grown) return 5;
    m_buffer = static_cast<tChar*>(grown);
    m_capacity = static_cast<int>(capacity);
    return 0;
  }
  int Splice(int start, int count, const tChar* text, int textLength);
  void TrimSet(std::u16string_view set, bool leading, bool trailing);
  int SplitInto(tCArray<tCString>& out, std::u16string_view separators) const;

  tChar* m_buffer = nullptr;
  int m_capacity = 0;  // characters, terminator included
  int m_length = 0;
};

// Text inside our own buffer never needs a bigger one, so it is not moved
// away while it is copied.
inline int tCString::Assign(const tChar* text, int count) {
  if (!text || count <= 0) {
    Empty();
    return 0;
  }
  if (Grow(count)) return 5;
  std::char_traits<tChar>::move(m_buffer, text, static_cast<size_t>(count));
  SetLength(count);
  return 0;
}

inline int tCString::Append(const tChar* text, int count) {
  if (!text || count <= 0) return 0;
  if (!m_buffer) return Assign(text, count);
  // Appending part of ourselves: growing may move the buffer.
  const ptrdiff_t ownOffset = Owns(text) ? text - m_buffer : -1;
  if (Grow(int64_t{m_length} + count)) return 5;
  if (ownOffset >= 0) text = m_buffer + ownOffset;
  std::char_traits<tChar>::copy(m_buffer + m_length, text, static_cast<size_t>(count));
  SetLength(m_length + count);
  return 0;
}

inline tCString operator+(const tCString& left, const tCString& right) {
  tCString result(left);
  result += right;
  return result;
}
inline tCString operator+(const tCString& left, const tChar* right) {
  tCString result(left);
  result += right;
  return result;
}
inline tCString operator+(const tChar* left, const tCString& right) {
  tCString result(left);
  result += right;
  return result;
}
tCString operator+(const char* left, const tCString& right);
tCString operator+(const tCString& left, int right);
tCString operator+(const tCString& left, unsigned right);
// A character would otherwise be promoted to int and appended as a number.
tCString operator+(const tCString& left, tChar right) = delete;
tCString operator+(const tCString& left, char right) = delete;

inline bool operator==(const tCString& a, const tCString& b) { return a.View() == b.View(); }
inline bool operator==(const tCString& a, const tChar* b) { return a.View() == WideView(b); }
