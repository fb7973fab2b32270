// Plays arbitrary bytes as a script file: the lines are read one after
// another, a line that begins "nest" runs the file itself again as a nested
// file (so the file stack fills and is refused), and the run must end with
// playback stopped, no nested file left open and the base file rewound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "script/interpreter/ScriptStatementLoop.h"
#include "script/recorder/ScriptManager.h"

namespace {

// Runs the script file again for a line beginning "nest", and opens a
// stroke block for a line beginning "<", which must then be reported at the
// end of its file.
class NestingLoop : public CScriptStatementLoop {
 public:
  explicit NestingLoop(tCString path) : m_path(std::move(path)) {}
  int Run(CScriptManager& manager) override {
    tCString& line = manager.GetCurrentLine();
    const std::u16string_view text = line.View();
    const bool nest = text.substr(0, 4) == u"nest";
    if (!text.empty() && text[0] == u'<') manager.SetCurrentBlockId(CScriptManager::kBlockStrokeEvent);
    line.Empty();
    if (!nest) return 0;
    const int pushed = manager.PushScriptFile(m_path);
    return pushed == 16 ? 2 : pushed;
  }

 private:
  tCString m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tCFuzzSilentMessageBox box;
  static const tCFuzzFolder folder;
  tCString path;
  path.AssignNarrow(folder.Write("input.script", data, size).c_str());
  {
    NestingLoop loop(path);
    CScriptManager manager;
    manager.SetStatementLoop(&loop);
    manager.GetContext().reference = new tCFRef(path);
    FUZZ_CHECK(manager.StartPlayback(0) == 0);
    for (int tick = 0; tick < 10000 && manager.GetMode() == kScriptPlaying; ++tick) manager.Tick();
    if (manager.GetMode() == kScriptPlaying) manager.StopAll();
    FUZZ_CHECK(manager.GetFileStack().GetCount() == 0);
    FUZZ_CHECK(manager.GetContext().file && manager.GetContext().file->GetPosition() <= 0);
  }
  return 0;
}
