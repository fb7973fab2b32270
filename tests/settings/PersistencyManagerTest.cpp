/*
 * Checks how the settings manager looks up values in a file of tagged chunks, and how it loads,
 * saves and resets that file. Content is written chunk by chunk into a memory stream, then either
 * handed straight to the manager or put on disk in a scratch home folder for Init to load. A
 * lookup gives 0 and fills the destination, or gives a code and leaves it alone, which is why
 * destinations start with a marker such as -1. Damage is a state of the whole file, apart from the
 * result of a single lookup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "settings/PersistencyManager.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// The tags do not fit a positive int, so they are spelled unsigned and cast to the int that the
// chunk functions and ReadChunk are given.
constexpr int kMaximised = static_cast<int>(0xFF003021u);
constexpr int kStateWord = static_cast<int>(0xFF003022u);
constexpr int kWindowSize = static_cast<int>(0xFF003F86u);
constexpr int kCursorFlag = static_cast<int>(0xFF003F82u);
constexpr int kToolTipDelay = static_cast<int>(0xFF003F90u);
constexpr int kExportQuality = static_cast<int>(0xFF003F95u);
constexpr int kPodLayout = static_cast<int>(0xFF003F94u);
constexpr int kCounter = static_cast<int>(0xFF003280u);

using Writer = std::function<void(tCMemFile&)>;

std::vector<unsigned char> Bytes(const Writer& write) {
  tCMemFile stream;
  write(stream);
  // Copies the bytes out, since the stream and its buffer end with this function.
  return {stream.GetData(), stream.GetData() + stream.GetDataSize()};
}

// A chunk header as a writer would put it, with any length.
void AppendHeader(std::vector<unsigned char>& bytes, int tag, int64_t length) {
  // A header is 4 bytes of tag and 8 bytes of length in the machine's own byte order. With a
  // 4-byte payload an int chunk therefore takes 16 bytes, the file size the save tests expect.
  const auto* tagBytes = reinterpret_cast<const unsigned char*>(&tag);
  const auto* lengthBytes = reinterpret_cast<const unsigned char*>(&length);
  bytes.insert(bytes.end(), tagBytes, tagBytes + 4);
  bytes.insert(bytes.end(), lengthBytes, lengthBytes + 8);
}

class PersistencyManagerTest : public ScratchFolderTest {
 protected:
  // Feeds the manager without touching the disk; the tests that need the file itself use
  // WriteSettings and Init.
  void Take(const std::vector<unsigned char>& bytes) {
    manager.TakeContent(bytes.data(), static_cast<int64_t>(bytes.size()), u"test.prs");
  }
  std::string SettingsPath() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Tintora.prs");
  }
  void WriteSettings(const std::vector<unsigned char>& bytes) const {
    // An output stream does not create missing folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    std::ofstream(SettingsPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  size_t Notices() { return headless.GetMessageBoxes().GetAsked().size(); }

  // Declared before the manager, so the platform is there when the manager is constructed and is
  // destroyed after it.
  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kSystemClock};
  CTN3PersistencyManager manager;
};

TEST_F(PersistencyManagerTest, LookupsByTagFollowTheTypeTable) {
  // kResultHandled stands for a lookup without an answer, kResultReadWriteFailed for a chunk that
  // was found but whose payload does not fit the type. In both cases value stays at the -1 it was
  // given.
  struct SCase {
    const char* name;
    Writer write;
    int tag;
    int expected;
    int32_t value;
  };
  const SCase cases[] = {
      {"an empty file answers nothing", [](tCMemFile&) {}, kMaximised, kResultHandled, -1},
      {"the last chunk ends at the end of the file",
       [](tCMemFile& s) {
         // The wanted chunk comes second, so the search has to step over a whole chunk and still
         // accept one that ends exactly at the last byte.
         WriteChunkInt32(&s, kStateWord, 7);
         WriteChunkInt32(&s, kMaximised, 1);
       },
       kMaximised, 0, 1},
      {"the first of two chunks of a tag wins",
       [](tCMemFile& s) {
         WriteChunkInt32(&s, kCursorFlag, 3);
         WriteChunkInt32(&s, kCursorFlag, 4);
       },
       kCursorFlag, 0, 3},
      {"a tag the table does not read is not answered though the file holds it",
       [](tCMemFile& s) { WriteChunkInt32(&s, kToolTipDelay, 900); }, kToolTipDelay, kResultHandled,
       -1},
      {"a header with no payload at the end holds no int",
       [](tCMemFile& s) {
         // The file ends right after the second header. That is a complete chunk of length 0, so
         // the lookup fails but the file does not count as damaged.
         WriteChunkInt32(&s, kStateWord, 7);
         WriteChunkData(&s, kMaximised, "", 0);
       },
       kMaximised, kResultReadWriteFailed, -1},
      {"a payload of the wrong size is not taken",
       [](tCMemFile& s) { WriteChunkInt64(&s, kMaximised, 1); }, kMaximised, kResultReadWriteFailed,
       -1},
      {"a chunk of another tag is no answer",
       [](tCMemFile& s) { WriteChunkInt32(&s, kStateWord, 7); }, kMaximised, kResultHandled, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each call replaces the content of the case before. Otherwise the last case would still find
    // a kMaximised chunk from an earlier one.
    Take(Bytes(c.write));
    EXPECT_FALSE(manager.IsDamaged());
    int32_t value = -1;
    EXPECT_EQ(manager.ReadChunk(c.tag, &value), c.expected);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(PersistencyManagerTest, EachValueTypeIsReadIntoItsOwnDestinationOnly) {
  Take(Bytes([](tCMemFile& s) {
    WriteChunkPoint(&s, kWindowSize, tCPoint(1600, 900));
    WriteChunkFloat(&s, kExportQuality, 0.75f);
    // Two to the 40th has no bits in its lower half, so a read cut to 32 bits would give 0.
    WriteChunkInt64(&s, kCounter, int64_t{1} << 40);
  }));
  tCPoint size;
  EXPECT_EQ(manager.ReadChunk(kWindowSize, &size), 0);
  EXPECT_EQ(size.x, 1600);
  EXPECT_EQ(size.y, 900);
  float quality = 0.0f;
  EXPECT_EQ(manager.ReadChunk(kExportQuality, &quality), 0);
  // 0.75 is exact in binary, so it can be compared without a tolerance.
  EXPECT_EQ(quality, 0.75f);
  int64_t counter = 0;
  EXPECT_EQ(manager.ReadChunk(kCounter, &counter), 0);
  EXPECT_EQ(counter, int64_t{1} << 40);

  // The tag is in the file and holds a point, so the refusal comes from the type of the
  // destination and not from a missing chunk.
  int32_t wrongType = -1;
  EXPECT_EQ(manager.ReadChunk(kWindowSize, &wrongType), kResultBadParameter);
  EXPECT_EQ(wrongType, -1);
  // This content has no kMaximised chunk, yet the answer is the bad parameter: the null pointer
  // counts before the missing chunk does.
  EXPECT_EQ(manager.ReadChunk(kMaximised, static_cast<int32_t*>(nullptr)), kResultBadParameter);
}

TEST_F(PersistencyManagerTest, AFloatThatIsNoNumberKeepsTheDefault) {
  // The payload has the right size, so it is the value itself that gets refused.
  Take(Bytes([](tCMemFile& s) { WriteChunkFloat(&s, kExportQuality, NAN); }));
  float quality = 0.85f;
  EXPECT_EQ(manager.ReadChunk(kExportQuality, &quality), kResultReadWriteFailed);
  EXPECT_EQ(quality, 0.85f);
}

TEST_F(PersistencyManagerTest, DataIsAppendedAtTheStreamsPositionAndTheStreamRewound) {
  Take(Bytes([](tCMemFile& s) { WriteChunkData(&s, kPodLayout, "pods", 4); }));
  tCMemFile destination;
  // Writing leaves the position at 4, behind "held", so the payload lands there and the total is 8
  // bytes. The rewind goes to the very start, not to where the payload begins.
  destination.Write("held", 4);
  ASSERT_EQ(manager.ReadChunk(kPodLayout, &destination), 0);
  EXPECT_EQ(destination.GetPosition(), 0);
  ASSERT_EQ(destination.GetDataSize(), 8);
  EXPECT_EQ(std::memcmp(destination.GetData(), "heldpods", 8), 0);
  // The cast picks the stream overload, which a bare nullptr could not do among several pointer
  // types.
  EXPECT_EQ(manager.ReadChunk(kPodLayout, static_cast<tCStream*>(nullptr)), kResultBadParameter);
}

TEST_F(PersistencyManagerTest, ADamagedFileKeepsTheChunksBeforeTheDamage) {
  struct SCase {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> damage;
  };
  const SCase cases[] = {
      {"a truncated header",
       [](std::vector<unsigned char>& b) {
         b.insert(b.end(), {1, 2, 3, 4, 5});
       }},
      {"a negative length",
       [](std::vector<unsigned char>& b) { AppendHeader(b, kCursorFlag, -4); }},
      {"a length beyond the end",
       [](std::vector<unsigned char>& b) {
         // Only 20 bytes follow this header, 4 here and the 16 of the chunk added below, so a
         // length of 1000 runs past the end.
         AppendHeader(b, kCursorFlag, 1000);
         b.insert(b.end(), {1, 0, 0, 0});
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = Bytes([](tCMemFile& s) {
      WriteChunkInt32(&s, kMaximised, 1);
      WriteChunkInt32(&s, kStateWord, 0);
    });
    c.damage(bytes);
    // A chunk past the damage is never reached.
    const auto after = Bytes([](tCMemFile& s) { WriteChunkInt32(&s, kCursorFlag, 9); });
    // The added chunk is valid in itself. If reading went on past the damage, the cursor lookup
    // below could find its 9.
    bytes.insert(bytes.end(), after.begin(), after.end());
    Take(bytes);
    EXPECT_TRUE(manager.IsDamaged());
    int32_t maximised = 0;
    EXPECT_EQ(manager.ReadChunk(kMaximised, &maximised), 0);
    EXPECT_EQ(maximised, 1);
    int32_t cursor = -1;
    // The exact code is left open; what counts is that the lookup does not succeed and the -1
    // stays.
    EXPECT_NE(manager.ReadChunk(kCursorFlag, &cursor), 0);
    EXPECT_EQ(cursor, -1);
  }
}

TEST_F(PersistencyManagerTest, AZeroLengthOrWrongSizeValueKeepsOnlyThatDefault) {
  std::vector<unsigned char> bytes;
  AppendHeader(bytes, kMaximised, 0);
  const auto rest = Bytes([](tCMemFile& s) {
    // Eight bytes under a tag that is read as a 4-byte int. The search must move on by the stored
    // length and not by the expected size, or it would miss the cursor chunk that follows.
    WriteChunkInt64(&s, kStateWord, 5);
    WriteChunkInt32(&s, kCursorFlag, 9);
  });
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  Take(bytes);
  int32_t maximised = -1, state = -1, cursor = -1;
  EXPECT_EQ(manager.ReadChunk(kMaximised, &maximised), kResultReadWriteFailed);
  EXPECT_EQ(manager.ReadChunk(kStateWord, &state), kResultReadWriteFailed);
  EXPECT_EQ(manager.ReadChunk(kCursorFlag, &cursor), 0);
  EXPECT_EQ(maximised, -1);
  EXPECT_EQ(state, -1);
  EXPECT_EQ(cursor, 9);
}

TEST_F(PersistencyManagerTest, RandomBytesAnswerNothingAndAreReportedOnce) {
  std::vector<unsigned char> bytes(4096);
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (unsigned char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the byte is taken from
    // higher up.
    byte = static_cast<unsigned char>(seed >> 16);
  }
  WriteSettings(bytes);
  // Init succeeds even with a damaged file; the damage is told by IsDamaged and one message box.
  ASSERT_EQ(manager.Init(), 0);
  EXPECT_TRUE(manager.IsDamaged());
  EXPECT_EQ(Notices(), 1u);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  EXPECT_NE(asked[0].text.find(u"Tintora.prs"), std::u16string::npos)
      << "the notice names the file";
  int32_t value = -1;
  // The results are ignored on purpose, as this part is about the number of notices.
  manager.ReadChunk(kMaximised, &value);
  manager.ReadChunk(kCursorFlag, &value);
  EXPECT_EQ(Notices(), 1u) << "lookups add no notices";
}

TEST_F(PersistencyManagerTest, TheDamagedFileIsKeptOnceBeforeTheFirstSaveReplacesIt) {
  std::vector<unsigned char> damaged =
      Bytes([](tCMemFile& s) { WriteChunkInt32(&s, kMaximised, 1); });
  // A header with length -1 after one good chunk makes the file damaged while its first value
  // stays readable.
  AppendHeader(damaged, kCursorFlag, -1);
  WriteSettings(damaged);
  ASSERT_EQ(manager.Init(), 0);
  ASSERT_TRUE(manager.IsDamaged());

  tCMemFile content;
  WriteChunkInt32(&content, kMaximised, 0);
  ASSERT_EQ(manager.SaveSettingsFile(content), 0);
  // The second save finds the good 16-byte file of the first. Were that copied too, it would
  // overwrite the kept damaged bytes.
  ASSERT_EQ(manager.SaveSettingsFile(content), 0);
  std::ifstream kept(SettingsPath() + ".damaged", std::ios::binary);
  const std::vector<unsigned char> keptBytes((std::istreambuf_iterator<char>(kept)),
                                             std::istreambuf_iterator<char>());
  EXPECT_EQ(keptBytes, damaged);
  EXPECT_EQ(std::filesystem::file_size(SettingsPath()), 16u);
}

TEST_F(PersistencyManagerTest, AFirstRunHasNoFileAndNoNotice) {
  ASSERT_EQ(manager.Init(), 0);
  EXPECT_FALSE(manager.HasFile());
  EXPECT_FALSE(manager.IsDamaged());
  EXPECT_EQ(Notices(), 0u);
  int32_t value = -1;
  // A missing file answers like a missing tag, so callers keep their defaults in the same way.
  EXPECT_EQ(manager.ReadChunk(kMaximised, &value), kResultHandled);
}

TEST_F(PersistencyManagerTest, TheFirstSaveMakesTheSettingsFolder) {
  ASSERT_EQ(manager.Init(), 0);
  tCMemFile content;
  WriteChunkInt32(&content, kMaximised, 1);
  // Nothing in this test creates the folder beforehand, so the save has to do it.
  ASSERT_EQ(manager.SaveSettingsFile(content), 0);
  EXPECT_EQ(std::filesystem::file_size(SettingsPath()), 16u);
}

TEST_F(PersistencyManagerTest, AResetDeletesTheFileAndStopsLookupsAndSaves) {
  WriteSettings(Bytes([](tCMemFile& s) { WriteChunkInt32(&s, kMaximised, 1); }));
  ASSERT_EQ(manager.Init(), 0);
  EXPECT_EQ(manager.ResetPreferences(), 0);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  int32_t value = -1;
  EXPECT_EQ(manager.ReadChunk(kMaximised, &value), kResultHandled);
  tCMemFile content;
  WriteChunkInt32(&content, kMaximised, 0);
  // After a reset a save is turned down with kResultHandled and writes nothing, so a later save
  // cannot bring the deleted file back.
  EXPECT_EQ(manager.SaveSettingsFile(content), kResultHandled);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
