#include "framework/base/StreamCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/base/Result.h"
#include "tests/framework/base/StreamTestKinds.h"

namespace {

// A stream of a given length whose bytes are never stored: each read puts
// the position it started at in the piece's first eight bytes, and each
// write checks that it gets those pieces in order. So a copy of many
// gigabytes costs no memory and shows where every piece came from.
class PositionStream : public tCStream {
 public:
  explicit PositionStream(int64_t length, bool stalls = false)
      : tCStream(kStreamDiskFile), m_length(length), m_stalls(stalls) {}

  int Read(void* buffer, int count) override {
    if (m_position >= m_length) return kResultReadWriteFailed;
    if (count >= 8) std::memcpy(buffer, &m_position, 8);
    if (!m_stalls) m_position += std::min<int64_t>(count, m_length - m_position);
    return kResultSuccess;
  }
  int Write(const void* buffer, int count) override {
    int64_t from = -1;
    if (count >= 8) std::memcpy(&from, buffer, 8);
    if (count < 8 || from != m_position) return kResultReadWriteFailed;
    m_position += count;
    m_length = std::max(m_length, m_position);
    return kResultSuccess;
  }
  int SeekToStart() override { return SetPosition(0); }
  int SeekToEnd() override { return SetPosition(m_length); }
  int64_t GetPosition() override { return m_position; }
  int GetPosition64(int64_t* position) override {
    *position = m_position;
    return kResultSuccess;
  }
  int SetPosition(int64_t position) override {
    m_position = position;
    return kResultSuccess;
  }
  int IsEOF() override { return !m_stalls && m_position >= m_length; }
  int64_t GetLength() override { return m_length; }

  int ReadNarrowString(tCString*) override { return kResultNotImplemented; }
  int ReadString(tCString*) override { return kResultNotImplemented; }
  int ReadLine(tCString*) override { return kResultNotImplemented; }
  int WriteNarrowString(const tCString&, int) override { return kResultNotImplemented; }
  int WriteString(const tCString&, int) override { return kResultNotImplemented; }

 private:
  int64_t m_length;
  int64_t m_position = 0;
  bool m_stalls;
};

TEST(CopyStreamContents, CopiesPastTwoAndFourGibibytes) {
  for (const int64_t length : {(int64_t{1} << 31) + 9, (int64_t{1} << 32) + 123}) {
    PositionStream source(length);
    PositionStream target(0);
    ASSERT_EQ(source.SetPosition(77), 0);
    ASSERT_EQ(CopyStreamContents(&source, &target), 0);
    EXPECT_EQ(target.GetLength(), length);
    EXPECT_EQ(source.GetPosition(), length);
  }
}

TEST(CopyStreamContents, ASourceThatGivesNothingBeforeItsEndFails) {
  PositionStream source(1000, /*stalls=*/true);
  PositionStream target(0);
  EXPECT_EQ(CopyStreamContents(&source, &target), kResultReadWriteFailed);
  EXPECT_EQ(CopyStreamContents(nullptr, &target), kResultBadParameter);
  EXPECT_EQ(CopyStreamContents(&source, nullptr), kResultBadParameter);
}

class CopyStreamContentsKinds : public StreamKindTest {};
TINTORA_ON_BOTH_STREAM_KINDS(CopyStreamContentsKinds);

TEST_P(CopyStreamContentsKinds, CopiesTheWholeSourceFromItsStart) {
  std::vector<uint8_t> bytes(600000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  std::unique_ptr<tCStream> source = MakeWith(bytes);
  std::unique_ptr<tCStream> target = Make();
  ASSERT_EQ(target->Write("head", 4), 0);
  ASSERT_EQ(source->SetPosition(1234), 0);
  ASSERT_EQ(CopyStreamContents(source.get(), target.get()), 0);
  std::vector<uint8_t> expected = {'h', 'e', 'a', 'd'};
  expected.insert(expected.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(ContentOf(target.get()), expected);

  std::unique_ptr<tCStream> empty = Make();
  std::unique_ptr<tCStream> untouched = Make();
  EXPECT_EQ(CopyStreamContents(empty.get(), untouched.get()), 0);
  EXPECT_EQ(untouched->GetLength(), 0);
}

}  // namespace
