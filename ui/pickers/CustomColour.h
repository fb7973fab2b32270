#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/FolderRef.h"
#include "framework/base/Geometry.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CImage;

// The capture frame that makes a new custom colour picker of what the main
// window shows: the user moves the frame over the painting, and Capture
// copies the window's pixels inside the frame's window (from the program's
// own presented window image), saves them into the picker library and
// makes them the active picker at once. Every other pane and the pods hide
// while it is open.
class CTN2CustomColour : public CTN3Pane {
 public:
  static constexpr int kPaneId = 104000;
  static constexpr int kCaptureButton = 104005;
  static constexpr int kCancelButton = 104006;
  static constexpr int kCaptureLabel = 130071;
  static constexpr int kCancelLabel = 130070;
  static constexpr int kGripArea = 104015;
  // Ids below this are the library pane's special categories.
  static constexpr int32_t kFirstCategoryId = 10;
  static constexpr uint32_t kContentKind = 0xFF004107u;
  static constexpr uint32_t kSetPanelSoloMode = 0xB2DFA16Cu;
  static constexpr uint32_t kActivateCommand = 0xB2DFA16Fu;
  static constexpr uint32_t kMessageSaveFailed = 0xFF001049u;
  static constexpr uint32_t kMessageLibraryChanged = 0xFF001129u;
  static constexpr int kNotCopiedString = static_cast<int>(0xB2D05F07u);
  static constexpr int kNotSavedString = static_cast<int>(0xB2D05EEEu);
  static constexpr int kStartNameString = static_cast<int>(0xB2D05F71u);
  // The window inside the frame.
  static constexpr int kInsetLeft = 14;
  static constexpr int kInsetTop = 44;
  static constexpr int kInsetRight = 16;
  static constexpr int kInsetBottom = 16;

  CTN2CustomColour();
  ~CTN2CustomColour() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The first payload word: the library category to save into (its user
  // folder), or 0 for the library's user root, as is any id below
  // kFirstCategoryId or one the library lacks.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosed(int64_t first, int64_t second) override;
  void OnHidden() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // The window in the main window's coordinates.
  tCRect GetCaptureRect() const;
  const tCFolderRef* GetTargetFolder() const { return m_targetFolder.get(); }

  static int OnKey(intptr_t pane, CWidget* widget, CWidget** handled, int key);

 private:
  std::unique_ptr<tCFolderRef> CategoryFolder(int32_t categoryId) const;
  // Copies, asks for the name, saves and activates. Solo mode ends on
  // every way out. 0.
  int Capture();
  // Saves the picture where the user says; 0, 2 when cancelled, or the
  // failing step's code (-1 for no type list, which is not shown).
  int SavePicture(CImage& picture);
  void EndSolo(int failed);

  int m_closeResult = 0;
  tCRect m_chosenRect;
  std::unique_ptr<tCFolderRef> m_targetFolder;
  CTN3ControlList m_controls;
};
