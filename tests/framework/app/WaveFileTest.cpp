/*
 * Checks how wave data is parsed into a CSound: which headers are accepted, which result code each
 * kind of refusal gives, and how samples reach the sound's buffer. Files are built in memory by
 * BuildWave from a set of fields, then put in a stream or a memory block. ReadWaveHeader sets the
 * format and leaves the stream at the samples; ReadWave also makes the buffer, which needs the
 * audio device that a live CApp provides.
 */
#include "framework/app/WaveFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/app/App.h"
#include "framework/app/Sound.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/audio/SoundBuffer.h"
#include "tests/framework/app/WaveFiles.h"

namespace {

// Bytes of 16-bit mono samples, frames long.
std::vector<uint8_t> Silence(int frames) { return std::vector<uint8_t>(frames * 2, 0); }

// Takes its bytes by value, so the caller's file stays whole for the next case. A plain file has
// 12 bytes of RIFF header, then 8 + 16 of format chunk, so its data tag is at 36: a cut at 30
// falls inside the format fields.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

// Where a plain file's data chunk begins.
constexpr size_t kDataTagAt = 36;

}  // namespace

TEST(WaveFile, HeadersAreReadOrRefusedWithTheirCodes) {
  CApp app;
  ASSERT_NE(app.GetAudioDevice()->GetOutput(), nullptr);
  // Starts from valid fields with six frames, 12 bytes of samples, and applies one change, so a
  // case differs from the plain file only in what its lambda sets.
  const auto wave = [](std::function<void(SWaveFields&)> change) {
    SWaveFields fields;
    fields.samples = Silence(6);
    change(fields);
    return BuildWave(fields);
  };
  const std::vector<uint8_t> plain = wave([](SWaveFields&) {});
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int result;
    int dataSize;
  } cases[] = {
      {"plain 16-bit mono", plain, kResultSuccess, 12},
      {"a fact chunk before the data",
       wave([](SWaveFields& s) { s.between = Chunk("fact", {6, 0, 0, 0}); }), kResultSuccess, 12},
      {"an 18-byte format chunk", wave([](SWaveFields& s) { s.formatSize = 18; }), kResultSuccess,
       12},
      {"extensible PCM", wave([](SWaveFields& s) {
         // The extensible tag needs the 40-byte format chunk that holds its extension; the same
         // tag without the larger size is refused as invalid further down.
         s.tag = 0xFFFE;
         s.formatSize = 40;
       }),
       kResultSuccess, 12},
      {"bits 0 with block align 1 are 8 bits", wave([](SWaveFields& s) {
         // Zero bits pass here because the block align gives the sample size: one byte for one
         // channel.
         s.bits = 0;
         s.blockAlign = 1;
       }),
       kResultSuccess, 12},
      {"a LIST chunk before the data",
       wave([](SWaveFields& s) { s.between = Chunk("LIST", {'I', 'N', 'F', 'O'}); }),
       kResultInvalidFile, 0},
      {"block align that does not fit", wave([](SWaveFields& s) { s.blockAlign = 4; }),
       kResultInvalidFile, 0},
      {"block align 0", wave([](SWaveFields& s) { s.blockAlign = 0; }), kResultInvalidFile, 0},
      {"bits and channels at their largest", wave([](SWaveFields& s) {
         // 65535 * 65535 is 4294836225, more than a signed 32-bit int holds. A frame of that many
         // bits cannot match a block align of 65535, so the header is invalid.
         s.bits = 0xFFFF;
         s.channels = 0xFFFF;
         s.blockAlign = 0xFFFF;
       }),
       kResultInvalidFile, 0},
      {"fewer than 20 bytes", Truncated(plain, 19), kResultInvalidFile, 0},
      {"cut inside the format chunk", Truncated(plain, 30), kResultInvalidFile, 0},
      {"cut before the data chunk", Truncated(plain, kDataTagAt), kResultInvalidFile, 0},
      {"cut inside the samples", Truncated(plain, plain.size() - 1), kResultInvalidFile, 0},
      {"a format chunk too short for its fields",
       wave([](SWaveFields& s) { s.formatSizeField = 8; }), kResultInvalidFile, 0},
      {"a format size past the end", wave([](SWaveFields& s) { s.formatSizeField = 1000; }),
       kResultInvalidFile, 0},
      {"a negative format size", wave([](SWaveFields& s) { s.formatSizeField = -1; }),
       kResultInvalidFile, 0},
      {"a negative fact size",
       wave([](SWaveFields& s) { s.between = {'f', 'a', 'c', 't', 0xFF, 0xFF, 0xFF, 0xFF}; }),
       kResultInvalidFile, 0},
      {"a fact size past the end",
       wave([](SWaveFields& s) { s.between = {'f', 'a', 'c', 't', 0x00, 0x10, 0x00, 0x00}; }),
       kResultInvalidFile, 0},
      {"a negative data size", wave([](SWaveFields& s) { s.dataSizeField = -2; }),
       kResultInvalidFile, 0},
      {"an extensible chunk without its extension", wave([](SWaveFields& s) { s.tag = 0xFFFE; }),
       kResultInvalidFile, 0},
      {"floating-point samples", wave([](SWaveFields& s) {
         // A well-formed file in a format the reader does not support gives kResultNotImplemented;
         // kResultInvalidFile is for headers that are damaged or contradict themselves.
         s.tag = 3;
         s.bits = 32;
       }),
       kResultNotImplemented, 0},
      {"extensible floating point", wave([](SWaveFields& s) {
         s.tag = 0xFFFE;
         s.formatSize = 40;
         // Under the extensible tag the sub-format decides: this value is refused just as the
         // plain tag 3 is.
         s.subFormat = 3;
         s.bits = 32;
       }),
       kResultNotImplemented, 0},
      {"three channels", wave([](SWaveFields& s) { s.channels = 3; }), kResultNotImplemented, 0},
      {"24 bits", wave([](SWaveFields& s) { s.bits = 24; }), kResultNotImplemented, 0},
      {"a rate of 0", wave([](SWaveFields& s) { s.rate = 0; }), kResultNotImplemented, 0},
  };
  for (const auto& c : cases) {
    tCMemFile stream;
    FillStream(stream, c.bytes);
    CSound sound;
    int dataSize = 0;
    EXPECT_EQ(ReadWaveHeader(&stream, &sound, &dataSize), c.result) << c.name;
    if (c.result != kResultSuccess) continue;
    EXPECT_EQ(dataSize, c.dataSize) << c.name;
    // The data chunk comes last, so the samples start at the file's size less their own: 56 - 12 =
    // 44 for the plain file.
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(c.bytes.size()) - c.dataSize) << c.name;
  }
}

