// A recording of 64 MB embedded into a painting saved in memory and
// extracted again into a new recording file, beside a plain read and write
// copy of the same bytes through the same two steps. The counter is the
// copy's time over ours: at least 0.67 (ours at most 1.5 times the copy's).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "platform/PrivateTemp.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr int64_t kRecordingBytes = int64_t{64} << 20;

// The plain copy: the whole file into memory, then into another file.
bool CopyThroughMemory(const std::string& from, const std::string& to,
                       std::vector<unsigned char>& buffer) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  size_t got = 0;
  for (ssize_t n;
       got < buffer.size() && (n = read(in, buffer.data() + got, buffer.size() - got)) > 0;)
    got += static_cast<size_t>(n);
  close(in);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return false;
  size_t put = 0;
  for (ssize_t n; put < got && (n = write(out, buffer.data() + put, got - put)) > 0;)
    put += static_cast<size_t>(n);
  close(out);
  return put == got;
}

void BM_EmbedAndExtractRecording(benchmark::State& state) {
  CScriptManager recorder;
  if (recorder.WriteScriptHeader(0) != 0) {
    state.SkipWithError("no recording file");
    return;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(kRecordingBytes));
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i * 31 + (i >> 12));
  tCFile* const file = recorder.GetRecordingFile();
  for (int64_t at = 0; at < kRecordingBytes; at += 1 << 24) {
    if (file->Write(bytes.data() + at, 1 << 24) != 0) {
      state.SkipWithError("recording not written");
      return;
    }
  }
  const std::string recording = file->GetPath().ToNarrow();
  const std::string folder = platform::PrivateTempFolder();
  const std::string copy = folder + "/copy.bin";
  const std::string copyBack = folder + "/copy-back.bin";
  std::vector<unsigned char> buffer(bytes.size() + (1 << 20));
  bool failed = false;
  TimeBesideFloor(
      state, Timing::kWall, "copy_over_storage", [] {},
      [&] {
        tCMemFile painting;
        failed = failed || recorder.EmbedRecording(&painting) != 0;
        CScriptManager reopened;
        failed = failed || painting.SetPosition(12) != 0 ||
                 reopened.ExtractRecording(&painting, painting.GetLength() - 12) != 0;
        reopened.Reset();
      },
      [&] {
        failed = failed || !CopyThroughMemory(recording, copy, buffer) ||
                 !CopyThroughMemory(copy, copyBack, buffer);
      });
  if (failed) state.SkipWithError("a pass failed");
  recorder.Reset();
}

BENCHMARK(BM_EmbedAndExtractRecording)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
