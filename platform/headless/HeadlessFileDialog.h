#pragma once
#include <deque>
#include <mutex>
#include <vector>

#include "platform/FileDialog.h"

namespace platform::headless {

// File dialogs that nobody sees: each takes the next scripted answer
// (cancel once the script has run out) and records what it was asked and
// where its hook placed it.
class HeadlessFileDialog final : public FileDialogBackend {
 public:
  struct Asked {
    FileDialogRequest request;
    FileDialogFrame frame;  // as the hook left it
  };

  FileDialogAnswer Run(const FileDialogRequest& request) override;

  // The user picks or types this path. A filter index of 0 keeps the one
  // the dialog opened with.
  void ScriptPath(std::u16string path, int filterIndex = 0);
  void ScriptCancel();
  // The dialog fails without asking anybody.
  void ScriptFailure(FileDialogError error);

  // The desktop the dialogs are laid out on; without an owner rectangle a
  // dialog has no owner to be placed against.
  void SetScreen(int width, int height);
  void SetDialogSize(int width, int height);
  void SetOwnerRect(const WindowRect& rect);

  std::vector<Asked> GetAsked() const;

 private:
  FileDialogFrame InitialFrame(const FileDialogRequest& request) const;
  FileDialogAnswer Answer(const FileDialogRequest& request, FileDialogAnswer scripted) const;

  mutable std::mutex m_mutex;
  std::deque<FileDialogAnswer> m_answers;
  std::vector<Asked> m_asked;
  int m_screenWidth = 1920;
  int m_screenHeight = 1080;
  int m_dialogWidth = 640;
  int m_dialogHeight = 480;
  bool m_hasOwnerRect = false;
  WindowRect m_ownerRect;
};

}  // namespace platform::headless