TEST(WaveFile, FormatChunksSetTheSoundsFormat) {
  CApp app;
  // The block is channels * bits / 8, the bytes of one frame: stereo at 16 bits gives 4.
  const struct {
    uint16_t channels, bits;
    int is16Bit, stereo, block;
  } cases[] = {{1, 8, 0, 0, 1}, {2, 8, 0, 1, 2}, {1, 16, 1, 0, 2}, {2, 16, 1, 1, 4}};
  for (const auto& c : cases) {
    SWaveFields fields;
    fields.channels = c.channels;
    fields.bits = c.bits;
    fields.rate = 11025;
    tCMemFile stream;
    FillStream(stream, BuildWave(fields));
    CSound sound;
    // Starts at -1 so that the 0 expected below can only have been written by the reader.
    int dataSize = -1;
    ASSERT_EQ(ReadWaveHeader(&stream, &sound, &dataSize), kResultSuccess);
    EXPECT_EQ(sound.Is16Bit(), c.is16Bit);
    EXPECT_EQ(sound.IsStereo(), c.stereo);
    EXPECT_EQ(sound.GetBlockSize(), c.block);
    EXPECT_EQ(sound.GetSampleRate(), 11025);
    EXPECT_EQ(dataSize, 0);
  }
}

TEST(WaveFile, ReadWaveLoadsTheSamplesIntoTheBuffer) {
  CApp app;
  SWaveFields fields;
  // With 2 bytes to a frame, the 7 bytes are cut to 6: a partial frame is dropped and is no error.
  fields.samples = {1, 2, 3, 4, 5, 6, 7};  // three frames and a stray byte
  std::vector<uint8_t> bytes = BuildWave(fields);
  CMemBlock block;
  ASSERT_TRUE(block.Resize(static_cast<int>(bytes.size()), 0));
  block.CopyIn(bytes.data(), static_cast<int>(bytes.size()));
  CSound sound;
  ASSERT_EQ(ReadWaveFromMemory(&block, &sound), kResultSuccess);
  EXPECT_EQ(sound.GetDataSize(), 6);
  ASSERT_NE(sound.GetBuffer(), nullptr);
  EXPECT_EQ(sound.GetBuffer()->GetSize(), 6);
  const uint8_t* samples = sound.GetBuffer()->Lock();
  // The samples are copied into a vector while the buffer is still locked; the pointer is not used
  // after Unlock.
  EXPECT_EQ(std::vector<uint8_t>(samples, samples + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  sound.GetBuffer()->Unlock();
  EXPECT_EQ(sound.GetStream(), nullptr);
}

TEST(WaveFile, ReadWaveTellsOtherDataFromDamagedWaveData) {
  CApp app;
  // Data that does not begin as RIFF is reported as not implemented, so a caller can tell another
  // format from a broken wave file. Four bytes are too few to decide and count as invalid.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int result;
  } cases[] = {
      {"not RIFF", std::vector<uint8_t>(40, 'x'), kResultNotImplemented},
      {"too short to tell", {'R', 'I', 'F', 'F'}, kResultInvalidFile},
      {"RIFF of another kind",
       [] {
         std::vector<uint8_t> bytes = BuildWave({});
         // Byte 8 is the first letter of the form type after the RIFF tag and size, so WAVE
         // becomes AAVE.
         bytes[8] = 'A';
         return bytes;
       }(),
       kResultInvalidFile},
      {"an empty data chunk", BuildWave({}), kResultSuccess},
  };
  for (const auto& c : cases) {
    tCMemFile stream;
    FillStream(stream, c.bytes);
    CSound sound;
    EXPECT_EQ(ReadWave(&stream, &sound), c.result) << c.name;
    // No buffer is expected even for the empty data chunk, although that read succeeds.
    EXPECT_EQ(sound.GetBuffer(), nullptr) << c.name;
  }
}

// No CApp is created in this test. The header is valid and there are samples to hold, so the read
// gets as far as making the buffer and fails there.
TEST(WaveFile, WithoutAnAudioDeviceTheBufferCannotBeMade) {
  tCMemFile stream;
  SWaveFields fields;
  fields.samples = Silence(4);
  FillStream(stream, BuildWave(fields));
  CSound sound;
  EXPECT_EQ(ReadWave(&stream, &sound), kResultCreateFailed);
}
