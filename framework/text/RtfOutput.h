#pragma once
#include <cstdint>
#include <string_view>

class tCStream;

// The RTF writer's bytes on their way to a stream, handed over in blocks of
// 1024. After the first failing write nothing more is written and its code
// is kept.
class RtfOutput {
 public:
  // Wide: every byte goes out as a 16-bit unit (the byte, then 0).
  RtfOutput(tCStream& stream, bool wide) : m_stream(stream), m_wide(wide) {}

  void Put(char byte);
  void Put(std::string_view text);
  void PutNumber(int64_t value);
  // What is buffered, then count terminating zero units.
  void Finish(int zeros);

  int Result() const { return m_result; }

 private:
  void Flush();

  static constexpr int kBlockBytes = 1024;
  tCStream& m_stream;
  bool m_wide;
  int m_result = 0;
  int m_fill = 0;
  char m_buffer[kBlockBytes];
};
