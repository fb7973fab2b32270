#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

// The modal dialogs that choose a file to open, a file to save or a folder.
// The framework fills a request and reads the answer; the display backends
// show the dialog, the headless one answers from a script.

namespace platform {

enum class FileDialogKind { kOpen, kSave, kFolder };

// Flags of the open and save dialogs, with the values callers are written
// against.
inline constexpr uint32_t kFileDialogOverwritePrompt = 0x2;
inline constexpr uint32_t kFileDialogHideReadOnly = 0x4;
inline constexpr uint32_t kFileDialogEnableHook = 0x20;
inline constexpr uint32_t kFileDialogFileMustExist = 0x1000;
inline constexpr uint32_t kFileDialogExplorer = 0x80000;
inline constexpr uint32_t kFileDialogEnableSizing = 0x800000;
// Flags of the folder dialog.
inline constexpr uint32_t kFolderDialogFileSystemOnly = 0x1;
inline constexpr uint32_t kFolderDialogEditBox = 0x10;

// The notification a dialog hook receives once the dialog is laid out and
// before it is shown.
inline constexpr int kFileDialogInitDone = -601;

// Where a dialog stands when its hook is called, in screen pixels. The hook
// may move `dialog`; its size is the dialog's and must stay.
struct FileDialogFrame {
  WindowRect dialog;
  bool hasOwner = false;
  WindowRect owner;
  int screenWidth = 0;
  int screenHeight = 0;
};

// Answers 0 for every notification.
typedef intptr_t (*FileDialogHook)(int notification, FileDialogFrame& frame);

// One entry of the type menu. Patterns are given in both letter cases,
// because the file system distinguishes them and the kinds' patterns are
// written in one.
struct FileDialogFilter {
  std::u16string description;
  std::vector<std::u16string> patterns;
  bool operator==(const FileDialogFilter&) const = default;
};

// Splits a filter text of description and pattern list pairs, each ending
// with a 0 and the whole closed by one more 0 ("PNG\0*.PNG;*.APNG\0\0"),
// into filters. The text ends at the first empty description or at its end.
std::vector<FileDialogFilter> SplitFilterText(std::u16string_view text);

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  uint64_t ownerWindow = 0;
  uint32_t flags = 0;
  std::u16string title;  // empty: the dialog's own
  // A whole path proposed as the answer, or else the folder to start in.
  std::u16string proposedPath;
  std::u16string initialFolder;
  std::vector<FileDialogFilter> filters;  // none: every file is shown
  int filterIndex = 0;                    // 1 for the first filter; 0 for none
  // Appended (with a full stop) to a typed name that has no extension.
  std::u16string defaultExtension;
  // Characters the answer may take, its terminator included.
  int pathCapacity = 1024;
  FileDialogHook hook = nullptr;
};

// Why a dialog gave no path; kNone means the user cancelled.
enum class FileDialogError {
  kNone,
  kInitialization,
  kNoTemplate,
  kNoInstance,
  kLoadString,
  kFindResource,
  kLoadResource,
  kLockResource,
  kMemoryAllocation,
  kMemoryLock,
  kHookFailure,
  kGeneralFailure,  // the dialog itself failed
  kBufferTooSmall,
};

struct FileDialogAnswer {
  bool chosen = false;
  std::u16string path;  // a folder's path ends without a separator
  int filterIndex = 0;  // the filter the user ended on, counted as in the request
  FileDialogError error = FileDialogError::kNone;
};

class FileDialogBackend {
 public:
  virtual ~FileDialogBackend() = default;
  virtual FileDialogAnswer Run(const FileDialogRequest& request) = 0;
};

// The backend is not owned; null removes it. Without a backend a dialog
// cannot be made and answers kInitialization.
void SetFileDialogBackend(FileDialogBackend* backend);
FileDialogBackend* GetFileDialogBackend();

FileDialogAnswer RunFileDialog(const FileDialogRequest& request);

// What every backend does with the name the user gave: a name without a
// full stop in its last component gets the default extension; a name that
// ends with a full stop is left for the caller to complete.
std::u16string ApplyDefaultExtension(std::u16string path, std::u16string_view extension);

// The folder of the operating system's own files, into which a save dialog
// never writes; ends with a separator.
std::u16string SystemFolderPath();

}  // namespace platform
