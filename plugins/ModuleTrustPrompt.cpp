/*
 * Splits the module's path into name and folder, puts both into a question and waits for the
 * user's answer.
 */
#include "plugins/ModuleTrustPrompt.h"

#include <filesystem>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "platform/MessageBox.h"

bool AskToLoadModule(const tCFRef& file) {
  const std::filesystem::path path(file.GetPath().ToNarrow());
  tCString name;
  name.AssignNarrow(path.filename().c_str());
  tCString folder;
  folder.AssignNarrow(path.parent_path().c_str());
  const std::u16string text = u"The filter module \"" + std::u16string(name.View()) +
                              u"\" in the folder \"" + std::u16string(folder.View()) +
                              u"\" can be changed by other users of this computer.\n"
                              u"Load it and run the filter?";
  CWinWindow* window = GetMainWindow();
  // Without a main window the box gets owner 0.
  const uint64_t owner = window ? static_cast<uint64_t>(window->GetHandle()) : 0;
  // An answer other than yes counts as a refusal, so the module is loaded on clear consent alone.
  return platform::ShowMessageBox(text, u"Filter", owner, platform::kMessageBoxYesNo) ==
         platform::kMessageBoxAnswerYes;
}
