/*
 * Builds, edits, searches, splits and parses UTF-16 text held in one growing buffer. Insertion,
 * range replacement and deletion go through Splice, the trims through TrimSet and the splitting
 * into arrays through SplitInto, so clipping and termination are settled once for each group.
 * Splice and Replace compute the new length in 64 bits, grow the buffer next and move characters
 * last, so a failed allocation leaves the old text intact. The methods that extract a part return
 * a new string, which comes back empty when it finds no memory.
 */
#include "framework/base/WideString.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "framework/base/Array.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"

namespace {

constexpr std::u16string_view kWhitespace = u"\t \n\r";

bool IsDecimalDigit(tChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(tChar c) {
  return IsDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Digit value for ToInt: '0'-'9' and 'A'-'F' count in either base; hexadecimal
// text is read upper-cased, so there 'a'-'f' count too. -1 ends the number.
int DigitValue(tChar c, bool hexadecimal) {
  if (IsDecimalDigit(c)) return c - u'0';
  // Decimal text takes these as well: "1A" reads as 1 * 10 + 10 = 20.
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (hexadecimal && c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

tCString Followed(const tCString& text, const tChar* suffix, int count) {
  tCString result(text);
  result.Append(suffix, count);
  return result;
}

}  // namespace

tCString::tCString(int value) {
  // SetLength writes through the buffer, so it may run only after a successful reserve; otherwise
  // the string stays empty. The longest value, -2147483648, has 11 characters and fits the 16
  // offered.
  if (Reserve(32) == 0) SetLength(platform::PrintInt({m_buffer, 16}, value));
}

tCString::tCString(unsigned value) {
  if (Reserve(32) == 0) SetLength(platform::PrintUnsigned({m_buffer, 16}, value));
}

tCString::tCString(float value) {
  if (Reserve(32) == 0) SetLength(platform::PrintGeneral({m_buffer, 30}, value));
}

int tCString::AssignNarrow(const char* text) {
  if (!text || !*text) {
    Empty();
    return 0;
  }
  return AssignNarrowBytes(text, -1);
}

int tCString::AssignNarrowBytes(const char* text, int count) {
  // The count is tested before the first byte is read, so a block of length 0 is not touched. A
  // first byte of 0 gives an empty string even with an explicit count.
  if (!text || count == 0 || !*text) {
    Empty();
    return 0;
  }
  const std::string_view bytes(text,
                               count < 0 ? std::strlen(text) + 1 : static_cast<size_t>(count));
  // Without an output buffer the call only counts the characters; the second call below writes
  // them.
  const int characters = platform::NarrowToUtf16(bytes, nullptr);
  if (characters == 0) {
    Empty();
    return 0;
  }
  // Room for the converted characters; a text that brings no terminator of
  // its own keeps them all and needs one more.
  const bool terminated = bytes.back() == 0;
  const int length = terminated ? characters - 1 : characters;
  // The two steps differ when the buffer is exactly full. With capacity 16 and 16 characters
  // without a terminator, the inner step keeps 16 because 16 > 15, and the outer one asks for 32
  // to fit the terminator.
  if (Reserve(GrownCapacity(GrownCapacity(m_capacity, characters - 1), length))) return 5;
  platform::NarrowToUtf16(bytes, m_buffer);
  SetLength(length);
  return 0;
}

std::string tCString::ToNarrow() const { return platform::Utf16ToNarrow(View()); }

tCString operator+(const char* left, const tCString& right) {
  tCString result;
  result.AssignNarrow(left);
  result += right;
  return result;
}

tCString operator+(const tCString& left, int right) {
  tChar digits[16];
  return Followed(left, digits, platform::PrintInt(digits, right));
}

tCString operator+(const tCString& left, unsigned right) {
  tChar digits[16];
  return Followed(left, digits, platform::PrintUnsigned(digits, right));
}

tCString tCString::PlusReal(float value) const {
  tChar digits[30];
  return Followed(*this, digits, platform::PrintGeneral(digits, value));
}

int tCString::FormatReal(float value, int decimals) {
  tChar text[63];
  const int count = decimals == -1 ? platform::PrintGeneral(text, value)
                                   : platform::PrintFixed(text, value, decimals);
  return Assign(text, count);
}

// A negative count passes through to the constructor, which makes an empty string of it.
tCString tCString::Left(int count) const { return tCString(m_buffer, std::min(count, m_length)); }

tCString tCString::Right(int count) const {
  // Clipped before use because the count also decides where the copy starts.
  count = std::clamp(count, 0, m_length);
  return tCString(m_buffer + (m_length - count), count);
}

// A negative start moves to 0 without shortening the count: on "abcdef", Mid(-2, 3) gives "abc",
// and Mid(4, 10) gives "ef".
tCString tCString::Mid(int start, int count) const {
  start = std::max(start, 0);
  if (start >= m_length) return {};
  return tCString(m_buffer + start, std::min(count, m_length - start));
}

tCString tCString::Tail(int start) const { return Mid(start, m_length); }

tCString tCString::SubString(int first, int last) const {
  first = std::max(first, 0);
  // For an empty string this gives at most -1, so the test below returns before the buffer is
  // used.
  last = std::min(last, m_length - 1);
  if (last < first) return {};
  return tCString(m_buffer + first, last - first + 1);
}

// Replaces `count` characters at `start` by `textLength` characters of text.
int tCString::Splice(int start, int count, const tChar* text, int textLength) {
  // The start is clipped first because the limit of the count depends on it: in a text of length
  // 5, start 3 and count 9 become 3 and 2.
  start = std::clamp(start, 0, m_length);
  count = std::clamp(count, 0, m_length - start);
  if (textLength > 0 && Owns(text)) {
    // The text would be overwritten while the tail moves.
    const tCString copy(text, textLength);
    // A copy that found no memory is empty, so a differing length is the sign of failure.
    if (copy.m_length != textLength) return 5;
    return Splice(start, count, copy.m_buffer, textLength);
  }
  const int64_t length = int64_t{m_length} - count + textLength;
  // Without this, an empty edit of a string that has no buffer would allocate 16 characters just
  // to hold a terminator.
  if (length == 0 && !m_buffer) return 0;
  if (Grow(length)) return 5;
  // Taken only after growing, which may have moved the buffer.
  const tChar* tail = m_buffer + start + count;
  // Source and target may overlap, hence move and not copy. Inserting "XY" at 1 into "abcd" shifts
  // "bcd" from 1 to 3, and the text then fills 1 and 2. The terminator is not moved along;
  // SetLength writes it.
  std::char_traits<tChar>::move(m_buffer + start + textLength, tail,
                                static_cast<size_t>(m_length - start - count));
  if (textLength > 0)
    std::char_traits<tChar>::copy(m_buffer + start, text, static_cast<size_t>(textLength));
  SetLength(static_cast<int>(length));
  return 0;
}

int tCString::InsertChar(tChar c, int index) { return Splice(index, 0, &c, 1); }

int tCString::Insert(const tCString& text, int index) {
  return Splice(index, 0, text.m_buffer, text.m_length);
}

int tCString::ReplaceRange(int start, int count, const tCString& text) {
  return Splice(start, count, text.m_buffer, text.m_length);
}

void tCString::Delete(int index, int count) {
  if (m_length == 0 || index > m_length) return;
  // The text can only get shorter, so no memory is needed and the result can be ignored.
  Splice(index, count, nullptr, 0);
}

// The length stays the same even when the new character is 0, which then stands embedded in the
// text.
int tCString::ReplaceChar(tChar from, tChar to) {
  int replaced = 0;
  for (int i = 0; i < m_length; ++i) {
    if (m_buffer[i] == from) {
      m_buffer[i] = to;
      ++replaced;
    }
  }
  return replaced;
}

// Occurrences are those of a left-to-right scan that resumes behind each
// one, so they never overlap and inserted text is never searched. The result
// is built in place in one pass once the final size is known, so failing to
// grow changes nothing; the capacity is the one that growing at each
// replacement in turn would give.
int tCString::Replace(const tCString& search, const tCString& replacement) {
  if (m_length == 0 || search.IsEmpty()) return 0;
  // The buffer is rewritten in place, so an argument that is this very string must be read from a
  // copy. One copy serves both roles, and the repeated call no longer meets this case.
  if (&search == this || &replacement == this) {
    const tCString copy(*this);
    if (copy.m_length != m_length) return 5;
    return Replace(&search == this ? copy : search, &replacement == this ? copy : replacement);
  }
  const int searchLength = search.m_length;
  const int replacementLength = replacement.m_length;

  int found = 0;
  int64_t length = m_length;
  int64_t capacity = m_capacity;
  // This pass only counts and measures. It ends at an embedded 0, as the second pass does, and
  // whatever lies behind that is carried over unchanged.
  for (const tChar* at = WideFind(m_buffer, search.m_buffer); at;
       at = WideFind(at + searchLength, search.m_buffer)) {
    ++found;
    length += replacementLength - searchLength;
    capacity = GrownCapacity(capacity, length);
  }
  if (found == 0) return 0;
  if (Reserve(capacity)) return 5;

  // Growing text is first moved to the end of the buffer, so that writing
  // from the start never overtakes reading.
  const int shift = static_cast<int>(std::max<int64_t>(length - m_length, 0));
  // Replacing "X" by "123" in "aXbX" grows 4 characters to 8, so the text first moves up by 4.
  // Reading starts at 4 and writing at 0; after the first replacement they stand at 6 and 4, and
  // after the second both are at 8.
  if (shift > 0) {
    // The terminator moves too, because the search below stops at it.
    std::char_traits<tChar>::move(m_buffer + shift, m_buffer, static_cast<size_t>(m_length) + 1);
  }
  const tChar* read = m_buffer + shift;
  const tChar* const end = read + m_length;
  tChar* write = m_buffer;
  using Traits = std::char_traits<tChar>;
  for (const tChar* at = WideFind(read, search.m_buffer); at;
       at = WideFind(read, search.m_buffer)) {
    Traits::move(write, read, static_cast<size_t>(at - read));
    write += at - read;
    write = std::copy_n(replacement.GetText(), replacementLength, write);
    read = at + searchLength;
  }
  Traits::move(write, read, static_cast<size_t>(end - read));
  SetLength(static_cast<int>(length));
  return found;
}

void tCString::RemoveChars(const tCString& set) {
  if (m_length == 0 || set.IsEmpty()) return;
  const std::u16string_view chars = set.View();
  // The characters that stay close up in their old order within the same buffer, so no memory is
  // needed.
  const tChar* kept = std::remove_if(m_buffer, m_buffer + m_length, [chars](tChar c) {
    return chars.find(c) != std::u16string_view::npos;
  });
  SetLength(static_cast<int>(kept - m_buffer));
}

// Both ends are found before anything moves, so the set may be a view of this very text. Trimming
// spaces from "  ab " finds first 2 and last 3 and keeps 2 characters.
void tCString::TrimSet(std::u16string_view set, bool leading, bool trailing) {
  if (m_length == 0 || set.empty()) return;
  const std::u16string_view text = View();
  const size_t first = leading ? text.find_first_not_of(set) : 0;
  const size_t last = trailing ? text.find_last_not_of(set) : text.size() - 1;
  // The text consists entirely of characters from the set, so nothing remains, whichever side is
  // trimmed.
  if (first == std::u16string_view::npos || last == std::u16string_view::npos) {
    SetLength(0);
    return;
  }
  const size_t kept = last - first + 1;
  std::char_traits<tChar>::move(m_buffer, m_buffer + first, kept);
  SetLength(static_cast<int>(kept));
}

void tCString::Trim(const tCString& set) { TrimSet(set.View(), true, true); }
void tCString::TrimLeft(const tCString& set) { TrimSet(set.View(), true, false); }
void tCString::TrimRight(const tCString& set) { TrimSet(set.View(), false, true); }
void tCString::TrimChar(tChar c) { TrimSet({&c, 1}, true, true); }
void tCString::TrimLeftChar(tChar c) { TrimSet({&c, 1}, true, false); }

tCString tCString::Trimmed(const tCString& set) const {
  tCString copy(*this);
  copy.Trim(set);
  return copy;
}

// Text that begins with whitespace becomes empty, as nothing is trimmed beforehand.
void tCString::CutAtWhitespace() {
  const size_t at = View().find_first_of(kWhitespace);
  if (at != std::u16string_view::npos) SetLength(static_cast<int>(at));
}

// Case is mapped unit by unit, so the length cannot change; a string without a buffer is an empty
// range.
void tCString::MakeUpper() { std::transform(m_buffer, m_buffer + m_length, m_buffer, WideToUpper); }
void tCString::MakeLower() { std::transform(m_buffer, m_buffer + m_length, m_buffer, WideToLower); }

int tCString::FindOneOf(const tCString& set) const { return FindOneOfFrom(0, set); }

// As wcspbrk: the search also ends at an embedded 0 character.
int tCString::FindOneOfFrom(int start, const tCString& set) const {
  start = std::max(start, 0);
  // Also covers a string without a buffer, before any pointer into it is formed.
  if (start >= m_length || set.IsEmpty()) return -1;
  const int at = start + WideComplementSpan(m_buffer + start, set.m_buffer);
  // The span stops at a character of the set or at a 0, and a 0 means that nothing was found.
  return m_buffer[at] ? at : -1;
}

int tCString::SplitAtSeparator(tCString& head, tCString& tail, const tCString& separator,
                               int dropLast) const {
  if (m_length == 0) return 1;
  // Measured before anything is assigned: head, tail or separator may be
  // this very string. Assigning a head to ourselves only shortens the text,
  // so the characters of the tail stay where they are.
  const int length = m_length;
  const int separatorLength = separator.m_length;
  const int at = WideComplementSpan(m_buffer, separator.GetText());
  const tChar* const text = m_buffer;
  if (text[at] == 0) {
    // The head is copied before the tail is emptied, since the tail may be this string. An empty
    // separator also ends up here.
    const int failed = head.Assign(text, at);
    tail.Empty();
    return failed ? 5 : 2;
  }
  // For "key=value;" split at "=" with dropLast set, at is 3 and the tail starts at 4; 10 - 4 - 1
  // leaves the 5 characters of "value".
  const int tailStart = at + separatorLength;
  const int tailLength = length - tailStart - (dropLast ? 1 : 0);
  int failed = head.Assign(text, at);
  if (tailLength > 0) {
    failed |= tail.Assign(text + tailStart, tailLength);
  } else {
    tail.Empty();
  }
  return failed ? 5 : 0;
}

int tCString::SplitByChar(tCArray<tCString>& out, tChar separator) const {
  return SplitInto(out, {&separator, 1});
}

int tCString::SplitByChars(tCArray<tCString>& out, const tCString& separators) const {
  return SplitInto(out, separators.View());
}

int tCString::SplitInto(tCArray<tCString>& out, std::u16string_view separators) const {
  int start = 0;
  // The loop takes one step past the last character so that the end closes the final piece as a
  // separator would: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". An empty string adds
  // no piece.
  for (int i = 0; m_length > 0 && i <= m_length; ++i) {
    if (i < m_length && separators.find(m_buffer[i]) == std::u16string_view::npos) continue;
    // Added empty and filled in place: one allocation per piece, and a
    // piece that finds no memory is taken out again.
    if (out.Add(tCString()) != 0) break;
    if (out[out.GetCount() - 1].Assign(m_buffer + start, i - start) != 0) {
      out.RemoveAt(out.GetCount() - 1, 1);
      break;
    }
    start = i + 1;
  }
  // Counts the entries that were in the array before the call as well.
  return out.GetCount();
}

// Checks the form, not the range, so more digits than an int can hold still pass. One x switches
// the digits behind it to hexadecimal: "0x1F" passes, while "1F" does not.
int tCString::IsInteger() const {
  if (m_length == 0 || !(IsDecimalDigit(m_buffer[0]) || m_buffer[0] == u'-')) return 0;
  bool hexadecimal = false;
  for (const tChar c : View().substr(1)) {
    if (c == u'x' || c == u'X') {
      if (hexadecimal) return 0;
      hexadecimal = true;
    } else if (!(hexadecimal ? IsHexDigit(c) : IsDecimalDigit(c))) {
      return 0;
    }
  }
  return 1;
}

int tCString::IsReal() const {
  const std::u16string_view text = View();
  const size_t point = text.find(u'.');
  if (point == std::u16string_view::npos) return IsInteger();
  // Before the point a minus is accepted only as the very first character.
  if (text.substr(1, point > 0 ? point - 1 : 0).find(u'-') != std::u16string_view::npos) return 0;
  // Only a lower-case e starts an exponent; an upper-case one counts as part of the fraction and
  // fails the digit test.
  const size_t e = text.find(u'e', point + 1);
  const std::u16string_view fraction =
      text.substr(point + 1, e == std::u16string_view::npos ? e : e - point - 1);
  if (!std::all_of(fraction.begin(), fraction.end(), IsDecimalDigit)) return 0;
  // The character right behind the e may be a minus, so the search starts at e + 2: "1.5e-3"
  // passes and "1.5e3-" fails.
  if (e != std::u16string_view::npos && text.size() > e + 2 &&
      text.substr(e + 2).find(u'-') != std::u16string_view::npos) {
    return 0;
  }
  return 1;
}

int tCString::ToInt() const {
  std::u16string_view text = View();
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::u16string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);

  bool negative = false;
  size_t start = 0;
  // The minus is looked for anywhere, and whatever precedes it is ignored: "12-3" reads as -3.
  if (const size_t minus = text.find(u'-'); minus != std::u16string_view::npos) {
    negative = true;
    start = minus + 1;
  }
  bool hexadecimal = false;
  // Reading resumes behind the x, so for "-0x10" the digits are "10" and the result is -16.
  if (const size_t x = text.find_first_of(u"xX"); x != std::u16string_view::npos) {
    hexadecimal = true;
    start = x + 1;
  }
  // Wraps around on overflow, unchecked as the format has always been read.
  uint32_t value = 0;
  for (const tChar c : text.substr(start)) {
    const int digit = DigitValue(c, hexadecimal);
    if (digit < 0) break;
    // The value is kept modulo 2^32, so "4294967297" reads as 1.
    value = value * (hexadecimal ? 16 : 10) + static_cast<uint32_t>(digit);
  }
  // Negating while still unsigned avoids signed overflow for "-2147483648", whose value 0x80000000
  // is its own negative.
  return static_cast<int>(negative ? 0u - value : value);
}
