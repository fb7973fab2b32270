// Reads arbitrary bytes as the payload of the recording container a
// painting file carries (option bit 0: the container claims one byte more
// than there is). Either the recording comes back, its insert position
// within it, or nothing is left behind; the stream always ends up after the
// container.
#include <cstddef>
#include <cstdint>

#include "framework/base/File.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "script/recorder/ScriptManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tCFuzzSilentMessageBox box;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int64_t length = stream.GetLength();
  const uint64_t claimed = static_cast<uint64_t>(length) + (input.Option(0) ? 1 : 0);
  CScriptManager manager;
  const int result = manager.ExtractRecording(&stream, claimed);
  if (result == 0) {
    tCFile* const recording = manager.GetRecordingFile();
    FUZZ_CHECK(recording != nullptr);
    FUZZ_CHECK(recording->GetLength() > 0 && recording->GetLength() <= length);
    FUZZ_CHECK(manager.GetHeaderInsertPosition() >= 0 &&
               manager.GetHeaderInsertPosition() <= recording->GetLength());
    FUZZ_CHECK(stream.GetPosition() == length);
  } else {
    FUZZ_CHECK(manager.GetRecordingFile() == nullptr);
  }
  // The temporary file goes with the run.
  manager.Reset();
  return 0;
}
